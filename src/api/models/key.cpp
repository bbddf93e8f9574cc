// The record engine compiled once for the records of key.h.
#include "api/models/key.h"

CORVEL_KEY_RECORDS(CORVEL_RECORD_INSTANCE)
