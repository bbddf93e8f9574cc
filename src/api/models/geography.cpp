// The record engine compiled once for the records of geography.h.
#include "api/models/geography.h"

CORVEL_GEOGRAPHY_RECORDS(CORVEL_RECORD_INSTANCE)
