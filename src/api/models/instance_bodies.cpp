// The record engine compiled once for the records of instance_bodies.h.
#include "api/models/instance_bodies.h"

CORVEL_INSTANCE_BODIES_RECORDS(CORVEL_RECORD_INSTANCE)
