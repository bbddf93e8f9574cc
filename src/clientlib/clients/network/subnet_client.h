// The subnet resource client: list, show, create, update and delete subnets.
#pragma once

#include <cstdint>
#include <string>

#include "api/models/network.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::network {

// The error of a create given both a CIDR block and an address count.
inline constexpr std::string_view kCidrAndCountText =
    "only one of ipv4CIDR or totalIpv4AddressCount can be set";

class SubnetClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // One page of subnets: limit 50, each filter and `start` only when not empty.
  platform::Result<Page<api::models::Subnet>> ListWithFilter(const std::string& tag,
                                                             const std::string& zone_name,
                                                             const std::string& vpc_id,
                                                             const std::string& network_acl_id,
                                                             const std::string& resource_group_id,
                                                             const std::string& start) const;
  platform::Result<Page<api::models::Subnet>> List(const std::string& start) const;
  platform::Result<api::models::Subnet> Get(const std::string& id) const;
  // ip_version "ipv4", name, zone and VPC always; the other parts when given.
  // A CIDR block together with a non-zero count fails before any request.
  platform::Result<api::models::Subnet> Create(
      const std::string& name, const std::string& zone_name, const std::string& vpc_id,
      const std::string& network_acl_id, const std::string& public_gateway_id,
      const std::string& generation, const std::string& resource_group_id,
      const std::string& ipv4_cidr_block, int64_t ipv4_address_count) const;
  platform::Status Delete(const std::string& id) const;
  // Each of name, ACL and gateway goes into the body only when not empty.
  platform::Result<api::models::Subnet> Update(const std::string& id, const std::string& name,
                                               const std::string& network_acl_id,
                                               const std::string& public_gateway_id) const;
};

}  // namespace corvel::clientlib::clients::network
