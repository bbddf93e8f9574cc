// The VPC resource client.
#include "clientlib/clients/network/vpc_client.h"

#include <memory>

#include "api/client/network/operations.h"

namespace corvel::clientlib::clients::network {

namespace net = api::client::network;
namespace models = api::models;
using platform::Result;

// One list request with the page limit, and the tag and start marker passed through Optional.
// ListPage takes the Vpcs member out of the answer body.
Result<Page<models::Vpc>> VPCClient::ListWithFilter(const std::string& tag,
                                                    const std::string& start) const {
  net::GetVpcsParams params;
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetStart(Optional(start));
  return ListPage<net::ops::GetVpcs>(network(), params, &models::GetVpcsOKBody::Vpcs);
}

// No tag filter; only the start marker moves the caller through the pages.
Result<Page<models::Vpc>> VPCClient::List(const std::string& start) const {
  return ListWithFilter("", start);
}

Result<models::Vpc> VPCClient::Get(const std::string& id) const {
  net::GetVpcsIDParams params;
  params.SetID(id);
  return Call<net::ops::GetVpcsID>(network(), params);
}

// Name and is_default are assigned whatever their values. The default ACL reference is built only
// for a non-empty id.
Result<models::Vpc> VPCClient::Create(const std::string& name, bool is_default,
                                      const std::string& default_network_acl_id) const {
  auto body = std::make_shared<models::PostVpcsParamsBody>();
  body->Name = name;
  body->IsDefault = is_default;
  if (!default_network_acl_id.empty()) {
    body->DefaultNetworkACL = models::PostVpcsParamsBodyDefaultNetworkACL{};
    body->DefaultNetworkACL->ID = default_network_acl_id;
  }
  net::PostVpcsParams params;
  params.SetBody(std::move(body));
  return Call<net::ops::PostVpcs>(network(), params);
}

platform::Status VPCClient::Delete(const std::string& id) const {
  net::DeleteVpcsIDParams params;
  params.SetID(id);
  return Do<net::ops::DeleteVpcsID>(network(), params);
}

// Only the name is changed, and it is assigned even when empty.
Result<models::Vpc> VPCClient::Update(const std::string& id, const std::string& name) const {
  auto body = std::make_shared<models::PatchVpcsIDParamsBody>();
  body->Name = name;
  net::PatchVpcsIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchVpcsID>(network(), params);
}

// The VPC id goes in the path, and the body is a bare reference holding only the ACL id. The
// answer is the ACL, not the VPC.
Result<models::NetworkACL> VPCClient::UpdateDefaultNWACL(const std::string& vpc_id,
                                                         const std::string& network_acl_id) const {
  auto body = std::make_shared<models::ResourceReference>();
  body->ID = network_acl_id;
  net::PutVpcsVpcIDDefaultNetworkACLParams params;
  params.SetVpcID(vpc_id);
  params.SetBody(std::move(body));
  return Call<net::ops::PutVpcsVpcIDDefaultNetworkACL>(network(), params);
}

Result<models::NamedList<models::AddressPoolPrefix>> VPCClient::ListPrefixes(
    const std::string& vpc_id) const {
  net::GetVpcsVpcIDAddressPrefixesParams params;
  params.SetVpcID(vpc_id);
  // The prefixes come back in one answer. An error is returned before the payload is touched, and
  // on success only its AddressPrefixes list is moved out.
  auto payload = Call<net::ops::GetVpcsVpcIDAddressPrefixes>(network(), params);
  if (!payload) return payload.error();
  return std::move(payload->AddressPrefixes);
}

}  // namespace corvel::clientlib::clients::network
