// The record engine compiled once for the records of subnet.h.
#include "api/models/subnet.h"

CORVEL_SUBNET_RECORDS(CORVEL_RECORD_INSTANCE)
