// The geography operations: one declaration each, served by the one runner.
#pragma once

#include "api/models/geography.h"
#include "api/runtime/run.h"

namespace corvel::api::client::geography {

namespace fields = runtime::fields;
using runtime::kJSON;
using runtime::kNoMedia;

// Regions and zones.
CORVEL_OPERATION(GetRegions, "GET", "/regions", kJSON, kJSON, 200, kListsNone,
                 models::GetRegionsOKBody)
CORVEL_OPERATION(GetRegionsName, "GET", "/regions/{name}", kJSON, kJSON, 200, kLists404,
                 models::Region, fields::PathName)
CORVEL_OPERATION(GetRegionsRegionNameZones, "GET", "/regions/{region_name}/zones", kJSON, kJSON,
                 200, kLists404, models::GetRegionsRegionNameZonesOKBody, fields::PathRegionName)
CORVEL_OPERATION(GetRegionsRegionNameZonesZoneName, "GET",
                 "/regions/{region_name}/zones/{zone_name}", kJSON, kJSON, 200, kLists404,
                 models::Zone, fields::PathRegionName, fields::PathZoneName)

}  // namespace corvel::api::client::geography
