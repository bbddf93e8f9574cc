// The public gateway resource client: list, show, create, rename and delete gateways.
#pragma once

#include <optional>
#include <string>

#include "api/models/public_gateway.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::network {

class PublicGatewayClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // One page of gateways: limit 50; `tag` only when given and not empty,
  // `start` only when not empty.
  platform::Result<Page<api::models::PublicGateway>> ListWithFilter(
      const std::optional<std::string>& tag, const std::string& start) const;
  platform::Result<Page<api::models::PublicGateway>> List(const std::string& start) const;
  platform::Result<api::models::PublicGateway> Get(const std::string& id) const;
  // Name, zone and VPC always; the floating IP (by its address) and the
  // resource group (by its id) only when not empty. No tags.
  platform::Result<api::models::PublicGateway> Create(
      const std::string& name, const std::string& zone_name, const std::string& vpc_id,
      const std::string& floating_ip_address, const std::string& resource_group_id = "") const;
  platform::Status Delete(const std::string& id) const;
  platform::Result<api::models::PublicGateway> Update(const std::string& id,
                                                      const std::string& name) const;
};

}  // namespace corvel::clientlib::clients::network
