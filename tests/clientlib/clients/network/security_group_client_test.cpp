// The security group client's argument checks, which fail before any request.
#include "clientlib/clients/network/security_group_client.h"

#include <gtest/gtest.h>

namespace corvel::clientlib::clients::network {
namespace {

// A session towards a port that nothing serves: a request would fail with a
// connection error, never with the argument errors checked here.
SecurityGroupClient Unreachable() {
  return SecurityGroupClient(session::New("tok", "127.0.0.1:9", false));
}

TEST(SecurityGroupClient, ArgumentErrorsComeBeforeAnyRequest) {
  struct Case {
    RuleFields rule;
    std::string error;
  };
  auto fields = [](std::string protocol, std::string address, std::string cidr, std::string group) {
    RuleFields f;
    f.direction = "ingress";
    f.protocol = std::move(protocol);
    f.remote_address = std::move(address);
    f.remote_cidr_block = std::move(cidr);
    f.remote_group_id = std::move(group);
    return f;
  };
  const Case cases[] = {
      {fields("tcp", "10.0.0.5", "", "sg-2"), "only one remote field is allowed"},
      {fields("tcp", "10.0.0.5", "10.0.0.0/8", ""), "only one remote field is allowed"},
      {fields("tcp", "", "10.0.0.0/8", "sg-2"), "only one remote field is allowed"},
      // The remote check runs first.
      {fields("gre", "", "10.0.0.0/8", "sg-2"), "only one remote field is allowed"},
      // Compared exactly: the handler lower-cases first.
      {fields("TCP", "", "", ""), "Unknown protocol TCP"},
      {fields("", "", "", ""), "Unknown protocol "},
  };
  auto client = Unreachable();
  for (const auto& c : cases) {
    auto added = client.AddRule("sg-1", c.rule);
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().message, c.error);
  }
  auto changed = client.UpdateRule("sg-1", "r-1", fields("", "10.0.0.5", "", "sg-2"));
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(changed.error().message, "only one remote field is allowed");
}

}  // namespace
}  // namespace corvel::clientlib::clients::network
