// The allowed-values tables: all eighty built, in order, with their values.
#include "api/models/allowed_values.h"

#include <gtest/gtest.h>

namespace corvel::api::models {
namespace {

using Texts = std::vector<std::string>;
using Numbers = std::vector<int64_t>;

// BuildAllowedValueTables must succeed before TextValues or NumberValues are read. Each of the 80
// tables then holds texts or numbers, never both and never neither; the loop checks this by
// requiring exactly one of the two lists to be empty.
TEST(AllowedValues, AllTablesBuildAndHoldTheirValuesInOrder) {
  ASSERT_TRUE(BuildAllowedValueTables().ok());
  EXPECT_EQ(kAllowedValuesTableCount, 80);
  for (int i = 0; i < kAllowedValuesTableCount; ++i) {
    EXPECT_NE(TextValues(i).empty(), NumberValues(i).empty()) << "table " << i;
  }
  EXPECT_EQ(TextValues(kFlavorCPUArchitecture), (Texts{"amd64", "powerpc"}));
  EXPECT_EQ(TextValues(4), (Texts{"gt", "gc"}));
  EXPECT_EQ(TextValues(kImageFormat), (Texts{"raw", "qcow2", "vmdk", "vhdx", "vdi", "ova", "box"}));
  EXPECT_EQ(TextValues(kInstanceStatus), (Texts{"stopped", "starting", "running", "pausing",
                                                "paused", "resuming", "stopping", "restarting"}));
  EXPECT_EQ(NumberValues(19), (Numbers{2048, 4096}));
  // Seven tables share the same three numbers, so one loop checks them all, and a failure names
  // the table index.
  for (int iops : {26, 30, 33, 42, 45, 50, 74}) {
    EXPECT_EQ(NumberValues(iops), (Numbers{1000, 10000, 100000})) << "table " << iops;
  }
  EXPECT_EQ(TextValues(kPostSubnetsParamsBodyIPVersion), (Texts{"ipv4", "ipv6", "both"}));
  EXPECT_EQ(TextValues(kPublicGatewayStatus), (Texts{"available", "failed", "pending"}));
  EXPECT_EQ(TextValues(53), (Texts{"available", "unavailable"}));
  EXPECT_EQ(TextValues(54), (Texts{"field", "parameter", "header"}));
  EXPECT_EQ(TextValues(kSecurityGroupRuleTemplateProtocol), (Texts{"all", "icmp", "tcp", "udp"}));
  EXPECT_EQ(TextValues(kVolumeStatus), (Texts{"pending", "available", "pending_deletion"}));
  EXPECT_EQ(TextValues(kZoneStatus), (Texts{"available", "unavailable", "impaired"}));
  // Index 80 is one past the last table and -1 is below the first; both give an empty list rather
  // than a failure.
  EXPECT_TRUE(TextValues(80).empty());
  EXPECT_TRUE(NumberValues(-1).empty());
}

}  // namespace
}  // namespace corvel::api::models
