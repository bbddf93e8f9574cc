// The record engine compiled once for the records of instance_create.h.
#include "api/models/instance_create.h"

CORVEL_INSTANCE_CREATE_RECORDS(CORVEL_RECORD_INSTANCE)
