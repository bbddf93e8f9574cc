// The floating IP resource client: list, show, reserve, update and release floating IPs.
#pragma once

#include <string>

#include "api/models/floating_ip.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::network {

class FloatingIPClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // One page of floating IPs: limit 50; each filter and `start` only when not empty.
  platform::Result<Page<api::models::FloatingIP>> ListWithFilter(
      const std::string& tag, const std::string& zone_name, const std::string& resource_group_id,
      const std::string& start) const;
  platform::Result<Page<api::models::FloatingIP>> List(const std::string& start) const;
  platform::Result<api::models::FloatingIP> Get(const std::string& id) const;
  // The name always; the zone, the resource group and the target (a network
  // interface, by id) each only when not empty. No tags.
  platform::Result<api::models::FloatingIP> Create(const std::string& name,
                                                   const std::string& zone_name,
                                                   const std::string& resource_group_id,
                                                   const std::string& target_id) const;
  platform::Status Delete(const std::string& id) const;
  // The name and the target (by id) each only when not empty.
  platform::Result<api::models::FloatingIP> Update(const std::string& id, const std::string& name,
                                                   const std::string& target_id) const;
};

}  // namespace corvel::clientlib::clients::network
