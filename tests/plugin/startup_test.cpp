// The start-up builds: every allowed-value table is built before the entry
// runs, and a table that cannot be built stops the program with status 2.
#include "plugin/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/models/allowed_values.h"
#include "models/allowed_values.h"
#include "platform/validation.h"

namespace corvel::plugin {
namespace {

// What a start-up writes to its error stream.
class ErrorStream {
 public:
  ErrorStream() : file(open_memstream(&data_, &size_)) {}
  ~ErrorStream() {
    if (file != nullptr) std::fclose(file);
    std::free(data_);
  }
  std::string Text() {
    std::fflush(file);
    return std::string(data_, size_);
  }
  std::FILE* const file;

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

TEST(StartUp, BuildsTheTablesOfTheApiRecordsAndOfTheRegionsClient) {
  const auto builds = StartUpBuilds();
  EXPECT_EQ(std::vector<StartUpBuild>(builds.begin(), builds.end()),
            (std::vector<StartUpBuild>{&api::models::BuildAllowedValueTables,
                                       &client::models::BuildAllowedValueTables}));
  ErrorStream err;
  EXPECT_EQ(StartUp(builds, err.file), 0);
  EXPECT_EQ(err.Text(), "");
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
  const platform::validation::TableLiteral bad[] = {
      {"[\"gt\",\"gc\"", 0},                          // not JSON
      {"{\"gt\":1}", 0},                              // not a list
      {"[\"gt\",7]", 0},                              // a number in a text table
      {"[2048,\"4096\"]", 32}, {"[4294967296]", 32},  // beyond 32 bits
  };
  for (const auto& literal : bad) {
    platform::validation::AllowedValueTables one({{"[\"ok\"]", 0}, literal});
    tables = &one;
    ErrorStream err;
    EXPECT_EQ(StartUp(builds, err.file), 2) << literal.json;
    const auto why = one.Build();
    ASSERT_FALSE(why.ok()) << literal.json;
    EXPECT_FALSE(why.error().message.empty());
    EXPECT_EQ(err.Text(), why.error().message + "\n");
  }
  EXPECT_EQ(builds_after, 0);
}

}  // namespace
}  // namespace corvel::plugin
