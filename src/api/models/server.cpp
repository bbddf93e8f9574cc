// The record engine compiled once for the records of server.h.
#include "api/models/server.h"

CORVEL_SERVER_RECORDS(CORVEL_RECORD_INSTANCE)
