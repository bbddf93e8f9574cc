// The record engine compiled once for the records of vpc.h.
#include "api/models/vpc.h"

CORVEL_VPC_RECORDS(CORVEL_RECORD_INSTANCE)
