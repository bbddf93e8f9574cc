// The VPC resource client: list, show, create, rename and delete VPCs, set a
// VPC's default network ACL and list its address prefixes.
#pragma once

#include <string>

#include "api/models/network.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::network {

class VPCClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // One page of VPCs: limit 50, `tag` and `start` only when not empty.
  platform::Result<Page<api::models::Vpc>> ListWithFilter(const std::string& tag,
                                                          const std::string& start) const;
  platform::Result<Page<api::models::Vpc>> List(const std::string& start) const;
  platform::Result<api::models::Vpc> Get(const std::string& id) const;
  // `is_default` is sent only when true, the ACL only when not empty.
  platform::Result<api::models::Vpc> Create(const std::string& name, bool is_default,
                                            const std::string& default_network_acl_id) const;
  platform::Status Delete(const std::string& id) const;
  platform::Result<api::models::Vpc> Update(const std::string& id, const std::string& name) const;
  // The network ACL that is now the VPC's default.
  platform::Result<api::models::NetworkACL> UpdateDefaultNWACL(
      const std::string& vpc_id, const std::string& network_acl_id) const;
  // Every address prefix of the VPC, in one request.
  platform::Result<api::models::NamedList<api::models::AddressPoolPrefix>> ListPrefixes(
      const std::string& vpc_id) const;
};

}  // namespace corvel::clientlib::clients::network
