// The region and zone operations against the loopback HTTPS fake:
// the request on the wire and which record each answer status gives.
#include "api/client/families.h"

namespace corvel::api::families {
namespace {

// Covers the four region and zone reads, all GET with an empty expected body. The region list
// target has no query at all, not even the limit=50 that other list operations get.
TEST_F(Families, Geography) {
  // Only GetRegions lacks a NotFound record, so its Records put Default in all three error slots.
  // With success 200 the unlisted 2xx case is 201, which also maps to Default as an error.
  Run({
      {Invoke(&GC::GetRegions, G(GetRegionsParams)()), "GET", "/v1/regions", false, "",
       Records<G(GetRegionsOK), G(GetRegionsDefault), G(GetRegionsDefault), G(GetRegionsDefault)>(
           200)},
      {Invoke(&GC::GetRegionsName, G(GetRegionsNameParams)().WithName("us-south")), "GET",
       "/v1/regions/us-south", false, "",
       Records<G(GetRegionsNameOK), G(GetRegionsNameDefault), G(GetRegionsNameNotFound),
               G(GetRegionsNameDefault)>(200)},
      {Invoke(&GC::GetRegionsRegionNameZones,
              G(GetRegionsRegionNameZonesParams)().WithRegionName("us-south")),
       "GET", "/v1/regions/us-south/zones", false, "",
       Records<G(GetRegionsRegionNameZonesOK), G(GetRegionsRegionNameZonesDefault),
               G(GetRegionsRegionNameZonesNotFound), G(GetRegionsRegionNameZonesDefault)>(200)},
      {Invoke(&GC::GetRegionsRegionNameZonesZoneName, G(GetRegionsRegionNameZonesZoneNameParams)()
                                                          .WithRegionName("us-south")
                                                          .WithZoneName("us-south-1")),
       "GET", "/v1/regions/us-south/zones/us-south-1", false, "",
       Records<G(GetRegionsRegionNameZonesZoneNameOK), G(GetRegionsRegionNameZonesZoneNameDefault),
               G(GetRegionsRegionNameZonesZoneNameNotFound),
               G(GetRegionsRegionNameZonesZoneNameDefault)>(200)},
  });
}

}  // namespace
}  // namespace corvel::api::families
