// The floating IP resource client.
#include "clientlib/clients/network/floating_ip_client.h"

#include <memory>

#include "api/client/network/operations.h"

namespace corvel::clientlib::clients::network {

namespace net = api::client::network;
namespace models = api::models;
using platform::Result;

Result<Page<models::FloatingIP>> FloatingIPClient::ListWithFilter(
    const std::string& tag, const std::string& zone_name, const std::string& resource_group_id,
    const std::string& start) const {
  net::GetFloatingIpsParams params;
  // At most 50 records; Optional turns each empty text into an absent value, so an empty filter or
  // start is not sent at all.
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetZoneName(Optional(zone_name));
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetStart(Optional(start));
  // ListPage takes the records from the FloatingIps member and the cursor from the next link; a
  // member that held no JSON array, or a link without a usable cursor, fails instead of looking
  // like the last page.
  return ListPage<net::ops::GetFloatingIps>(network(), params,
                                            &models::GetFloatingIpsOKBody::FloatingIps);
}

Result<Page<models::FloatingIP>> FloatingIPClient::List(const std::string& start) const {
  // No filters: three empty texts, with only the cursor passed through.
  return ListWithFilter("", "", "", start);
}

Result<models::FloatingIP> FloatingIPClient::Get(const std::string& id) const {
  net::GetFloatingIpsIDParams params;
  params.SetID(id);
  return Call<net::ops::GetFloatingIpsID>(network(), params);
}

Result<models::FloatingIP> FloatingIPClient::Create(const std::string& name,
                                                    const std::string& zone_name,
                                                    const std::string& resource_group_id,
                                                    const std::string& target_id) const {
  // The body is shared because the params take it by shared pointer; each optional part below is
  // added only for a non-empty argument.
  auto body = std::make_shared<models::PostFloatingIpsParamsBody>();
  body->Name = name;
  if (!zone_name.empty()) body->Zone = models::NameReference{zone_name};
  if (!target_id.empty()) {
    // The target starts empty and gets only the network interface id.
    body->Target = models::PostFloatingIpsParamsBodyTarget{};
    body->Target->ID = target_id;
  }
  if (!resource_group_id.empty()) {
    body->ResourceGroup = models::PostFloatingIpsParamsBodyResourceGroup{resource_group_id};
  }
  net::PostFloatingIpsParams params;
  params.SetBody(std::move(body));
  return Call<net::ops::PostFloatingIps>(network(), params);
}

platform::Status FloatingIPClient::Delete(const std::string& id) const {
  net::DeleteFloatingIpsIDParams params;
  params.SetID(id);
  // Do reports only success or the converted error; the delete's answer body is not kept.
  return Do<net::ops::DeleteFloatingIpsID>(network(), params);
}

Result<models::FloatingIP> FloatingIPClient::Update(const std::string& id, const std::string& name,
                                                    const std::string& target_id) const {
  auto body = std::make_shared<models::PatchFloatingIpsIDParamsBody>();
  body->Name = name;
  if (!target_id.empty()) {
    // An empty target_id adds no target to the patch.
    body->Target = models::PatchFloatingIpsIDParamsBodyTarget{target_id};
  }
  net::PatchFloatingIpsIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchFloatingIpsID>(network(), params);
}

}  // namespace corvel::clientlib::clients::network
