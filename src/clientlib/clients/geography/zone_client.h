// The zone resource client: the zones of a region, and one zone, over the
// command's API session.
#pragma once

#include <string>

#include "api/models/geography.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::geography {

class ZoneClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // Every zone of the region, in one request (the list is not paged).
  platform::Result<api::models::NamedList<api::models::Zone>> List(
      const std::string& region_name) const;
  platform::Result<api::models::Zone> Get(const std::string& region_name,
                                          const std::string& zone_name) const;
};

}  // namespace corvel::clientlib::clients::geography
