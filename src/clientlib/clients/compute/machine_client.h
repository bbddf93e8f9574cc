// The calls that the instance client and the server client share: the same
// API shape on "/instances" and on "/servers" (one machine, its actions and
// profiles, its network interfaces with their floating IPs, its volume
// attachments). `Ops` names the operations of one of the two:
//
//   struct InstanceOperations {
//     using Get = cmp::ops::GetInstancesID;           // and Create, Update, Delete,
//     using CreateAction = ...;                       // GetAction, DeleteAction,
//     ...                                             // GetProfile, the interface,
//     static void SetOwner(auto& params, std::string id) {  // floating-IP and
//       params.SetInstanceID(std::move(id));          // attachment operations
//     }
//   };
//
// The templates are compiled once per family, in its client's source file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clientlib/clients/compute/compute_resource_client.h"

namespace corvel::clientlib::clients::compute {

// The record that operation `Op` answers with, and its body record.
template <class Op>
using PayloadOf = typename Op::Payload;
template <class Op>
using BodyOf = typename decltype(std::declval<typename Op::Params&>().Body)::element_type;

// The filters of a machine list (instances or servers), each set only when
// not empty.
template <class Params>
void SetMachineFilters(Params& params, const std::string& tag, const std::string& zone_name,
                       const std::string& vpc_id, const std::string& subnet_id,
                       const std::string& resource_group_id) {
  params.SetTag(Optional(tag));
  params.SetZoneName(Optional(zone_name));
  params.SetVpcID(Optional(vpc_id));
  params.SetNetworkInterfacesSubnetID(Optional(subnet_id));
  params.SetResourceGroupID(Optional(resource_group_id));
}

template <class Ops>
class MachineClient : public ComputeResourceClient {
 public:
  using ComputeResourceClient::ComputeResourceClient;

  using Machine = PayloadOf<typename Ops::Get>;
  using Action = PayloadOf<typename Ops::GetAction>;
  using Profile = PayloadOf<typename Ops::GetProfile>;
  using Interface = PayloadOf<typename Ops::GetInterface>;
  using FloatingIP = PayloadOf<typename Ops::GetFloatingIP>;
  using Attachment = PayloadOf<typename Ops::GetAttachment>;
  using CreateBody = BodyOf<typename Ops::Create>;

  // ---- The machine ---------------------------------------------------------

  platform::Result<Machine> Get(const std::string& id) const;
  // Sends `body` as it is.
  platform::Result<Machine> Create(CreateBody body) const;
  // A body holding only the name.
  platform::Result<Machine> CreateEasy(const std::string& name) const;
  // `name` and the profile's name each only when not empty (both empty: {}).
  platform::Result<Machine> Update(const std::string& id, const std::string& name,
                                   const std::string& profile_name) const;
  platform::Status Delete(const std::string& id) const;

  // ---- Actions and profiles ------------------------------------------------

  // A new action of `type` ("start", "stop", "reboot", "reset"), always sent.
  platform::Result<Action> CreateAction(const std::string& owner_id, const std::string& type) const;
  platform::Result<Action> GetAction(const std::string& owner_id, const std::string& id) const;
  platform::Status DeleteAction(const std::string& owner_id, const std::string& id) const;
  platform::Result<Profile> GetProfile(const std::string& name) const;

  // ---- Network interfaces --------------------------------------------------

  // Every interface of the machine in one answer (no limit, no start); each
  // filter only when not empty.
  platform::Result<api::models::NamedList<Interface>> ListInterfacesWithFilter(
      const std::string& owner_id, const std::string& resource_group_id,
      const std::string& tag) const;
  platform::Result<api::models::NamedList<Interface>> ListInterfaces(
      const std::string& owner_id) const;
  platform::Result<Interface> GetInterface(const std::string& owner_id,
                                           const std::string& id) const;
  // The body: name and port speed always (left out of the JSON when empty or
  // 0), the addresses when not empty, one `{id}` per security group id (an
  // empty id too), the subnet `{id}` always, the resource group when not
  // empty, the secondary addresses and tags when there are any.
  platform::Result<Interface> AddInterface(const std::string& owner_id, const std::string& name,
                                           const std::string& subnet_id, int64_t port_speed,
                                           const std::string& primary_ipv4_address,
                                           const std::string& primary_ipv6_address,
                                           const std::vector<std::string>& secondary_addresses,
                                           const std::vector<std::string>& security_group_ids,
                                           const std::string& resource_group_id,
                                           const std::vector<std::string>& tags) const;
  platform::Status DeleteInterface(const std::string& owner_id, const std::string& id) const;
  // `name` when not empty, `port_speed` when not 0.
  platform::Result<Interface> UpdateInterface(const std::string& owner_id, const std::string& id,
                                              const std::string& name, int64_t port_speed) const;

  // ---- Floating IPs of an interface ----------------------------------------

  // Every floating IP of the interface in one answer; never a tag.
  platform::Result<api::models::NamedList<FloatingIP>> ListInterfaceFloatingIPs(
      const std::string& owner_id, const std::string& interface_id) const;
  platform::Result<FloatingIP> GetInterfaceFloatingIP(const std::string& owner_id,
                                                      const std::string& interface_id,
                                                      const std::string& address) const;
  // Binds the address to the interface (no body) and gives it back.
  platform::Result<FloatingIP> AddInterfaceFloatingIP(const std::string& owner_id,
                                                      const std::string& interface_id,
                                                      const std::string& address) const;
  platform::Status RemoveInterfaceFloatingIP(const std::string& owner_id,
                                             const std::string& interface_id,
                                             const std::string& address) const;

  // ---- Volume attachments --------------------------------------------------

  // Every attachment of the machine in one answer (no limit, no start); each
  // filter only when not empty.
  platform::Result<api::models::NamedList<Attachment>> ListVolAttachmentsWithFilter(
      const std::string& owner_id, const std::string& resource_group_id,
      const std::string& tag) const;
  platform::Result<api::models::NamedList<Attachment>> ListVolAttachments(
      const std::string& owner_id) const;
  platform::Result<Attachment> GetVolAttachment(const std::string& owner_id,
                                                const std::string& id) const;
  // The body: `volume` `{id}` always, `name` and the resource group when not
  // empty, the tags when there are any.
  platform::Result<Attachment> AttachVolume(const std::string& owner_id,
                                            const std::string& volume_id, const std::string& name,
                                            const std::string& resource_group_id,
                                            const std::vector<std::string>& tags) const;
  platform::Status DeleteVolAttachment(const std::string& owner_id, const std::string& id) const;
  // `name` when not empty; an empty name sends {}.
  platform::Result<Attachment> UpdateVolAttachment(const std::string& owner_id,
                                                   const std::string& id,
                                                   const std::string& name) const;

 protected:
  // The parameter record of `Op` for a resource of the machine `owner_id`.
  template <class Op>
  static typename Op::Params Owned(const std::string& owner_id) {
    typename Op::Params params;
    Ops::SetOwner(params, owner_id);
    return params;
  }
  // The same for the resource `id` of the machine.
  template <class Op>
  static typename Op::Params OwnedID(const std::string& owner_id, const std::string& id) {
    auto params = Owned<Op>(owner_id);
    params.SetID(id);
    return params;
  }
  // The same for the floating IP `address` of the machine's interface.
  template <class Op>
  static typename Op::Params OwnedAddress(const std::string& owner_id,
                                          const std::string& interface_id,
                                          const std::string& address) {
    auto params = Owned<Op>(owner_id);
    params.SetNetworkInterfaceID(interface_id);
    params.SetAddress(address);
    return params;
  }
  // The list that the answer of `Op` holds under `items`.
  template <class Op, class T>
  platform::Result<api::models::NamedList<T>> ListOf(
      const typename Op::Params& params, api::models::NamedList<T> PayloadOf<Op>::*items) const {
    auto answer = this->template Call<Op>(compute(), params);
    if (!answer) return answer.error();
    return std::move((*answer).*items);
  }
  // The same for a list of the machine's resources, each filter only when
  // not empty.
  template <class Op, class T>
  platform::Result<api::models::NamedList<T>> ListFiltered(
      const std::string& owner_id, const std::string& resource_group_id, const std::string& tag,
      api::models::NamedList<T> PayloadOf<Op>::*items) const {
    auto params = Owned<Op>(owner_id);
    params.SetResourceGroupID(Optional(resource_group_id));
    params.SetTag(Optional(tag));
    return ListOf<Op>(params, items);
  }
  // Calls `Op` with `params` and `body`.
  template <class Op>
  platform::Result<PayloadOf<Op>> Send(typename Op::Params params,
                                       std::shared_ptr<BodyOf<Op>> body) const {
    params.SetBody(std::move(body));
    return this->template Call<Op>(compute(), params);
  }
};

}  // namespace corvel::clientlib::clients::compute
