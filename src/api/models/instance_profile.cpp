// The record engine compiled once for the records of instance_profile.h.
#include "api/models/instance_profile.h"

CORVEL_INSTANCE_PROFILE_RECORDS(CORVEL_RECORD_INSTANCE)
