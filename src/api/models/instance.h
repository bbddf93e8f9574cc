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

// One virtual server instance. The boot volume, the primary interface and the
// two reference lists are never validated through the instance.
struct Instance {
  std::optional<VolumeAttachmentReference> BootVolumeAttachment;
  std::optional<InstanceCPU> CPU;
  DateTime CreatedAt;
  std::string Crn;
  std::optional<ResourceReference> Flavor;
  models::Generation Generation;
  std::optional<InstanceGpu> Gpu;
  std::string Href;
  std::string ID;
  std::optional<ResourceReference> Image;
  int64_t Memory = 0;  // MiB
  std::string Name;
  InstanceNetworkInterfaces NetworkInterfaces;
  std::optional<NetworkInterfaceReference> PrimaryNetworkInterface;
  std::optional<ResourceReference> Profile;
  std::optional<ResourceReference> ResourceGroup;
  std::string Status;
  std::vector<std::string> Tags;
  std::string Type;
  InstanceVolumeAttachments VolumeAttachments;
  std::optional<ResourceReference> Vpc;
  std::optional<InstanceZone> Zone;

  static constexpr auto kMembers = MemberList{
      Member("boot_volume_attachment", &Instance::BootVolumeAttachment, NotValidated{}),
      Member("cpu", &Instance::CPU),
      Member("created_at", &Instance::CreatedAt),
      Member("crn", &Instance::Crn),
      Member("flavor", &Instance::Flavor),
      Member("generation", &Instance::Generation),
      Member("gpu", &Instance::Gpu),
      Member("href", &Instance::Href, Pattern{kUrlPattern}),
      Member("id", &Instance::ID),
      Member("image", &Instance::Image),
      Member("memory", &Instance::Memory, Minimum{512}, Maximum{524288}, MultipleOf{256}),
      Member("name", &Instance::Name, Pattern{kNamePattern}),
      Member("network_interfaces", &Instance::NetworkInterfaces),
      Member("primary_network_interface", &Instance::PrimaryNetworkInterface, NotValidated{}),
      Member("profile", &Instance::Profile),
      Member("resource_group", &Instance::ResourceGroup),
      Member("status", &Instance::Status, OneOf{kInstanceStatus}),
      Member("tags", &Instance::Tags),
      Member("type", &Instance::Type, OneOf{kInstanceType}),
      Member("volume_attachments", &Instance::VolumeAttachments),
      Member("vpc", &Instance::Vpc),
      Member("zone", &Instance::Zone)};
};

using GetInstancesOKBodyFirst = PageFirst;
using GetInstancesOKBodyInstances = NamedList<Instance>;
using GetInstancesOKBodyServers = NamedList<Instance>;

// One page of the instance list. The instances come under `instances` or, when
// that key is missing or null, under `servers`; a present, empty `instances`
// list stays apart from an absent one.
struct GetInstancesOKBody : PageLinks {
  MaybeList<Instance> Instances;
  MaybeList<Instance> Servers;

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
CORVEL_INSTANCE_RECORDS(CORVEL_RECORD_EXTERN)

}  // namespace corvel::api::models
