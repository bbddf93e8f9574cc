// The record engine compiled once for the records of quarnerror.h.
#include "api/models/quarnerror.h"

CORVEL_QUARNERROR_RECORDS(CORVEL_RECORD_INSTANCE)
