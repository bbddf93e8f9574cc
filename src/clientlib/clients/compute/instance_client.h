// The instance resource client: instances, their power actions,
// initialization values, profiles, network interfaces with their floating
// IPs, and volume attachments, one compute operation per method.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/models/compute.h"
#include "clientlib/clients/compute/compute_resource_client.h"

namespace corvel::clientlib::clients::compute {

class InstanceClient : public ComputeResourceClient {
 public:
  using ComputeResourceClient::ComputeResourceClient;

  // ---- Instances -----------------------------------------------------------

  // One page of instances: limit 50, each filter and `start` only when not
  // empty. The page's `instances`, or its `servers` when it has no
  // `instances` list at all (a present, empty `instances` list is taken).
  platform::Result<Page<api::models::Instance>> ListWithFilter(const std::string& tag,
                                                               const std::string& zone_name,
                                                               const std::string& vpc_id,
                                                               const std::string& subnet_id,
                                                               const std::string& resource_group_id,
                                                               const std::string& start) const;
  platform::Result<Page<api::models::Instance>> List(const std::string& start) const;
  platform::Result<api::models::Instance> Get(const std::string& id) const;
  platform::Result<api::models::InstanceInitialization> GetInitParms(const std::string& id) const;
  // Sends `body` as it is.
  platform::Result<api::models::Instance> Create(api::models::PostInstancesParamsBody body) const;
  // A body holding only the name.
  platform::Result<api::models::Instance> CreateEasy(const std::string& name) const;
  // `name` and the profile's name each only when not empty (both empty: {}).
  platform::Result<api::models::Instance> Update(const std::string& id, const std::string& name,
                                                 const std::string& profile_name) const;
  platform::Status Delete(const std::string& id) const;

  // ---- Actions -------------------------------------------------------------

  // A new action of `type` ("start", "stop", "reboot", "reset"), always sent.
  platform::Result<api::models::InstanceAction> CreateAction(const std::string& instance_id,
                                                             const std::string& type) const;
  // One page of the instance's actions: limit 50, `start` only when not empty.
  platform::Result<Page<api::models::InstanceAction>> ListActions(const std::string& instance_id,
                                                                  const std::string& start) const;
  platform::Result<api::models::InstanceAction> GetAction(const std::string& instance_id,
                                                          const std::string& id) const;
  platform::Status DeleteAction(const std::string& instance_id, const std::string& id) const;

  // ---- Profiles ------------------------------------------------------------

  platform::Result<Page<api::models::InstanceProfile>> ListProfiles(const std::string& start) const;
  platform::Result<api::models::InstanceProfile> GetProfile(const std::string& name) const;

  // ---- Network interfaces --------------------------------------------------

  // Every interface of the instance in one answer (no limit, no start); each
  // filter only when not empty.
  platform::Result<api::models::NamedList<api::models::InstanceNetworkInterface>>
  ListInterfacesWithFilter(const std::string& instance_id, const std::string& resource_group_id,
                           const std::string& tag) const;
  platform::Result<api::models::NamedList<api::models::InstanceNetworkInterface>> ListInterfaces(
      const std::string& instance_id) const;
  platform::Result<api::models::InstanceNetworkInterface> GetInterface(
      const std::string& instance_id, const std::string& id) const;
  // The body: name and port speed always (left out of the JSON when empty or
  // 0), the addresses when not empty, one `{id}` per security group id (an
  // empty id too), the subnet `{id}` always, the resource group when not
  // empty, the secondary addresses and tags when there are any.
  platform::Result<api::models::InstanceNetworkInterface> AddInterface(
      const std::string& instance_id, const std::string& name, const std::string& subnet_id,
      int32_t port_speed, const std::string& primary_ipv4_address,
      const std::string& primary_ipv6_address, const std::vector<std::string>& secondary_addresses,
      const std::vector<std::string>& security_group_ids, const std::string& resource_group_id,
      const std::vector<std::string>& tags) const;
  platform::Status DeleteInterface(const std::string& instance_id, const std::string& id) const;
  // `name` when not empty, `port_speed` when not 0.
  platform::Result<api::models::InstanceNetworkInterface> UpdateInterface(
      const std::string& instance_id, const std::string& id, const std::string& name,
      int32_t port_speed) const;

  // ---- Floating IPs of an interface ----------------------------------------

  // Every floating IP of the interface in one answer; never a tag.
  platform::Result<api::models::NamedList<api::models::FloatingIP>> ListInterfaceFloatingIPs(
      const std::string& instance_id, const std::string& interface_id) const;
  platform::Result<api::models::FloatingIP> GetInterfaceFloatingIP(
      const std::string& instance_id, const std::string& interface_id,
      const std::string& address) const;
  platform::Result<api::models::FloatingIP> AddInterfaceFloatingIP(
      const std::string& instance_id, const std::string& interface_id,
      const std::string& address) const;
  platform::Status RemoveInterfaceFloatingIP(const std::string& instance_id,
                                             const std::string& interface_id,
                                             const std::string& address) const;

  // ---- Volume attachments --------------------------------------------------

  // Every attachment of the instance in one answer (no limit, no start);
  // each filter only when not empty.
  platform::Result<api::models::NamedList<api::models::InstanceVolumeAttachment>>
  ListVolAttachmentsWithFilter(const std::string& instance_id, const std::string& resource_group_id,
                               const std::string& tag) const;
  platform::Result<api::models::NamedList<api::models::InstanceVolumeAttachment>>
  ListVolAttachments(const std::string& instance_id) const;
  platform::Result<api::models::InstanceVolumeAttachment> GetVolAttachment(
      const std::string& instance_id, const std::string& id) const;
  // The body: `volume` `{id}` always, `name` and the resource group when not
  // empty, the tags when there are any.
  platform::Result<api::models::InstanceVolumeAttachment> AttachVolume(
      const std::string& instance_id, const std::string& volume_id, const std::string& name,
      const std::string& resource_group_id, const std::vector<std::string>& tags) const;
  platform::Status DeleteVolAttachment(const std::string& instance_id, const std::string& id) const;
  // `name` when not empty; an empty name sends {}.
  platform::Result<api::models::InstanceVolumeAttachment> UpdateVolAttachment(
      const std::string& instance_id, const std::string& id, const std::string& name) const;
};

}  // namespace corvel::clientlib::clients::compute
