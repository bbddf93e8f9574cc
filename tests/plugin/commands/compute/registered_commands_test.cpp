// Every registered command reaches a handler of its own: none answers that
// the service does not support it, but the two detach commands, whose
// handlers say so themselves.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "plugin/commands/in_process.h"

namespace corvel::plugin::commands {
namespace {

TEST(RegisteredCommands, EachReachesAHandlerOfItsOwn) {
  const std::set<std::string> detach = {"subnet-public-gateway-detach",
                                        "subnet-network-acl-detach"};
  const std::string unsupported = "Service does not support this function yet.";
  test::InProcessWorld w;
  // Every API call fails, so that no command goes far; confirmations are
  // answered no.
  w.api.SetDefault(test::FakeResponse::Json(404, R"({"errors":[{"code":"not_found"}]})"));
  size_t count = 0;
  for (const auto& command : metadata::Commands()) {
    ++count;
    auto r = w.Run({command.name, "x"}, std::string("n\n"));
    const bool said_unsupported = r.out.find(unsupported) != std::string::npos;
    EXPECT_EQ(said_unsupported, detach.contains(command.name)) << command.name << "\n" << r.out;
  }
  EXPECT_EQ(count, 88u);
}

}  // namespace
}  // namespace corvel::plugin::commands
