// The server resource client: servers of the older server API, their power
// actions, server profiles, network interfaces with their floating IPs and
// volume attachments, one compute operation per method. Every list is the
// one answer of a single request.
#pragma once

#include <string>
#include <utility>

#include "api/client/compute/server_operations.h"
#include "clientlib/clients/compute/machine_client.h"

namespace corvel::clientlib::clients::compute {

// The operations of the server family, for the calls it shares with
// instances.
struct ServerOperations {
  using Get = api::client::compute::ops::GetServersID;
  using Create = api::client::compute::ops::PostServers;
  using Update = api::client::compute::ops::PatchServersID;
  using Delete = api::client::compute::ops::DeleteServersID;
  using CreateAction = api::client::compute::ops::PostServersServerIDActions;
  using GetAction = api::client::compute::ops::GetServersServerIDActionsID;
  using DeleteAction = api::client::compute::ops::DeleteServersServerIDActionsID;
  using GetProfile = api::client::compute::ops::GetServerProfilesName;
  using ListInterfaces = api::client::compute::ops::GetServersServerIDNetworkInterfaces;
  using GetInterface = api::client::compute::ops::GetServersServerIDNetworkInterfacesID;
  using AddInterface = api::client::compute::ops::PostServersServerIDNetworkInterfaces;
  using UpdateInterface = api::client::compute::ops::PatchServersServerIDNetworkInterfacesID;
  using DeleteInterface = api::client::compute::ops::DeleteServersServerIDNetworkInterfacesID;
  using ListFloatingIPs =
      api::client::compute::ops::GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIps;
  using GetFloatingIP = api::client::compute::ops::
      GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress;
  using AddFloatingIP = api::client::compute::ops::
      PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress;
  using RemoveFloatingIP = api::client::compute::ops::
      DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress;
  using ListAttachments = api::client::compute::ops::GetServersServerIDVolumeAttachments;
  using GetAttachment = api::client::compute::ops::GetServersServerIDVolumeAttachmentsID;
  using Attach = api::client::compute::ops::PostServersServerIDVolumeAttachments;
  using UpdateAttachment = api::client::compute::ops::PatchServersServerIDVolumeAttachmentsID;
  using DeleteAttachment = api::client::compute::ops::DeleteServersServerIDVolumeAttachmentsID;

  template <class Params>
  static void SetOwner(Params& params, std::string server_id) {
    params.SetServerID(std::move(server_id));
  }
};

extern template class MachineClient<ServerOperations>;

// The server client: the calls shared with instances (machine_client.h), and
// the server's own lists, each the one answer of a request for at most 50
// records (never a start value, the answer's next link not followed).
class ServerClient : public MachineClient<ServerOperations> {
 public:
  using MachineClient::MachineClient;

  // Each filter only when not empty.
  platform::Result<api::models::GetServersOKBodyServers> ListWithFilter(
      const std::string& tag, const std::string& zone_name, const std::string& vpc_id,
      const std::string& subnet_id, const std::string& resource_group_id) const;
  platform::Result<api::models::GetServersOKBodyServers> List() const;
  platform::Result<api::models::GetServersServerIDActionsOKBodyActions> ListActions(
      const std::string& server_id) const;
  platform::Result<api::models::GetServerProfilesOKBodyProfiles> ListProfiles() const;
};

}  // namespace corvel::clientlib::clients::compute
