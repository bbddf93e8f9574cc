// The record engine compiled once for the records of instance_network_interface.h.
#include "api/models/instance_network_interface.h"

CORVEL_INSTANCE_NETWORK_INTERFACE_RECORDS(CORVEL_RECORD_INSTANCE)
