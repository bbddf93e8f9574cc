// The zone resource client.
#include "clientlib/clients/geography/zone_client.h"

#include "api/client/geography/operations.h"

namespace corvel::clientlib::clients::geography {

namespace geo = api::client::geography;
namespace models = api::models;
using platform::Result;

Result<models::NamedList<models::Zone>> ZoneClient::List(const std::string& region_name) const {
  geo::GetRegionsRegionNameZonesParams params;
  params.SetRegionName(region_name);
  // Call gives the whole decoded body, or its converted error, which is passed back unchanged.
  auto body = Call<geo::ops::GetRegionsRegionNameZones>(geography(), params);
  if (!body) return body.error();
  // Only the Zones member is kept; the rest of the body is dropped.
  return std::move(body->Zones);
}

Result<models::Zone> ZoneClient::Get(const std::string& region_name,
                                     const std::string& zone_name) const {
  geo::GetRegionsRegionNameZonesZoneNameParams params;
  params.SetRegionName(region_name);
  params.SetZoneName(zone_name);
  // The zone is named by both the region and the zone name; the payload is returned as decoded.
  return Call<geo::ops::GetRegionsRegionNameZonesZoneName>(geography(), params);
}

}  // namespace corvel::clientlib::clients::geography
