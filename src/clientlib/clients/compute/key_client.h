// The SSH key resource client: list, show, create, rename and delete keys.
#pragma once

#include <string>

#include "api/models/key.h"
#include "clientlib/clients/compute/compute_resource_client.h"

namespace corvel::clientlib::clients::compute {

class KeyClient : public ComputeResourceClient {
 public:
  using ComputeResourceClient::ComputeResourceClient;

  // One page of keys: limit 50; `tag`, the resource group and `start` only
  // when not empty.
  platform::Result<Page<api::models::Key>> ListWithFilter(const std::string& tag,
                                                          const std::string& resource_group_id,
                                                          const std::string& start) const;
  platform::Result<Page<api::models::Key>> List(const std::string& start) const;
  platform::Result<api::models::Key> Get(const std::string& id) const;
  // The body: the name, the public key and the type "rsa", always.
  platform::Result<api::models::Key> Create(const std::string& name,
                                            const std::string& public_key) const;
  platform::Status Delete(const std::string& id) const;
  // The body holds the new name, always.
  platform::Result<api::models::Key> Update(const std::string& id, const std::string& name) const;
};

}  // namespace corvel::clientlib::clients::compute
