// The subnet resource client.
#include "clientlib/clients/network/subnet_client.h"

#include <memory>

#include "api/client/network/operations.h"

namespace corvel::clientlib::clients::network {

namespace net = api::client::network;
namespace models = api::models;
using platform::Result;

// Builds one list request from the page limit, every filter and the start marker, each text passed
// through Optional. ListPage then picks the Subnets member out of the answer body.
Result<Page<models::Subnet>> SubnetClient::ListWithFilter(const std::string& tag,
                                                          const std::string& zone_name,
                                                          const std::string& vpc_id,
                                                          const std::string& network_acl_id,
                                                          const std::string& resource_group_id,
                                                          const std::string& start) const {
  net::GetSubnetsParams params;
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetZoneName(Optional(zone_name));
  params.SetVpcID(Optional(vpc_id));
  params.SetNetworkACLID(Optional(network_acl_id));
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetStart(Optional(start));
  return ListPage<net::ops::GetSubnets>(network(), params, &models::GetSubnetsOKBody::Subnets);
}

// The unfiltered list: all five filters are empty, so only the start marker differs between calls.
Result<Page<models::Subnet>> SubnetClient::List(const std::string& start) const {
  return ListWithFilter("", "", "", "", "", start);
}

// One request by id; the answer's subnet or its error is what the caller gets.
Result<models::Subnet> SubnetClient::Get(const std::string& id) const {
  net::GetSubnetsIDParams params;
  params.SetID(id);
  return Call<net::ops::GetSubnetsID>(network(), params);
}

Result<models::Subnet> SubnetClient::Create(
    const std::string& name, const std::string& zone_name, const std::string& vpc_id,
    const std::string& network_acl_id, const std::string& public_gateway_id,
    const std::string& generation, const std::string& resource_group_id,
    const std::string& ipv4_cidr_block, int64_t ipv4_address_count) const {
  // The IP version is fixed to ipv4, and name, zone and VPC are always filled, even from empty
  // texts. The remaining parts are added only when their argument is not empty.
  auto body = std::make_shared<models::PostSubnetsParamsBody>();
  body->IPVersion = "ipv4";
  body->Name = name;
  body->Zone = models::NameReference{zone_name};
  body->Vpc = models::PostSubnetsParamsBodyVpc{};
  body->Vpc->ID = vpc_id;
  if (!network_acl_id.empty()) {
    body->NetworkACL = models::PostSubnetsParamsBodyNetworkACL{};
    body->NetworkACL->ID = network_acl_id;
  }
  if (!public_gateway_id.empty()) {
    body->PublicGateway = models::PostSubnetsParamsBodyPublicGateway{public_gateway_id};
  }
  if (!generation.empty()) body->Generation = generation;
  if (!resource_group_id.empty()) {
    body->ResourceGroup = models::PostSubnetsParamsBodyResourceGroup{resource_group_id};
  }
  // The CIDR block and the address count exclude each other. A block with count 256 returns the
  // error before any request is sent, while the same block with count 0 sends only the block.
  if (!ipv4_cidr_block.empty()) {
    if (ipv4_address_count != 0) return platform::Error(std::string(kCidrAndCountText));
    body->IPV4CidrBlock = ipv4_cidr_block;
  }
  // Reached with an empty block or a zero count. Any non-zero count, negative included, is
  // written, so an empty block with count 256 sends only TotalIPV4AddressCount.
  if (ipv4_address_count != 0) body->TotalIPV4AddressCount = ipv4_address_count;
  net::PostSubnetsParams params;
  params.SetBody(std::move(body));
  return Call<net::ops::PostSubnets>(network(), params);
}

platform::Status SubnetClient::Delete(const std::string& id) const {
  net::DeleteSubnetsIDParams params;
  params.SetID(id);
  return Do<net::ops::DeleteSubnetsID>(network(), params);
}

Result<models::Subnet> SubnetClient::Update(const std::string& id, const std::string& name,
                                            const std::string& network_acl_id,
                                            const std::string& public_gateway_id) const {
  // Name is assigned even when empty. The ACL and gateway references are built only for non-empty
  // ids, so an empty id keeps that reference out of the body.
  auto body = std::make_shared<models::PatchSubnetsIDParamsBody>();
  body->Name = name;
  if (!network_acl_id.empty()) {
    body->NetworkACL = models::PatchSubnetsIDParamsBodyNetworkACL{};
    body->NetworkACL->ID = network_acl_id;
  }
  if (!public_gateway_id.empty()) {
    body->PublicGateway = models::PatchSubnetsIDParamsBodyPublicGateway{};
    body->PublicGateway->ID = public_gateway_id;
  }
  net::PatchSubnetsIDParams params;
  // The subnet id goes in the path and the changes in the body.
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchSubnetsID>(network(), params);
}

}  // namespace corvel::clientlib::clients::network
