// The record engine compiled once for the records of image.h.
#include "api/models/image.h"

namespace corvel::api::models {

CORVEL_IMAGE_RECORDS(CORVEL_RECORD_INSTANCE)

}  // namespace corvel::api::models
