// The start routine and the plug-in records.
#include "sdk/plugin/start.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "sdk/halvex/version.h"
#include "support/temp_dir.h"

namespace corvel::sdk::plugin {
namespace {

// The stub counts its GetMetadata calls and records each argument list that Run receives, so the
// tests can tell which road Start took.
class StubPlugin : public Plugin {
 public:
  PluginMetadata GetMetadata() override {
    ++metadata_calls;
    PluginMetadata m;
    m.Name = "corvel";
    m.Version = {0, 1, 3};
    m.MinCliVersion = {0, 6, 4};
    m.Namespaces = std::vector<Namespace>{{"cv", "Plug-in for <x> & y"}};
    // The fields run in the order namespace, name, alias, description, usage, flags, hidden, as
    // kAnswer shows. An empty flag vector is written as [] and std::nullopt as null.
    Command with_empty_flags{"cv", "vpc", "", "d", "hx cv vpc <ID>", std::vector<Flag>{}, false};
    Command without_flags{"cv", "a", "b", "", "", std::nullopt, true};
    Command with_flag{"cv",       "x", "",
                      "\xC3\xA9", "",  std::vector<Flag>{{"force, f", "Force", false, false}},
                      false};
    m.Commands = std::vector<Command>{with_empty_flags, without_flags, with_flag};
    // The stub sets 9.9.9, yet the answer carries 0.2.0. The start routine replaces this field
    // with the current SDK version.
    m.SDKVersion = {9, 9, 9};
    return m;
  }
  int Run(PluginContext&, const std::vector<std::string>& args) override {
    run_args.push_back(args);
    return 0;
  }

  int metadata_calls = 0;
  std::vector<std::vector<std::string>> run_args;
};

// The answer to the host, written from the record's JSON form: compact, field
// order, <, > and & escaped, UTF-8 kept, no line feed at the end.
constexpr char kAnswer[] =
    R"({"Name":"corvel","Version":{"Major":0,"Minor":1,"Build":3},"MinCliVersion":{"Major":0,"Minor":6,"Build":4},)"
    R"("Namespaces":[{"Name":"cv","Description":"Plug-in for \u003cx\u003e \u0026 y"}],)"
    R"("Commands":[{"Namespace":"cv","Name":"vpc","Alias":"","Description":"d","Usage":"hx cv vpc \u003cID\u003e","Flags":[],"Hidden":false},)"
    R"({"Namespace":"cv","Name":"a","Alias":"b","Description":"","Usage":"","Flags":null,"Hidden":true},)"
    "{\"Namespace\":\"cv\",\"Name\":\"x\",\"Alias\":\"\",\"Description\":\"\xC3\xA9\",\"Usage\":"
    "\"\","
    R"("Flags":[{"Name":"force, f","Description":"Force","HasValue":false,"Hidden":false}],"Hidden":false}],)"
    R"("SDKVersion":{"Major":0,"Minor":2,"Build":0}})";

// Points the host folders at a temporary home while the command road runs.
class StartTest : public ::testing::Test {
 protected:
  // The previous HALVEX_HOME is saved, and the variable is pointed at the temporary home. TearDown
  // then restores it, or unsets it if it was absent.
  void SetUp() override {
    const char* old = std::getenv("HALVEX_HOME");
    if (old != nullptr) old_home_ = old;
    ::setenv("HALVEX_HOME", home_.path().c_str(), 1);
  }
  void TearDown() override {
    if (old_home_) {
      ::setenv("HALVEX_HOME", old_home_->c_str(), 1);
    } else {
      ::unsetenv("HALVEX_HOME");
    }
  }
  // The number of write calls is counted so the test can check that the answer arrives in one
  // write.
  StartIO Capture() {
    return StartIO{[this](std::string_view bytes) {
      out_ += bytes;
      ++writes_;
    }};
  }

  test::TempDir home_;
  std::optional<std::string> old_home_;
  std::string out_;
  int writes_ = 0;
};

// The metadata road makes one write and one GetMetadata call. It never calls Run and creates no
// .halvex folder.
TEST_F(StartTest, SendMetadataWritesTheRecordAsOneCompactObject) {
  StubPlugin plugin;
  EXPECT_EQ(StartWithArgs(plugin, {"SendMetadata"}, Capture()), 0);
  EXPECT_EQ(out_, kAnswer);
  EXPECT_EQ(writes_, 1);
  EXPECT_EQ(plugin.metadata_calls, 1);
  EXPECT_TRUE(plugin.run_args.empty());
  EXPECT_FALSE(home_.Exists(".halvex")) << "no context is built on the metadata road";
}

// Only the exact single argument "SendMetadata" takes the metadata road. An extra argument, a
// different case, an empty list or a leading space all go to Run. GetMetadata is still called
// once, and the output stays empty.
TEST_F(StartTest, AnythingElseTakesTheCommandRoad) {
  const std::vector<std::vector<std::string>> cases = {
      {"SendMetadata", "extra"}, {"sendmetadata"}, {}, {" SendMetadata"}, {"vpcs", "--json"}};
  for (const auto& args : cases) {
    StubPlugin plugin;
    out_.clear();
    EXPECT_EQ(StartWithArgs(plugin, args, Capture()), 0);
    EXPECT_EQ(out_, "") << "no metadata answer for " << ::testing::PrintToString(args);
    EXPECT_EQ(plugin.metadata_calls, 1);
    EXPECT_EQ(plugin.run_args, std::vector<std::vector<std::string>>{args})
        << "Run gets the arguments unchanged";
  }
}

TEST_F(StartTest, StartIgnoresBrokenPipes) {
  StubPlugin plugin;
  const char* argv[] = {"corvel", "vpcs"};
  // SIGPIPE is reset to its default first, so the ignored setting found afterwards must come from
  // Start.
  std::signal(SIGPIPE, SIG_DFL);
  Start(plugin, 2, argv);
  struct sigaction now {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

TEST(PluginRecordsTest, NamesAndVersions) {
  // FullNames joins namespace and name with a space and adds a second entry when there is an
  // alias. With an empty namespace, FullName is the bare name.
  Command plain{"cv", "vpcs", "", "", "", std::nullopt, false};
  EXPECT_EQ(plain.FullNames(), std::vector<std::string>{"cv vpcs"});
  Command aliased{"cv", "instances", "ins", "", "", std::nullopt, false};
  EXPECT_EQ(aliased.FullNames(), (std::vector<std::string>{"cv instances", "cv ins"}));
  EXPECT_EQ((Command{"", "top", "", "", "", std::nullopt, false}).FullName(), "top");

  // ParentName drops the part after the last space. "a b c" gives "a b", a name with no space
  // gives "", and "a " gives "a".
  const std::pair<const char*, const char*> parents[] = {
      {"a b c", "a b"}, {"abc", ""}, {"a ", "a"}};
  for (const auto& [name, want] : parents)
    EXPECT_EQ((Namespace{name, ""}).ParentName(), want) << name;

  EXPECT_EQ((VersionType{0, 0, 0}).String(), "0.0.0");
  EXPECT_EQ((VersionType{1, 22, 3}).String(), "1.22.3");
  // The halvex VersionType prints 0.0.0 as an empty string, while the plugin VersionType prints
  // "0.0.0".
  EXPECT_EQ((halvex::VersionType{0, 0, 0}).String(), "");
  EXPECT_EQ(halvex::CurrentSDKVersion.String(), "0.2.0");
  EXPECT_EQ(CurrentSDKVersion(), (VersionType{0, 2, 0}));
}

}  // namespace
}  // namespace corvel::sdk::plugin
