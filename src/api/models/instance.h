// Instance records: the instance with its processor, accelerator and zone
// parts, the page of the instance list and its tags.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/compute_common.h"

namespace corvel::api::models {

using InstanceCPU = ProcessorPart<kInstanceCPUArchitecture>;
using InstanceGpu = AcceleratorPart<kInstanceGpuManufacturer, kInstanceGpuModel>;
using InstanceZone = ZonePart;
using InstanceNetworkInterfaces = NamedList<NetworkInterfaceReference>;
using InstanceVolumeAttachments = NamedList<VolumeAttachmentReference>;

// One virtual machine of the API: an instance, or a server of the older
// server API. The two are twins but for their processor, accelerator and
// flavor parts and the tables of their status and type. The boot volume, the
// primary interface and the two reference lists are never validated through
// the machine.
template <class CPUPart, class GpuPart, class FlavorPart, int kStatus, int kType>
struct Machine {
  std::optional<VolumeAttachmentReference> BootVolumeAttachment;
  std::optional<CPUPart> CPU;
  DateTime CreatedAt;
  std::string Crn;
  std::optional<FlavorPart> Flavor;
  models::Generation Generation;
  std::optional<GpuPart> Gpu;
  std::string Href;
  std::string ID;
  std::optional<ResourceReference> Image;
  int64_t Memory = 0;  // MiB
  std::string Name;
  NamedList<NetworkInterfaceReference> NetworkInterfaces;
  std::optional<NetworkInterfaceReference> PrimaryNetworkInterface;
  std::optional<ResourceReference> Profile;
  std::optional<ResourceReference> ResourceGroup;
  std::string Status;
  std::vector<std::string> Tags;
  std::string Type;
  NamedList<VolumeAttachmentReference> VolumeAttachments;
  std::optional<ResourceReference> Vpc;
  std::optional<ZonePart> Zone;

  static constexpr auto kMembers = MemberList{
      Member("boot_volume_attachment", &Machine::BootVolumeAttachment, NotValidated{}),
      Member("cpu", &Machine::CPU),
      Member("created_at", &Machine::CreatedAt),
      Member("crn", &Machine::Crn),
      Member("flavor", &Machine::Flavor),
      Member("generation", &Machine::Generation),
      Member("gpu", &Machine::Gpu),
      Member("href", &Machine::Href, Pattern{kUrlPattern}),
      Member("id", &Machine::ID),
      Member("image", &Machine::Image),
      Member("memory", &Machine::Memory, Minimum{512}, Maximum{524288}, MultipleOf{256}),
      Member("name", &Machine::Name, Pattern{kNamePattern}),
      Member("network_interfaces", &Machine::NetworkInterfaces),
      Member("primary_network_interface", &Machine::PrimaryNetworkInterface, NotValidated{}),
      Member("profile", &Machine::Profile),
      Member("resource_group", &Machine::ResourceGroup),
      Member("status", &Machine::Status, OneOf{kStatus}),
      Member("tags", &Machine::Tags),
      Member("type", &Machine::Type, OneOf{kType}),
      Member("volume_attachments", &Machine::VolumeAttachments),
      Member("vpc", &Machine::Vpc),
      Member("zone", &Machine::Zone)};
};

using Instance =
    Machine<InstanceCPU, InstanceGpu, ResourceReference, kInstanceStatus, kInstanceType>;

using GetInstancesOKBodyFirst = PageFirst;
using GetInstancesOKBodyInstances = NamedList<Instance>;
using GetInstancesOKBodyServers = NamedList<Instance>;

// One page of the instance list. The instances come under `instances` or, when
// that key is missing or null, under `servers`; a present, empty `instances`
// list stays apart from an absent one (NamedList::IsNull).
struct GetInstancesOKBody : PageLinks {
  GetInstancesOKBodyInstances Instances;
  GetInstancesOKBodyServers Servers;

  static constexpr auto kMembers =
      MemberList{kPageFirst, Member("instances", &GetInstancesOKBody::Instances), kPageLimit,
                 kPageNext,  Member("servers", &GetInstancesOKBody::Servers),     kPageTotalCount};
};

using GetInstancesIDTagsOKBody = TagsBody;

// The records of this file, compiled once, in instance.cpp.
// clang-format off
#define CORVEL_INSTANCE_RECORDS(X) \
  X(InstanceCPU)                   \
  X(InstanceGpu)                   \
  X(Instance)                      \
  X(GetInstancesOKBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_INSTANCE_RECORDS(CORVEL_RECORD_EXTERN)
