// The metadata answer of the built program, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/home.h"
#include "support/process.h"

namespace corvel {
namespace {

// Reads the expected output in binary mode so the comparison is byte for byte; a missing file
// records a failure but still returns an empty string, so the test goes on and fails at the
// comparison.
std::string Golden(const std::string& name) {
  std::ifstream in(std::string(CORVEL_SOURCE_DIR) + "/tests/e2e/golden/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The home's own environment comes first and the test's extra pairs are appended after it, so each
// run sees that home plus what the test adds.
test::RunResult RunIn(const test::TestHome& home, std::vector<std::string> args,
                      std::vector<std::pair<std::string, std::string>> env = {}) {
  test::RunOptions o;
  o.args = std::move(args);
  o.env = home.Env();
  for (auto& kv : env) o.env.push_back(std::move(kv));
  return test::RunCorvel(o);
}

TEST(SendMetadata, AnswersTheWholeRecordByteForByte) {
  test::TestHome home;
  auto r = RunIn(home, {"SendMetadata"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Golden("send_metadata.json"));
  EXPECT_EQ(r.err, "");
}

TEST(SendMetadata, SameAnswerWhateverTheLocale) {
  test::TestHome home;
  home.WriteConfig({{"Locale", "de_DE"}});
  const std::string want = Golden("send_metadata.json");
  auto r = RunIn(home, {"SendMetadata"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, want);

  // A second, fresh home keeps the German locale in the first config from reaching this run, so
  // only LANG differs.
  test::TestHome other;
  auto r2 = RunIn(other, {"SendMetadata"}, {{"LANG", "ja_JP.UTF-8"}});
  ASSERT_EQ(r2.exit_code, 0) << r2.Describe();
  EXPECT_EQ(r2.out, want);
}

TEST(SendMetadata, EmptyHomeGetsTheDefaultHostConfiguration) {
  test::TestHome home;
  // The home starts without a config, so the check after the run shows the command itself wrote
  // it.
  ASSERT_FALSE(home.ConfigExists());
  auto r = RunIn(home, {"SendMetadata"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  ASSERT_TRUE(home.ConfigExists());
  // Read by the translation set-up: a JSON object with a (empty) locale.
  auto doc = home.ReadConfig();
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc.contains("Locale"));
}

TEST(SendMetadata, UndecodableHostConfigurationIsLeftUntouched) {
  test::TestHome home;
  home.WriteConfigText("{broken");
  auto r = RunIn(home, {"SendMetadata"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Golden("send_metadata.json"));
  // Compared as raw text, so any rewrite of the broken file would show.
  EXPECT_EQ(home.ReadConfigText(), "{broken");
}

}  // namespace
}  // namespace corvel
