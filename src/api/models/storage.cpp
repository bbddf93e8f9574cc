// The record engine compiled once for the records of storage.h.
#include "api/models/storage.h"

namespace corvel::api::models {

CORVEL_STORAGE_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
