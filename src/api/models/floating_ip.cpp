// The record engine compiled once for the records of floating_ip.h.
#include "api/models/floating_ip.h"

CORVEL_FLOATING_IP_RECORDS(CORVEL_RECORD_INSTANCE)
