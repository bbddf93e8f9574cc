// The compute area's client: one method per compute operation; the runners
// are compiled once, in the source files of this folder, one file per family.
#pragma once

#include <memory>

#include "api/client/compute/operations.h"
#include "api/client/compute/server_operations.h"
#include "api/client/group_client.h"

namespace corvel::api::client::compute {

// The operations of each family by name: X(Op) for every one. The class
// has a method for each; each family's source file compiles their runners.
// clang-format off
#define CORVEL_COMPUTE_TAG_NAME(X, Resource) \
  X(Get##Resource##IDTagsTagName)          \
  X(Put##Resource##IDTagsTagName)          \
  X(Delete##Resource##IDTagsTagName)

// Each family list applies X to every name in it, so one list can produce both the declarations in
// the class below and the runners in a family's source file. The tag helper pastes its Resource
// into three more names: with Instances it adds GetInstancesIDTagsTagName,
// PutInstancesIDTagsTagName and DeleteInstancesIDTagsTagName, giving this family nine operations.
#define CORVEL_COMPUTE_INSTANCE_OPERATIONS(X) \
  X(GetInstances) \
  X(GetInstancesID) \
  X(PostInstances) \
  X(PatchInstancesID) \
  X(DeleteInstancesID) \
  X(GetInstancesIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, Instances)

// Five names and no tag helper. actions.cpp expands this list with CORVEL_OPERATION_DEFINITION, so
// a name added here gets its method in the class and its runner in that file.
#define CORVEL_COMPUTE_ACTION_OPERATIONS(X) \
  X(GetInstancesInstanceIDActions) \
  X(GetInstancesInstanceIDActionsID) \
  X(PostInstancesInstanceIDActions) \
  X(DeleteInstancesInstanceIDActionsID) \
  X(GetInstancesInstanceIDInitialization)

// Six names plus three tag names pasted from InstancesInstanceIDNetworkInterfaces, such as
// GetInstancesInstanceIDNetworkInterfacesIDTagsTagName: nine in all.
#define CORVEL_COMPUTE_INTERFACE_OPERATIONS(X) \
  X(GetInstancesInstanceIDNetworkInterfaces) \
  X(GetInstancesInstanceIDNetworkInterfacesID) \
  X(PostInstancesInstanceIDNetworkInterfaces) \
  X(PatchInstancesInstanceIDNetworkInterfacesID) \
  X(DeleteInstancesInstanceIDNetworkInterfacesID) \
  X(GetInstancesInstanceIDNetworkInterfacesIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, InstancesInstanceIDNetworkInterfaces)

// Four names. No tag helper is applied, so this family gets no tag-name operations.
#define CORVEL_COMPUTE_INTERFACE_FLOATING_IP_OPERATIONS(X) \
  X(GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps) \
  X(GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress) \
  X(PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress) \
  X(DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress)

// Nine operations: six listed here and three added by the tag helper with
// InstancesInstanceIDVolumeAttachments.
#define CORVEL_COMPUTE_VOLUME_ATTACHMENT_OPERATIONS(X) \
  X(GetInstancesInstanceIDVolumeAttachments) \
  X(GetInstancesInstanceIDVolumeAttachmentsID) \
  X(PostInstancesInstanceIDVolumeAttachments) \
  X(PatchInstancesInstanceIDVolumeAttachmentsID) \
  X(DeleteInstancesInstanceIDVolumeAttachmentsID) \
  X(GetInstancesInstanceIDVolumeAttachmentsIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, InstancesInstanceIDVolumeAttachments)

// Nine operations: six listed here and three added by the tag helper, which pastes in Images.
#define CORVEL_COMPUTE_IMAGE_OPERATIONS(X) \
  X(GetImages) \
  X(GetImagesID) \
  X(PostImages) \
  X(PatchImagesID) \
  X(DeleteImagesID) \
  X(GetImagesIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, Images)

// Nine operations: six listed here and three added by the tag helper, which pastes in Keys.
#define CORVEL_COMPUTE_KEY_OPERATIONS(X) \
  X(GetKeys) \
  X(GetKeysID) \
  X(PostKeys) \
  X(PatchKeysID) \
  X(DeleteKeysID) \
  X(GetKeysIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, Keys)

// Four names and no tag helper.
#define CORVEL_COMPUTE_FLAVOR_AND_PROFILE_OPERATIONS(X) \
  X(GetFlavors) \
  X(GetFlavorsID) \
  X(GetInstanceProfiles) \
  X(GetInstanceProfilesName)

// Nine operations: six listed here and three added by the tag helper, which pastes in Servers.
#define CORVEL_COMPUTE_SERVER_OPERATIONS(X) \
  X(GetServers) \
  X(GetServersID) \
  X(PostServers) \
  X(PatchServersID) \
  X(DeleteServersID) \
  X(GetServersIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, Servers)

// Six names and no tag helper.
#define CORVEL_COMPUTE_SERVER_ACTION_AND_PROFILE_OPERATIONS(X) \
  X(GetServersServerIDActions) \
  X(GetServersServerIDActionsID) \
  X(PostServersServerIDActions) \
  X(DeleteServersServerIDActionsID) \
  X(GetServerProfiles) \
  X(GetServerProfilesName)

// This list puts Post before the ID-based Get, unlike the instance interface family. The order
// within a list only sets the order in which the names are expanded.
#define CORVEL_COMPUTE_SERVER_INTERFACE_OPERATIONS(X) \
  X(GetServersServerIDNetworkInterfaces) \
  X(PostServersServerIDNetworkInterfaces) \
  X(GetServersServerIDNetworkInterfacesID) \
  X(PatchServersServerIDNetworkInterfacesID) \
  X(DeleteServersServerIDNetworkInterfacesID) \
  X(GetServersServerIDNetworkInterfacesIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, ServersServerIDNetworkInterfaces)

// Four names and no tag helper.
#define CORVEL_COMPUTE_SERVER_INTERFACE_FLOATING_IP_OPERATIONS(X) \
  X(GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIps) \
  X(GetServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress) \
  X(PutServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress) \
  X(DeleteServersServerIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress)

// Nine operations: six listed here and three added by the tag helper with
// ServersServerIDVolumeAttachments.
#define CORVEL_COMPUTE_SERVER_VOLUME_ATTACHMENT_OPERATIONS(X) \
  X(GetServersServerIDVolumeAttachments) \
  X(PostServersServerIDVolumeAttachments) \
  X(GetServersServerIDVolumeAttachmentsID) \
  X(PatchServersServerIDVolumeAttachmentsID) \
  X(DeleteServersServerIDVolumeAttachmentsID) \
  X(GetServersServerIDVolumeAttachmentsIDTags) \
  CORVEL_COMPUTE_TAG_NAME(X, ServersServerIDVolumeAttachments)

// clang-format on

class Client : public GroupClient {
 public:
  using GroupClient::GroupClient;

  // Each family expanded with CORVEL_OPERATION_METHOD adds its members to the class. The thirteen
  // lists give 95 names, so a name left out of every list gets no method.
  CORVEL_COMPUTE_INSTANCE_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_ACTION_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_INTERFACE_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_INTERFACE_FLOATING_IP_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_VOLUME_ATTACHMENT_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_IMAGE_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_KEY_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_FLAVOR_AND_PROFILE_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_SERVER_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_SERVER_ACTION_AND_PROFILE_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_SERVER_INTERFACE_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_SERVER_INTERFACE_FLOATING_IP_OPERATIONS(CORVEL_OPERATION_METHOD)
  CORVEL_COMPUTE_SERVER_VOLUME_ATTACHMENT_OPERATIONS(CORVEL_OPERATION_METHOD)
};

// The client on `transport`, and the same client on another transport (the
// root client, which sees only a declaration of the class, calls these).
std::shared_ptr<Client> NewClient(std::shared_ptr<runtime::ClientTransport> transport,
                                  std::shared_ptr<const runtime::Formats> formats);
// client.cpp builds the client with make_shared, passing both pointers on by move. SetTransport
// moves the new transport into the client's own SetTransport.
void SetTransport(Client& client, std::shared_ptr<runtime::ClientTransport> transport);

}  // namespace corvel::api::client::compute
