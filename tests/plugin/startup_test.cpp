// The start-up builds: every allowed-value table is built before any command
// runs, and a table that cannot be built stops the program with status 2.
#include "plugin/startup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "api/models/allowed_values.h"
#include "models/allowed_values.h"
#include "platform/validation.h"

namespace corvel::plugin {
namespace {

TEST(StartUp, BuildsTheTablesOfTheApiRecordsAndOfTheRegionsClient) {
  const auto builds = StartUpBuilds();
  EXPECT_EQ(std::vector<StartUpBuild>(builds.begin(), builds.end()),
            (std::vector<StartUpBuild>{&api::models::BuildAllowedValueTables,
                                       &client::models::BuildAllowedValueTables}));
  std::ostringstream err;
  EXPECT_EQ(StartUp(builds, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(client::models::TextValues(client::models::kZoneStatus),
            (std::vector<std::string>{"available", "unavailable", "impaired"}));
  EXPECT_EQ(api::models::TextValues(api::models::kZoneStatus),
            (std::vector<std::string>{"available", "unavailable", "impaired"}));
}

// The regions client's tables were built on first read, and a literal that
// did not decode left its table empty without a word.
TEST(StartUp, ALiteralThatDoesNotDecodeStopsTheProgramWithStatusTwo) {
  static platform::validation::AllowedValueTables* tables = nullptr;
  static int builds_after = 0;
  const StartUpBuild builds[] = {
      [] { return platform::Status(); },
      [] { return tables->Build(); },
      [] {
        ++builds_after;
        return platform::Status();
      },
  };
  // Not JSON, not a list, a number in a text table, a text in a number
  // table, a number beyond 32 bits.
  const platform::validation::TableLiteral bad[] = {
      {"[\"gt\",\"gc\"", 0},   {"{\"gt\":1}", 0},    {"[\"gt\",7]", 0},
      {"[2048,\"4096\"]", 32}, {"[4294967296]", 32},
  };
  for (const auto& literal : bad) {
    platform::validation::AllowedValueTables one({{"[\"ok\"]", 0}, literal});
    tables = &one;
    std::ostringstream err;
    EXPECT_EQ(StartUp(builds, err), 2) << literal.json;
    const auto why = one.Build();
    ASSERT_FALSE(why.ok()) << literal.json;
    EXPECT_FALSE(why.error().message.empty());
    EXPECT_EQ(err.str(), why.error().message + "\n");
  }
  EXPECT_EQ(builds_after, 0);
}

}  // namespace
}  // namespace corvel::plugin
