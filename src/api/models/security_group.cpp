// The record engine compiled once for the records of security_group.h.
#include "api/models/security_group.h"

CORVEL_SECURITY_GROUP_RECORDS(CORVEL_RECORD_INSTANCE)
