// The record engine compiled once for the records of instance_subresources.h.
#include "api/models/instance_subresources.h"

CORVEL_INSTANCE_SUBRESOURCES_RECORDS(CORVEL_RECORD_INSTANCE)
