// The record engine compiled once for the records of common.h.
#include "api/models/common.h"

CORVEL_COMMON_RECORDS(CORVEL_RECORD_INSTANCE)
