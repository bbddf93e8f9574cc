// The record engine compiled once for the records of instance.h.
#include "api/models/instance.h"

CORVEL_INSTANCE_RECORDS(CORVEL_RECORD_INSTANCE)
