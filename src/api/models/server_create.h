// The bodies that create a server and what hangs off one (a power action, a
// network interface, a volume attachment): twins of the instance bodies but
// for the server's flavor and the tables of its volumes and types.
#pragma once

#include <optional>
#include <string>

#include "api/models/instance_create.h"

namespace corvel::api::models {

// ---- The flavor ------------------------------------------------------------

// The members of a server's flavor as they are written.
struct FlavorChoice {
  std::string Crn;
  std::optional<std::string> Name;

  static constexpr auto kMembers =
      MemberList{Member("crn", &FlavorChoice::Crn),
                 Member("name", &FlavorChoice::Name, Pattern{kFlavorNamePattern})};
};

// The flavor of a new server. A flavor object read from JSON starts from the
// default name "u1.1x2", which its own keys then replace (a null name makes
// it absent); writing adds nothing.
struct PostServersParamsBodyFlavor : FlavorChoice {
  static constexpr std::string_view kDefaultName = "u1.1x2";

  static JsonValue ToJsonValue(const PostServersParamsBodyFlavor& flavor);
  static platform::Status FromJsonValue(const JsonValue& v, PostServersParamsBodyFlavor& out);
};

// ---- Volumes ---------------------------------------------------------------

using PostServersParamsBodyBootVolumeAttachmentVolume =
    AttachedVolume<kPostServersParamsBodyBootVolumeAttachmentVolumeBillingTerm,
                   kPostServersParamsBodyBootVolumeAttachmentVolumeIops,
                   kPostServersParamsBodyBootVolumeAttachmentVolumeType>;
CORVEL_ATTACHED_VOLUME_NAMES(PostServersParamsBodyBootVolumeAttachment)

using PostServersParamsBodyVolumeAttachmentsItemsVolume =
    AttachedVolume<kPostServersParamsBodyVolumeAttachmentsItemsVolumeBillingTerm,
                   kPostServersParamsBodyVolumeAttachmentsItemsVolumeIops,
                   kPostServersParamsBodyVolumeAttachmentsItemsVolumeType>;
CORVEL_ATTACHED_VOLUME_NAMES(PostServersParamsBodyVolumeAttachmentsItems)
using PostServersParamsBodyVolumeAttachments =
    NamedList<PostServersParamsBodyVolumeAttachmentsItems>;

// ---- The body --------------------------------------------------------------

CORVEL_MACHINE_CREATE_PART_NAMES(PostServersParamsBody)

// The body that creates a server.
using PostServersParamsBody =
    MachineCreateBody<PostServersParamsBodyFlavor, PostServersParamsBodyBootVolumeAttachmentVolume,
                      PostServersParamsBodyVolumeAttachmentsItemsVolume,
                      kPostServersParamsBodyType>;

// ---- What hangs off a server -----------------------------------------------

using PostServersServerIDActionsParamsBody = ActionBody<kPostServersServerIDActionsParamsBodyType>;

using PostServersServerIDNetworkInterfacesParamsBody = NetworkInterfaceBody;
CORVEL_INTERFACE_BODY_PART_NAMES(PostServersServerIDNetworkInterfacesParamsBody)

using PostServersServerIDVolumeAttachmentsParamsBodyResourceGroup = IDReference;
using PostServersServerIDVolumeAttachmentsParamsBodyVolume = CrnIDNameReference;
using PostServersServerIDVolumeAttachmentsParamsBody =
    PostInstancesInstanceIDVolumeAttachmentsParamsBody;

// The records of this file, compiled once, in server_create.cpp.
// clang-format off
#define CORVEL_SERVER_CREATE_RECORDS(X)                \
  X(FlavorChoice)                                      \
  X(PostServersParamsBodyFlavor)                       \
  X(PostServersParamsBodyBootVolumeAttachmentVolume)   \
  X(PostServersParamsBodyBootVolumeAttachment)         \
  X(PostServersParamsBodyVolumeAttachmentsItemsVolume) \
  X(PostServersParamsBodyVolumeAttachmentsItems)       \
  X(PostServersParamsBody)                             \
  X(PostServersServerIDActionsParamsBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_SERVER_CREATE_RECORDS(CORVEL_RECORD_EXTERN)
