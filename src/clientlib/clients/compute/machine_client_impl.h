// The definitions of MachineClient: included only by the source file that
// compiles a family's client (instance_client.cpp, server_client.cpp).
#pragma once

#include "clientlib/clients/compute/machine_client.h"

namespace corvel::clientlib::clients::compute {

template <class Ops>
auto MachineClient<Ops>::Get(const std::string& id) const -> platform::Result<Machine> {
  // The machine is addressed by its own id, so this builds its parameters directly instead of
  // using Owned. `this` is type-dependent inside a class template, so `template` must precede the
  // member template Call.
  typename Ops::Get::Params params;
  params.SetID(id);
  return this->template Call<typename Ops::Get>(compute(), params);
}

template <class Ops>
auto MachineClient<Ops>::Create(CreateBody body) const -> platform::Result<Machine> {
  // Passing {} gives a default-constructed parameter record with no owner or id. The caller's body
  // is moved into a new shared pointer, which Send then moves into that record.
  return Send<typename Ops::Create>({}, std::make_shared<CreateBody>(std::move(body)));
}

template <class Ops>
auto MachineClient<Ops>::CreateEasy(const std::string& name) const -> platform::Result<Machine> {
  // Only the name is set, so every other field of the create body keeps its default value.
  CreateBody body;
  body.Name = name;
  return Create(std::move(body));
}

template <class Ops>
auto MachineClient<Ops>::Update(const std::string& id, const std::string& name,
                                const std::string& profile_name) const
    -> platform::Result<Machine> {
  // Name is always assigned. The Profile reference is created only when profile_name is not empty;
  // otherwise it stays unset.
  auto body = std::make_shared<BodyOf<typename Ops::Update>>();
  body->Name = name;
  if (!profile_name.empty()) body->Profile.emplace().Name = profile_name;
  typename Ops::Update::Params params;
  params.SetID(id);
  return Send<typename Ops::Update>(std::move(params), std::move(body));
}

template <class Ops>
platform::Status MachineClient<Ops>::Delete(const std::string& id) const {
  typename Ops::Delete::Params params;
  params.SetID(id);
  // Do returns a bare Status, because deleting the machine gives back no record.
  return this->template Do<typename Ops::Delete>(compute(), params);
}

template <class Ops>
auto MachineClient<Ops>::CreateAction(const std::string& owner_id, const std::string& type) const
    -> platform::Result<Action> {
  // The action type is copied as given, without checking it. Owned calls Ops::SetOwner, so the
  // same code addresses an instance or a server depending on Ops.
  auto body = std::make_shared<BodyOf<typename Ops::CreateAction>>();
  body->Type = type;
  return Send<typename Ops::CreateAction>(Owned<typename Ops::CreateAction>(owner_id),
                                          std::move(body));
}

template <class Ops>
auto MachineClient<Ops>::GetAction(const std::string& owner_id, const std::string& id) const
    -> platform::Result<Action> {
  // OwnedID sets the owner through Ops::SetOwner and then the action id, giving both path keys in
  // one record.
  return this->template Call<typename Ops::GetAction>(
      compute(), OwnedID<typename Ops::GetAction>(owner_id, id));
}

template <class Ops>
platform::Status MachineClient<Ops>::DeleteAction(const std::string& owner_id,
                                                  const std::string& id) const {
  // This uses the same two path keys as GetAction, but goes through Do and returns only a Status.
  return this->template Do<typename Ops::DeleteAction>(
      compute(), OwnedID<typename Ops::DeleteAction>(owner_id, id));
}

template <class Ops>
auto MachineClient<Ops>::GetProfile(const std::string& name) const -> platform::Result<Profile> {
  typename Ops::GetProfile::Params params;
  // A profile is looked up by name alone and has no owning machine.
  params.SetName(name);
  return this->template Call<typename Ops::GetProfile>(compute(), params);
}

template <class Ops>
auto MachineClient<Ops>::ListInterfacesWithFilter(const std::string& owner_id,
                                                  const std::string& resource_group_id,
                                                  const std::string& tag) const
    -> platform::Result<api::models::NamedList<Interface>> {
  // The member pointer tells ListFiltered which list to move out of the answer. Its type must be
  // NamedList<Interface> so that T is deduced as Interface.
  return ListFiltered<typename Ops::ListInterfaces>(
      owner_id, resource_group_id, tag,
      &PayloadOf<typename Ops::ListInterfaces>::NetworkInterfaces);
}

template <class Ops>
auto MachineClient<Ops>::ListInterfaces(const std::string& owner_id) const
    -> platform::Result<api::models::NamedList<Interface>> {
  // Both filters are sent as empty strings, so this shares the filtered path.
  return ListInterfacesWithFilter(owner_id, "", "");
}

template <class Ops>
auto MachineClient<Ops>::GetInterface(const std::string& owner_id, const std::string& id) const
    -> platform::Result<Interface> {
  // The interface is addressed through OwnedID, by owner and interface id.
  return this->template Call<typename Ops::GetInterface>(
      compute(), OwnedID<typename Ops::GetInterface>(owner_id, id));
}

template <class Ops>
auto MachineClient<Ops>::AddInterface(const std::string& owner_id, const std::string& name,
                                      const std::string& subnet_id, int64_t port_speed,
                                      const std::string& primary_ipv4_address,
                                      const std::string& primary_ipv6_address,
                                      const std::vector<std::string>& secondary_addresses,
                                      const std::vector<std::string>& security_group_ids,
                                      const std::string& resource_group_id,
                                      const std::vector<std::string>& tags) const
    -> platform::Result<Interface> {
  // The body follows the same rules as the instance client. Name and port speed are always set,
  // and port_speed is 64-bit here.
  auto body = std::make_shared<BodyOf<typename Ops::AddInterface>>();
  body->Name = name;
  body->PortSpeed = port_speed;
  body->PrimaryIPV6Address = primary_ipv6_address;
  body->PrimaryIPV4Address = primary_ipv4_address;
  body->SecondaryAddresses = secondary_addresses;
  // Every id adds an element, and an empty id still adds one. For example, two ids give two `{id}`
  // entries.
  for (const auto& id : security_group_ids) body->SecurityGroups.emplace_back().emplace().ID = id;
  body->Subnet.emplace().ID = subnet_id;
  // The resource group is skipped when its id is empty. The subnet, set just above, is always
  // present.
  if (!resource_group_id.empty()) body->ResourceGroup.emplace().ID = resource_group_id;
  body->Tags = tags;
  return Send<typename Ops::AddInterface>(Owned<typename Ops::AddInterface>(owner_id),
                                          std::move(body));
}

template <class Ops>
platform::Status MachineClient<Ops>::DeleteInterface(const std::string& owner_id,
                                                     const std::string& id) const {
  // The interface is deleted through Do, so only a Status comes back.
  return this->template Do<typename Ops::DeleteInterface>(
      compute(), OwnedID<typename Ops::DeleteInterface>(owner_id, id));
}

template <class Ops>
auto MachineClient<Ops>::UpdateInterface(const std::string& owner_id, const std::string& id,
                                         const std::string& name, int64_t port_speed) const
    -> platform::Result<Interface> {
  // Name and port speed are both assigned, whatever their values.
  auto body = std::make_shared<BodyOf<typename Ops::UpdateInterface>>();
  body->Name = name;
  body->PortSpeed = port_speed;
  return Send<typename Ops::UpdateInterface>(OwnedID<typename Ops::UpdateInterface>(owner_id, id),
                                             std::move(body));
}

template <class Ops>
auto MachineClient<Ops>::ListInterfaceFloatingIPs(const std::string& owner_id,
                                                  const std::string& interface_id) const
    -> platform::Result<api::models::NamedList<FloatingIP>> {
  // The owner is set first and the interface id after it. The call goes through ListOf directly
  // because this list has no filters.
  auto params = Owned<typename Ops::ListFloatingIPs>(owner_id);
  params.SetNetworkInterfaceID(interface_id);
  return ListOf<typename Ops::ListFloatingIPs>(
      params, &PayloadOf<typename Ops::ListFloatingIPs>::FloatingIps);
}

template <class Ops>
auto MachineClient<Ops>::GetInterfaceFloatingIP(const std::string& owner_id,
                                                const std::string& interface_id,
                                                const std::string& address) const
    -> platform::Result<FloatingIP> {
  // OwnedAddress fills the owner, the interface id and the address in one parameter record.
  return this->template Call<typename Ops::GetFloatingIP>(
      compute(), OwnedAddress<typename Ops::GetFloatingIP>(owner_id, interface_id, address));
}

template <class Ops>
auto MachineClient<Ops>::AddInterfaceFloatingIP(const std::string& owner_id,
                                                const std::string& interface_id,
                                                const std::string& address) const
    -> platform::Result<FloatingIP> {
  // This goes through Call and not Send, because the bind request carries no body.
  return this->template Call<typename Ops::AddFloatingIP>(
      compute(), OwnedAddress<typename Ops::AddFloatingIP>(owner_id, interface_id, address));
}

template <class Ops>
platform::Status MachineClient<Ops>::RemoveInterfaceFloatingIP(const std::string& owner_id,
                                                               const std::string& interface_id,
                                                               const std::string& address) const {
  // Removing the address yields only a Status.
  return this->template Do<typename Ops::RemoveFloatingIP>(
      compute(), OwnedAddress<typename Ops::RemoveFloatingIP>(owner_id, interface_id, address));
}

template <class Ops>
auto MachineClient<Ops>::ListVolAttachmentsWithFilter(const std::string& owner_id,
                                                      const std::string& resource_group_id,
                                                      const std::string& tag) const
    -> platform::Result<api::models::NamedList<Attachment>> {
  // The member pointer selects VolumeAttachments from the answer. T is then deduced as Attachment.
  return ListFiltered<typename Ops::ListAttachments>(
      owner_id, resource_group_id, tag,
      &PayloadOf<typename Ops::ListAttachments>::VolumeAttachments);
}

template <class Ops>
auto MachineClient<Ops>::ListVolAttachments(const std::string& owner_id) const
    -> platform::Result<api::models::NamedList<Attachment>> {
  // The plain attachment list passes empty filters and reuses the filtered one.
  return ListVolAttachmentsWithFilter(owner_id, "", "");
}

template <class Ops>
auto MachineClient<Ops>::GetVolAttachment(const std::string& owner_id, const std::string& id) const
    -> platform::Result<Attachment> {
  // The attachment is addressed through OwnedID.
  return this->template Call<typename Ops::GetAttachment>(
      compute(), OwnedID<typename Ops::GetAttachment>(owner_id, id));
}

template <class Ops>
auto MachineClient<Ops>::AttachVolume(const std::string& owner_id, const std::string& volume_id,
                                      const std::string& name, const std::string& resource_group_id,
                                      const std::vector<std::string>& tags) const
    -> platform::Result<Attachment> {
  // The volume reference and the name are always set. The resource group is set only when its id
  // is not empty, and the tags are copied whole.
  auto body = std::make_shared<BodyOf<typename Ops::Attach>>();
  body->Name = name;
  body->Volume.emplace().ID = volume_id;
  if (!resource_group_id.empty()) body->ResourceGroup.emplace().ID = resource_group_id;
  body->Tags = tags;
  return Send<typename Ops::Attach>(Owned<typename Ops::Attach>(owner_id), std::move(body));
}

template <class Ops>
platform::Status MachineClient<Ops>::DeleteVolAttachment(const std::string& owner_id,
                                                         const std::string& id) const {
  // The attachment is deleted through Do, so only a Status comes back.
  return this->template Do<typename Ops::DeleteAttachment>(
      compute(), OwnedID<typename Ops::DeleteAttachment>(owner_id, id));
}

template <class Ops>
auto MachineClient<Ops>::UpdateVolAttachment(const std::string& owner_id, const std::string& id,
                                             const std::string& name) const
    -> platform::Result<Attachment> {
  // The patch body carries only the name, and it is assigned even when empty.
  auto body = std::make_shared<BodyOf<typename Ops::UpdateAttachment>>();
  body->Name = name;
  return Send<typename Ops::UpdateAttachment>(OwnedID<typename Ops::UpdateAttachment>(owner_id, id),
                                              std::move(body));
}

}  // namespace corvel::clientlib::clients::compute
