// Where a rule's --remote text goes.
#include "plugin/commands/network/security_groups.h"

#include <gtest/gtest.h>

namespace corvel::plugin::commands::network {
namespace {

// Forms are tried in order: empty, CIDR block, bare address, and anything else as a group ID. A
// prefix past 32 bits for IPv4 or 128 for IPv6, a missing or negative prefix, or an overflowing
// prefix all fall through to group ID.
TEST(ClassifyRemote, FirstMatchWins) {
  struct Case {
    std::string text;
    RemoteKind kind;
  };
  const Case cases[] = {
      {"", RemoteKind::kNone},
      {"10.0.0.0/8", RemoteKind::kCidrBlock},
      {"0.0.0.0/0", RemoteKind::kCidrBlock},
      {"fd00::/64", RemoteKind::kCidrBlock},
      {"10.0.0.5", RemoteKind::kAddress},
      {"fd00::5", RemoteKind::kAddress},
      {"10.0.0.0/33", RemoteKind::kGroupID},
      {"10.0.0.0/", RemoteKind::kGroupID},
      {"10.0.0.0/-1", RemoteKind::kGroupID},
      {"fd00::/129", RemoteKind::kGroupID},
      {"10.0.0.0/99999999999999999999", RemoteKind::kGroupID},
      {"10.0.0", RemoteKind::kGroupID},
      {"sg-2", RemoteKind::kGroupID},
      {"a/8", RemoteKind::kGroupID},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyRemote(c.text), c.kind) << c.text;
}

}  // namespace
}  // namespace corvel::plugin::commands::network
