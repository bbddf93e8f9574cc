// The flavor resource client: list and show flavors.
#pragma once

#include <string>

#include "api/models/flavor.h"
#include "clientlib/clients/compute/compute_resource_client.h"

namespace corvel::clientlib::clients::compute {

class FlavorClient : public ComputeResourceClient {
 public:
  using ComputeResourceClient::ComputeResourceClient;

  // One page of flavors: limit 50, `start` only when not empty.
  platform::Result<Page<api::models::Flavor>> List(const std::string& start) const;
  // The flavor of that name.
  platform::Result<api::models::Flavor> Get(const std::string& name) const;
};

}  // namespace corvel::clientlib::clients::compute
