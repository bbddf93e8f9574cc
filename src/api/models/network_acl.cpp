// The record engine compiled once for the records of network_acl.h.
#include "api/models/network_acl.h"

CORVEL_NETWORK_ACL_RECORDS(CORVEL_RECORD_INSTANCE)
