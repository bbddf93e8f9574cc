// The runners of the geography operations.
#include "api/client/geography/operations.h"

namespace corvel::api::client::geography {

// Regions and zones.
CORVEL_OPERATION_DEFINITION(GetRegions)
CORVEL_OPERATION_DEFINITION(GetRegionsName)
CORVEL_OPERATION_DEFINITION(GetRegionsRegionNameZones)
CORVEL_OPERATION_DEFINITION(GetRegionsRegionNameZonesZoneName)

}  // namespace corvel::api::client::geography
