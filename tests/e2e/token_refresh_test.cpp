// The built program's command road over a host configuration that does not decode.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace corvel {
namespace {

TEST(CommandRoad, UndecodableHostConfigurationStopsWithStatusTwoAndKeepsTheFile) {
  const std::string broken_docs[] = {"{\"Locale\": ", "not json at all", "[1,2]"};
  for (const auto& broken : broken_docs) {
    test::TestHome home;
    home.WriteConfigText(broken);
    test::RunOptions o;
    o.args = {"vpcs"};
    o.env = home.Env();
    auto r = test::RunCorvel(o);
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    EXPECT_EQ(r.err.rfind("configuration error: ", 0), 0u) << r.Describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(home.ReadConfigText(), broken);
    EXPECT_EQ(home.dir().Mode(".halvex/config.json"), 0600);
  }
}

}  // namespace
}  // namespace corvel
