// The record engine compiled once for the records of quarnerror.h.
#include "api/models/quarnerror.h"

namespace corvel::api::models {

CORVEL_QUARNERROR_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
