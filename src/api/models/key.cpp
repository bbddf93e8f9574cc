// The record engine compiled once for the records of key.h.
#include "api/models/key.h"

namespace corvel::api::models {

CORVEL_KEY_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
