// The record engine compiled once for the records of flavor.h.
#include "api/models/flavor.h"

CORVEL_FLAVOR_RECORDS(CORVEL_RECORD_INSTANCE)
