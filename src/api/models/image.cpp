// The record engine compiled once for the records of image.h.
#include "api/models/image.h"

CORVEL_IMAGE_RECORDS(CORVEL_RECORD_INSTANCE)
