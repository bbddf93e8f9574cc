// The public gateway resource client.
#include "clientlib/clients/network/public_gateway_client.h"

#include <memory>

#include "api/client/network/operations.h"

namespace corvel::clientlib::clients::network {

namespace net = api::client::network;
namespace models = api::models;
using platform::Result;

Result<Page<models::PublicGateway>> PublicGatewayClient::ListWithFilter(
    const std::optional<std::string>& tag, const std::string& start) const {
  net::GetPublicGatewaysParams params;
  params.SetLimit(kPageLimit);
  // The tag is set only when given, and Optional then also drops an empty one, so nullopt and ""
  // both leave it out of the query.
  if (tag) params.SetTag(Optional(*tag));
  params.SetStart(Optional(start));
  // Records from the PublicGateways member and the cursor from the next link; either one
  // unreadable is a failure rather than an end of the list.
  return ListPage<net::ops::GetPublicGateways>(network(), params,
                                               &models::GetPublicGatewaysOKBody::PublicGateways);
}

Result<Page<models::PublicGateway>> PublicGatewayClient::List(const std::string& start) const {
  // nullopt: no tag at all.
  return ListWithFilter(std::nullopt, start);
}

Result<models::PublicGateway> PublicGatewayClient::Get(const std::string& id) const {
  net::GetPublicGatewaysIDParams params;
  params.SetID(id);
  return Call<net::ops::GetPublicGatewaysID>(network(), params);
}

Result<models::PublicGateway> PublicGatewayClient::Create(
    const std::string& name, const std::string& zone_name, const std::string& vpc_id,
    const std::string& floating_ip_address, const std::string& resource_group_id) const {
  auto body = std::make_shared<models::PostPublicGatewaysParamsBody>();
  // Name, zone and VPC are set whatever their value; an empty zone_name still builds a zone
  // reference with an empty name.
  body->Name = name;
  body->Zone = models::NameReference{zone_name};
  body->Vpc = models::PostPublicGatewaysParamsBodyVpc{vpc_id};
  if (!floating_ip_address.empty()) {
    // The floating IP is named by its address only.
    body->FloatingIP = models::PostPublicGatewaysParamsBodyFloatingIP{};
    body->FloatingIP->Address = floating_ip_address;
  }
  if (!resource_group_id.empty()) {
    // The resource group by id; the header defaults it to empty, which leaves it out.
    body->ResourceGroup = models::PostPublicGatewaysParamsBodyResourceGroup{resource_group_id};
  }
  net::PostPublicGatewaysParams params;
  params.SetBody(std::move(body));
  // The created gateway as decoded, or the converted error.
  return Call<net::ops::PostPublicGateways>(network(), params);
}

platform::Status PublicGatewayClient::Delete(const std::string& id) const {
  net::DeletePublicGatewaysIDParams params;
  params.SetID(id);
  // Only success or the converted error comes back.
  return Do<net::ops::DeletePublicGatewaysID>(network(), params);
}

Result<models::PublicGateway> PublicGatewayClient::Update(const std::string& id,
                                                          const std::string& name) const {
  auto body = std::make_shared<models::PatchPublicGatewaysIDParamsBody>();
  // Only the name is patched.
  body->Name = name;
  net::PatchPublicGatewaysIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchPublicGatewaysID>(network(), params);
}

}  // namespace corvel::clientlib::clients::network
