// The record engine compiled once for the records of storage.h.
#include "api/models/storage.h"

CORVEL_STORAGE_RECORDS(CORVEL_RECORD_INSTANCE)
