// The allowed-values tables of the records' enumerated members, built once at
// start-up in their fixed order and read only by the enumeration checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace corvel::api::models {

// Table numbers, in build order: k<Record><Member>.
enum AllowedValuesTable : int {
  kFlavorCPUArchitecture = 0,
  kFlavorGpuManufacturer,
  kFlavorGpuModel,
  kFloatingIPStatus,
  kGenerationValues,
  kImageArchitecture,
  kImageFormat,
  kImageStatus,
  kImageVisibility,
  kInstanceStatus,
  kInstanceType,  // 10
  kInstanceActionStatus,
  kInstanceActionType,
  kInstanceCPUArchitecture,
  kInstanceGpuManufacturer,
  kInstanceGpuModel,
  kInstanceNetworkInterfaceStatus,
  kInstanceNetworkInterfaceType,
  kInstanceVolumeAttachmentStatus,
  kKeyLength,
  kKeyType,  // 20
  kNetworkACLRuleAction,
  kNetworkACLRuleDirection,
  kNetworkACLRuleIPVersion,
  kPatchNetworkAclsNetworkACLIDRulesIDParamsBodyAction,
  kPatchNetworkAclsNetworkACLIDRulesIDParamsBodyDirection,
  kPatchVolumesIDParamsBodyIops,
  kPostInstancesInstanceIDActionsParamsBodyType,
  kPostInstancesParamsBodyType,
  kPostInstancesParamsBodyBootVolumeAttachmentVolumeBillingTerm,
  kPostInstancesParamsBodyBootVolumeAttachmentVolumeIops,  // 30
  kPostInstancesParamsBodyBootVolumeAttachmentVolumeType,
  kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeBillingTerm,
  kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeIops,
  kPostInstancesParamsBodyVolumeAttachmentsItemsVolumeType,
  kPostKeysParamsBodyType,
  kPostNetworkAclsNetworkACLIDRulesParamsBodyAction,
  kPostNetworkAclsNetworkACLIDRulesParamsBodyDirection,
  kPostNetworkAclsParamsBodyRulesItemsAction,
  kPostNetworkAclsParamsBodyRulesItemsDirection,
  kPostServersParamsBodyType,  // 40
  kPostServersParamsBodyBootVolumeAttachmentVolumeBillingTerm,
  kPostServersParamsBodyBootVolumeAttachmentVolumeIops,
  kPostServersParamsBodyBootVolumeAttachmentVolumeType,
  kPostServersParamsBodyVolumeAttachmentsItemsVolumeBillingTerm,
  kPostServersParamsBodyVolumeAttachmentsItemsVolumeIops,
  kPostServersParamsBodyVolumeAttachmentsItemsVolumeType,
  kPostServersServerIDActionsParamsBodyType,
  kPostSubnetsParamsBodyIPVersion,
  kPostVolumesParamsBodyBillingTerm,
  kPostVolumesParamsBodyIops,  // 50
  kPostVolumesParamsBodyType,
  kPublicGatewayStatus,
  kRegionStatus,
  kQuarnerrorErrorsItemsTargetType,
  kSecurityGroupRuleDirection,
  kSecurityGroupRuleIPVersion,
  kSecurityGroupRuleProtocol,
  kSecurityGroupRuleTemplateDirection,
  kSecurityGroupRuleTemplateIPVersion,
  kSecurityGroupRuleTemplateProtocol,  // 60
  kServerStatus,
  kServerType,
  kServerActionStatus,
  kServerActionType,
  kServerCPUArchitecture,
  kServerGpuManufacturer,
  kServerGpuModel,
  kServerNetworkInterfaceStatus,
  kServerNetworkInterfaceType,
  kServerVolumeAttachmentStatus,  // 70
  kSubnetIPVersion,
  kSubnetStatus,
  kVolumeBillingTerm,
  kVolumeIops,
  kVolumeStatus,
  kVolumeType,
  kVolumeSnapshotStatus,
  kVpcStatus,
  kZoneStatus,
  kAllowedValuesTableCount  // 80
};

// Builds all tables, in number order, from their fixed JSON texts. Runs once;
// later calls give the first call's result. A text that does not decode gives
// its decoding error (the caller stops the program with status 2).
platform::Status BuildAllowedValueTables();

// The values of a text table (the Generation table included), in order.
// Builds the tables on first use. Empty for a number table.
const std::vector<std::string>& TextValues(int table);
// The values of a number table (32- and 64-bit tables alike), in order.
// Empty for a text table.
const std::vector<int64_t>& NumberValues(int table);

}  // namespace corvel::api::models
