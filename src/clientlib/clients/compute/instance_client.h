// The instance resource client: instances, their power actions,
// initialization values, profiles, network interfaces with their floating
// IPs, and volume attachments, one compute operation per method.
#pragma once

#include <string>
#include <utility>

#include "api/client/compute/operations.h"
#include "api/models/compute.h"
#include "clientlib/clients/compute/machine_client.h"

namespace corvel::clientlib::clients::compute {

// The operations of the instance family, for the calls it shares with servers.
struct InstanceOperations {
  using Get = api::client::compute::ops::GetInstancesID;
  using Create = api::client::compute::ops::PostInstances;
  using Update = api::client::compute::ops::PatchInstancesID;
  using Delete = api::client::compute::ops::DeleteInstancesID;
  using CreateAction = api::client::compute::ops::PostInstancesInstanceIDActions;
  using GetAction = api::client::compute::ops::GetInstancesInstanceIDActionsID;
  using DeleteAction = api::client::compute::ops::DeleteInstancesInstanceIDActionsID;
  using GetProfile = api::client::compute::ops::GetInstanceProfilesName;
  using ListInterfaces = api::client::compute::ops::GetInstancesInstanceIDNetworkInterfaces;
  using GetInterface = api::client::compute::ops::GetInstancesInstanceIDNetworkInterfacesID;
  using AddInterface = api::client::compute::ops::PostInstancesInstanceIDNetworkInterfaces;
  using UpdateInterface = api::client::compute::ops::PatchInstancesInstanceIDNetworkInterfacesID;
  using DeleteInterface = api::client::compute::ops::DeleteInstancesInstanceIDNetworkInterfacesID;
  using ListFloatingIPs = api::client::compute::ops::
      GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps;
  using GetFloatingIP = api::client::compute::ops::
      GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress;
  using AddFloatingIP = api::client::compute::ops::
      PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress;
  using RemoveFloatingIP = api::client::compute::ops::
      DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress;
  using ListAttachments = api::client::compute::ops::GetInstancesInstanceIDVolumeAttachments;
  using GetAttachment = api::client::compute::ops::GetInstancesInstanceIDVolumeAttachmentsID;
  using Attach = api::client::compute::ops::PostInstancesInstanceIDVolumeAttachments;
  using UpdateAttachment = api::client::compute::ops::PatchInstancesInstanceIDVolumeAttachmentsID;
  using DeleteAttachment = api::client::compute::ops::DeleteInstancesInstanceIDVolumeAttachmentsID;

  template <class Params>
  static void SetOwner(Params& params, std::string instance_id) {
    params.SetInstanceID(std::move(instance_id));
  }
};

extern template class MachineClient<InstanceOperations>;

// The instance client: the calls shared with servers (machine_client.h), and
// the instance's own paged lists and initialization values.
class InstanceClient : public MachineClient<InstanceOperations> {
 public:
  using MachineClient::MachineClient;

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
  platform::Result<api::models::InstanceInitialization> GetInitParms(const std::string& id) const;

  // One page of the instance's actions: limit 50, `start` only when not empty.
  platform::Result<Page<api::models::InstanceAction>> ListActions(const std::string& instance_id,
                                                                  const std::string& start) const;
  platform::Result<Page<api::models::InstanceProfile>> ListProfiles(const std::string& start) const;
};

}  // namespace corvel::clientlib::clients::compute
