// The record engine compiled once for the records of compute_common.h.
#include "api/models/compute_common.h"

CORVEL_COMPUTE_COMMON_RECORDS(CORVEL_RECORD_INSTANCE)
