// The allowed-values tables, decoded from their fixed JSON texts at start-up.
#include "api/models/allowed_values.h"

#include <iterator>

#include "platform/validation.h"

namespace corvel::api::models {
namespace {

// In table-number order; the build order is this order.
const platform::validation::TableLiteral kTableTexts[kAllowedValuesTableCount] = {
    {"[\"amd64\",\"powerpc\"]", 0},      // 0 FlavorCPU architecture
    {"[\"nvidia\"]", 0},                 // 1 FlavorGpu manufacturer
    {"[\"k40\",\"k80\"]", 0},            // 2 FlavorGpu model
    {"[\"pending\",\"available\"]", 0},  // 3 FloatingIP status
    {"[\"gt\",\"gc\"]", 0},              // 4 Generation
    {"[\"amd64\",\"powerpc\"]", 0},      // 5 Image architecture
    {"[\"raw\",\"qcow2\",\"vmdk\",\"vhdx\",\"vdi\",\"ova\",\"box\"]", 0},  // 6 Image format
    {"[\"pending\",\"available\",\"corrupt\"]", 0},                        // 7 Image status
    {"[\"public\",\"private\"]", 0},                                       // 8 Image visibility
    {"[\"stopped\",\"starting\",\"running\",\"pausing\",\"paused\",\"resuming\",\"stopping\","
     "\"restarting\"]",
     0},                                                        // 9 Instance status
    {"[\"virtual\"]", 0},                                       // 10 Instance type
    {"[\"pending\",\"running\",\"failed\",\"completed\"]", 0},  // 11 InstanceAction status
    {"[\"start\",\"stop\",\"reboot\",\"reset\"]", 0},           // 12 InstanceAction type
    {"[\"amd64\",\"powerpc\"]", 0},                             // 13 InstanceCPU architecture
    {"[\"nvidia\"]", 0},                                        // 14 InstanceGpu manufacturer
    {"[\"k40\",\"k80\"]", 0},                                   // 15 InstanceGpu model
    {"[\"available\",\"failed\",\"pending\"]", 0},      // 16 InstanceNetworkInterface status
    {"[\"primary\",\"secondary\"]", 0},                 // 17 InstanceNetworkInterface type
    {"[\"attaching\",\"attached\",\"detaching\"]", 0},  // 18 InstanceVolumeAttachment status
    {"[2048,4096]", 32},                                // 19 Key length
    {"[\"rsa\"]", 0},                                   // 20 Key type
    {"[\"allow\",\"deny\"]", 0},                        // 21 NetworkACLRule action
    {"[\"ingress\",\"egress\"]", 0},                    // 22 NetworkACLRule direction
    {"[\"ipv4\",\"ipv6\"]", 0},                         // 23 NetworkACLRule ip_version
    {"[\"allow\",\"deny\"]", 0},      // 24 PatchNetworkAclsNetworkACLIDRulesIDParamsBody action
    {"[\"ingress\",\"egress\"]", 0},  // 25 PatchNetworkAclsNetworkACLIDRulesIDParamsBody direction
    {"[1000,10000,100000]", 64},      // 26 PatchVolumesIDParamsBody iops
    {"[\"start\",\"stop\",\"reboot\",\"reset\"]",
     0},                   // 27 PostInstancesInstanceIDActionsParamsBody type
    {"[\"virtual\"]", 0},  // 28 PostInstancesParamsBody type
    {"[\"hourly\",\"monthly\"]",
     0},  // 29 PostInstancesParamsBodyBootVolumeAttachmentVolume billing_term
    {"[1000,10000,100000]", 64},  // 30 PostInstancesParamsBodyBootVolumeAttachmentVolume iops
    {"[\"boot\",\"data\"]", 0},   // 31 PostInstancesParamsBodyBootVolumeAttachmentVolume type
    {"[\"hourly\",\"monthly\"]",
     0},  // 32 PostInstancesParamsBodyVolumeAttachmentsItemsVolume billing_term
    {"[1000,10000,100000]", 64},      // 33 PostInstancesParamsBodyVolumeAttachmentsItemsVolume iops
    {"[\"boot\",\"data\"]", 0},       // 34 PostInstancesParamsBodyVolumeAttachmentsItemsVolume type
    {"[\"rsa\"]", 0},                 // 35 PostKeysParamsBody type
    {"[\"allow\",\"deny\"]", 0},      // 36 PostNetworkAclsNetworkACLIDRulesParamsBody action
    {"[\"ingress\",\"egress\"]", 0},  // 37 PostNetworkAclsNetworkACLIDRulesParamsBody direction
    {"[\"allow\",\"deny\"]", 0},      // 38 PostNetworkAclsParamsBodyRulesItems action
    {"[\"ingress\",\"egress\"]", 0},  // 39 PostNetworkAclsParamsBodyRulesItems direction
    {"[\"virtual\"]", 0},             // 40 PostServersParamsBody type
    {"[\"hourly\",\"monthly\"]",
     0},                          // 41 PostServersParamsBodyBootVolumeAttachmentVolume billing_term
    {"[1000,10000,100000]", 64},  // 42 PostServersParamsBodyBootVolumeAttachmentVolume iops
    {"[\"boot\",\"data\"]", 0},   // 43 PostServersParamsBodyBootVolumeAttachmentVolume type
    {"[\"hourly\",\"monthly\"]",
     0},  // 44 PostServersParamsBodyVolumeAttachmentsItemsVolume billing_term
    {"[1000,10000,100000]", 64},  // 45 PostServersParamsBodyVolumeAttachmentsItemsVolume iops
    {"[\"boot\",\"data\"]", 0},   // 46 PostServersParamsBodyVolumeAttachmentsItemsVolume type
    {"[\"start\",\"stop\",\"reboot\",\"reset\"]",
     0},                                            // 47 PostServersServerIDActionsParamsBody type
    {"[\"ipv4\",\"ipv6\",\"both\"]", 0},            // 48 PostSubnetsParamsBody ip_version
    {"[\"hourly\",\"monthly\"]", 0},                // 49 PostVolumesParamsBody billing_term
    {"[1000,10000,100000]", 64},                    // 50 PostVolumesParamsBody iops
    {"[\"boot\",\"data\"]", 0},                     // 51 PostVolumesParamsBody type
    {"[\"available\",\"failed\",\"pending\"]", 0},  // 52 PublicGateway status
    {"[\"available\",\"unavailable\"]", 0},         // 53 Region status
    {"[\"field\",\"parameter\",\"header\"]", 0},    // 54 QuarnerrorErrorsItemsTarget type
    {"[\"ingress\",\"egress\"]", 0},                // 55 SecurityGroupRule direction
    {"[\"ipv4\",\"ipv6\"]", 0},                     // 56 SecurityGroupRule ip_version
    {"[\"all\",\"icmp\",\"tcp\",\"udp\"]", 0},      // 57 SecurityGroupRule protocol
    {"[\"ingress\",\"egress\"]", 0},                // 58 SecurityGroupRuleTemplate direction
    {"[\"ipv4\",\"ipv6\"]", 0},                     // 59 SecurityGroupRuleTemplate ip_version
    {"[\"all\",\"icmp\",\"tcp\",\"udp\"]", 0},      // 60 SecurityGroupRuleTemplate protocol
    {"[\"stopped\",\"starting\",\"running\",\"pausing\",\"paused\",\"resuming\",\"stopping\","
     "\"restarting\"]",
     0},                                                        // 61 Server status
    {"[\"virtual\"]", 0},                                       // 62 Server type
    {"[\"pending\",\"running\",\"failed\",\"completed\"]", 0},  // 63 ServerAction status
    {"[\"start\",\"stop\",\"reboot\",\"reset\"]", 0},           // 64 ServerAction type
    {"[\"amd64\",\"powerpc\"]", 0},                             // 65 ServerCPU architecture
    {"[\"nvidia\"]", 0},                                        // 66 ServerGpu manufacturer
    {"[\"k40\",\"k80\"]", 0},                                   // 67 ServerGpu model
    {"[\"available\",\"failed\",\"pending\"]", 0},              // 68 ServerNetworkInterface status
    {"[\"primary\",\"secondary\"]", 0},                         // 69 ServerNetworkInterface type
    {"[\"attaching\",\"attached\",\"detaching\"]", 0},          // 70 ServerVolumeAttachment status
    {"[\"ipv4\",\"ipv6\",\"both\"]", 0},                        // 71 Subnet ip_version
    {"[\"pending\",\"available\"]", 0},                         // 72 Subnet status
    {"[\"hourly\",\"monthly\"]", 0},                            // 73 Volume billing_term
    {"[1000,10000,100000]", 64},                                // 74 Volume iops
    {"[\"pending\",\"available\",\"pending_deletion\"]", 0},    // 75 Volume status
    {"[\"boot\",\"data\"]", 0},                                 // 76 Volume type
    {"[\"pending\",\"complete\"]", 0},                          // 77 VolumeSnapshot status
    {"[\"available\",\"pending\"]", 0},                         // 78 Vpc status
    {"[\"available\",\"unavailable\",\"impaired\"]", 0},        // 79 Zone status
};

platform::validation::AllowedValueTables& Tables() {
  static platform::validation::AllowedValueTables tables(
      {std::begin(kTableTexts), std::end(kTableTexts)});
  return tables;
}

}  // namespace

platform::Status BuildAllowedValueTables() { return Tables().Build(); }

const std::vector<std::string>& TextValues(int table) { return Tables().Text(table); }

const std::vector<int64_t>& NumberValues(int table) { return Tables().Numbers(table); }

}  // namespace corvel::api::models
