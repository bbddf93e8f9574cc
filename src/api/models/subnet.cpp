// The record engine compiled once for the records of subnet.h.
#include "api/models/subnet.h"

namespace corvel::api::models {

CORVEL_SUBNET_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
