// The record engine compiled once for the records of vpc.h.
#include "api/models/vpc.h"

namespace corvel::api::models {

CORVEL_VPC_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
