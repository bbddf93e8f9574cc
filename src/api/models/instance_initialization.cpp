// The record engine compiled once for the records of instance_initialization.h.
#include "api/models/instance_initialization.h"

CORVEL_INSTANCE_INITIALIZATION_RECORDS(CORVEL_RECORD_INSTANCE)
