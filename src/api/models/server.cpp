// The record engine compiled once for the records of server.h.
#include "api/models/server.h"

namespace corvel::api::models {

CORVEL_SERVER_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
