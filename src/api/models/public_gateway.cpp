// The record engine compiled once for the records of public_gateway.h.
#include "api/models/public_gateway.h"

CORVEL_PUBLIC_GATEWAY_RECORDS(CORVEL_RECORD_INSTANCE)
