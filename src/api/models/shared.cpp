// The record engine compiled once for the records of shared.h.
#include "api/models/shared.h"

CORVEL_SHARED_RECORDS(CORVEL_RECORD_INSTANCE)
