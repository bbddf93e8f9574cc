// The instance resource client: network interfaces, their floating IPs and
// volume attachments (compiled apart from the rest of the client to keep each
// unit light).
#include <memory>
#include <utility>

#include "api/client/compute/operations.h"
#include "clientlib/clients/compute/instance_client.h"

namespace corvel::clientlib::clients::compute {

namespace cmp = api::client::compute;
namespace models = api::models;
using platform::Result;
using platform::Status;

// ---- Network interfaces ----------------------------------------------------

Result<models::NamedList<models::InstanceNetworkInterface>>
InstanceClient::ListInterfacesWithFilter(const std::string& instance_id,
                                         const std::string& resource_group_id,
                                         const std::string& tag) const {
  // The path carries the owner instance. Both query filters are wrapped by Optional before they
  // are set, so an unused filter is decided there and not in this method.
  cmp::GetInstancesInstanceIDNetworkInterfacesParams params;
  params.SetInstanceID(instance_id);
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetTag(Optional(tag));
  // A failed call hands its error straight back. On success only the NetworkInterfaces list is
  // moved out of the answer, and the rest of the response record is dropped.
  auto answer = Call<cmp::ops::GetInstancesInstanceIDNetworkInterfaces>(compute(), params);
  if (!answer) return answer.error();
  return std::move(answer->NetworkInterfaces);
}

Result<models::NamedList<models::InstanceNetworkInterface>> InstanceClient::ListInterfaces(
    const std::string& instance_id) const {
  // Both filters are passed as empty strings, so the plain list and the filtered list share one
  // request path. Any change to ListInterfacesWithFilter changes this call too.
  return ListInterfacesWithFilter(instance_id, "", "");
}

Result<models::InstanceNetworkInterface> InstanceClient::GetInterface(
    const std::string& instance_id, const std::string& id) const {
  // One interface is addressed by two path keys, the instance id and the interface id. The answer
  // record comes back from Call unchanged.
  cmp::GetInstancesInstanceIDNetworkInterfacesIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  return Call<cmp::ops::GetInstancesInstanceIDNetworkInterfacesID>(compute(), params);
}

Result<models::InstanceNetworkInterface> InstanceClient::AddInterface(
    const std::string& instance_id, const std::string& name, const std::string& subnet_id,
    int32_t port_speed, const std::string& primary_ipv4_address,
    const std::string& primary_ipv6_address, const std::vector<std::string>& secondary_addresses,
    const std::vector<std::string>& security_group_ids, const std::string& resource_group_id,
    const std::vector<std::string>& tags) const {
  // The body is built on the heap because SetBody takes it as a shared pointer. It is moved in
  // only after every field is filled.
  auto body = std::make_shared<models::PostInstancesInstanceIDNetworkInterfacesParamsBody>();
  // Name and port speed are assigned unconditionally, even when they are empty or 0. What the
  // model then writes for such values is left to its serializer.
  body->Name = name;
  body->PortSpeed = port_speed;
  body->PrimaryIPV6Address = primary_ipv6_address;
  body->PrimaryIPV4Address = primary_ipv4_address;
  body->SecondaryAddresses = secondary_addresses;
  // Each id adds one element, and emplace fills that element's optional reference, so an empty id
  // still yields an entry. For example, three ids give three entries in the same order.
  for (const auto& id : security_group_ids) body->SecurityGroups.emplace_back().emplace().ID = id;
  // The subnet reference is always created, even for an empty subnet_id.
  body->Subnet.emplace().ID = subnet_id;
  // The resource group reference is created only for a non-empty id. Otherwise the optional stays
  // unset and no reference object is sent.
  if (!resource_group_id.empty()) body->ResourceGroup.emplace().ID = resource_group_id;
  body->Tags = tags;
  cmp::PostInstancesInstanceIDNetworkInterfacesParams params;
  params.SetInstanceID(instance_id);
  // After this move `body` is empty, so no field may be set on it past this point.
  params.SetBody(std::move(body));
  return Call<cmp::ops::PostInstancesInstanceIDNetworkInterfaces>(compute(), params);
}

Status InstanceClient::DeleteInterface(const std::string& instance_id,
                                       const std::string& id) const {
  cmp::DeleteInstancesInstanceIDNetworkInterfacesIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  // Do returns only a Status, so the delete call yields no payload.
  return Do<cmp::ops::DeleteInstancesInstanceIDNetworkInterfacesID>(compute(), params);
}

Result<models::InstanceNetworkInterface> InstanceClient::UpdateInterface(
    const std::string& instance_id, const std::string& id, const std::string& name,
    int32_t port_speed) const {
  // The patch body holds only name and port speed, and both are always assigned. For example, a
  // call with an empty name and 0 still carries both fields into the body.
  auto body = std::make_shared<models::PatchInstancesInstanceIDNetworkInterfacesIDParamsBody>();
  body->Name = name;
  body->PortSpeed = port_speed;
  cmp::PatchInstancesInstanceIDNetworkInterfacesIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<cmp::ops::PatchInstancesInstanceIDNetworkInterfacesID>(compute(), params);
}

// ---- Floating IPs of an interface ------------------------------------------

Result<models::NamedList<models::FloatingIP>> InstanceClient::ListInterfaceFloatingIPs(
    const std::string& instance_id, const std::string& interface_id) const {
  // The floating IP list is scoped by both the instance and the interface. Unlike the interface
  // list, it takes no resource group or tag filter.
  cmp::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsParams params;
  params.SetInstanceID(instance_id);
  params.SetNetworkInterfaceID(interface_id);
  auto answer =
      Call<cmp::ops::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIps>(
          compute(), params);
  // This uses the same error-or-extract pattern as the interface list, but keeps FloatingIps.
  if (!answer) return answer.error();
  return std::move(answer->FloatingIps);
}

Result<models::FloatingIP> InstanceClient::GetInterfaceFloatingIP(
    const std::string& instance_id, const std::string& interface_id,
    const std::string& address) const {
  // The address itself is the third path key, next to the instance and interface ids.
  cmp::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams params;
  params.SetInstanceID(instance_id);
  params.SetNetworkInterfaceID(interface_id);
  params.SetAddress(address);
  return Call<
      cmp::ops::GetInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress>(
      compute(), params);
}

Result<models::FloatingIP> InstanceClient::AddInterfaceFloatingIP(
    const std::string& instance_id, const std::string& interface_id,
    const std::string& address) const {
  // The PUT carries no body, so the binding is expressed only through the three path parameters.
  // The answer is the bound floating IP record.
  cmp::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams params;
  params.SetInstanceID(instance_id);
  params.SetNetworkInterfaceID(interface_id);
  params.SetAddress(address);
  return Call<
      cmp::ops::PutInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress>(
      compute(), params);
}

Status InstanceClient::RemoveInterfaceFloatingIP(const std::string& instance_id,
                                                 const std::string& interface_id,
                                                 const std::string& address) const {
  cmp::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddressParams params;
  params.SetInstanceID(instance_id);
  params.SetNetworkInterfaceID(interface_id);
  params.SetAddress(address);
  // This unbinds through Do, so success is reported only as a Status.
  return Do<
      cmp::ops::DeleteInstancesInstanceIDNetworkInterfacesNetworkInterfaceIDFloatingIpsAddress>(
      compute(), params);
}

// ---- Volume attachments ----------------------------------------------------

Result<models::NamedList<models::InstanceVolumeAttachment>>
InstanceClient::ListVolAttachmentsWithFilter(const std::string& instance_id,
                                             const std::string& resource_group_id,
                                             const std::string& tag) const {
  // The filters are set the same way as in ListInterfacesWithFilter. Only the VolumeAttachments
  // list of the answer is kept.
  cmp::GetInstancesInstanceIDVolumeAttachmentsParams params;
  params.SetInstanceID(instance_id);
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetTag(Optional(tag));
  auto answer = Call<cmp::ops::GetInstancesInstanceIDVolumeAttachments>(compute(), params);
  if (!answer) return answer.error();
  return std::move(answer->VolumeAttachments);
}

Result<models::NamedList<models::InstanceVolumeAttachment>> InstanceClient::ListVolAttachments(
    const std::string& instance_id) const {
  // The empty filters route the plain list through the filtered one.
  return ListVolAttachmentsWithFilter(instance_id, "", "");
}

Result<models::InstanceVolumeAttachment> InstanceClient::GetVolAttachment(
    const std::string& instance_id, const std::string& id) const {
  cmp::GetInstancesInstanceIDVolumeAttachmentsIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  return Call<cmp::ops::GetInstancesInstanceIDVolumeAttachmentsID>(compute(), params);
}

Result<models::InstanceVolumeAttachment> InstanceClient::AttachVolume(
    const std::string& instance_id, const std::string& volume_id, const std::string& name,
    const std::string& resource_group_id, const std::vector<std::string>& tags) const {
  // The volume reference is always created, even when volume_id is empty. The name is always
  // assigned as well.
  auto body = std::make_shared<models::PostInstancesInstanceIDVolumeAttachmentsParamsBody>();
  body->Name = name;
  body->Volume.emplace().ID = volume_id;
  // The resource group is included only when its id is not empty, as in AddInterface.
  if (!resource_group_id.empty()) body->ResourceGroup.emplace().ID = resource_group_id;
  body->Tags = tags;
  cmp::PostInstancesInstanceIDVolumeAttachmentsParams params;
  params.SetInstanceID(instance_id);
  params.SetBody(std::move(body));
  return Call<cmp::ops::PostInstancesInstanceIDVolumeAttachments>(compute(), params);
}

Status InstanceClient::DeleteVolAttachment(const std::string& instance_id,
                                           const std::string& id) const {
  cmp::DeleteInstancesInstanceIDVolumeAttachmentsIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  // Deleting the attachment yields only a Status.
  return Do<cmp::ops::DeleteInstancesInstanceIDVolumeAttachmentsID>(compute(), params);
}

Result<models::InstanceVolumeAttachment> InstanceClient::UpdateVolAttachment(
    const std::string& instance_id, const std::string& id, const std::string& name) const {
  // The only field in the patch body is the name, and it is assigned even when empty.
  auto body = std::make_shared<models::PatchInstancesInstanceIDVolumeAttachmentsIDParamsBody>();
  body->Name = name;
  cmp::PatchInstancesInstanceIDVolumeAttachmentsIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<cmp::ops::PatchInstancesInstanceIDVolumeAttachmentsID>(compute(), params);
}

}  // namespace corvel::clientlib::clients::compute
