// All records of the shared, network and geography areas.
#pragma once

#include "api/models/geography.h"
#include "api/models/network.h"
