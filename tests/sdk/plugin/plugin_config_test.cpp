// The plug-in key/value store: typed getters, saving and load failures.
#include "sdk/plugin/plugin_config.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <functional>

#include "support/temp_dir.h"

namespace corvel::sdk::plugin {
namespace {

using platform::json::Value;

// The store path is relative to the temporary home folder.
constexpr char kPath[] = ".halvex/plugins/corvel/config.json";

// The stored object covers every JSON kind, plus strings that look like numbers or booleans. It
// also has arrays with mixed, nested or null elements, so each getter's conversions can be
// checked.
constexpr char kStored[] = R"({
  "n100": 100, "n15": 1.5, "t": true, "list": [1, 2], "obj": {"a": 1}, "nul": null,
  "yes": "yes", "T": "T", "one": 1, "n39": 3.9, "nm39": -3.9, "hex": "0x1F", "oct": "017",
  "neg": "-12", "s15": "1.5", "big": 3000000000, "f": "2.5e3",
  "mixed": [1, true, null, "a"], "nested": [[1]], "withnull": [1, null], "om": {"k": 1, "b": false}
})";

// The Text overloads render a getter's value for comparison. Doubles take their shortest form from
// to_chars, so 1.5 becomes "1.5" and 2500.0 becomes "2500". Maps print as k=v and vectors print
// element by element, with "|" between entries in both.
std::string Text(const std::string& s) { return s; }
std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(int32_t n) { return std::to_string(n); }
std::string Text(double d) {
  char buf[64];
  auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
  return std::string(buf, end);
}
std::string Text(const Value& v) { return platform::json::Write(v); }
std::string Text(const std::map<std::string, std::string>& m) {
  std::string out;
  for (const auto& [k, v] : m) out += (out.empty() ? "" : "|") + k + "=" + v;
  return out;
}
template <class T>
std::string Text(const std::vector<T>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += '|';
    out += Text(items[i]);
  }
  return out;
}

// A getter's answer as text: the value, then " !" and the error when there is one.
template <class T>
std::string Answer(const Got<T>& got) {
  // The value is rendered even when there is an error, so a case also checks what the getter falls
  // back to.
  std::string out = Text(got.value);
  if (got.error) out += " ! " + got.error->Message();
  return out;
}

struct GetterCase {
  const char* call;
  std::function<std::string(PluginConfigStore&)> get;
  std::string want;
};

// Builds the expected error suffix. The type names use the exact spelling the store reports, such
// as "[]interface {}" and "float64".
std::string Wrong(const std::string& key, const std::string& type, const std::string& got) {
  return " ! plugin config: invalid type of value for key '" + key + "', expected type " + type +
         ", but got " + got;
}

// GetString renders numbers and booleans as text. GetBool takes "T" but rejects "yes" and 1.
// GetInt truncates 3.9 to 3 and -3.9 to -3. GetInt also parses "0x1F" as 31 and "017" as 15, but
// rejects "1.5" and 3000000000. A missing or null key yields the default with no error. Mixed
// arrays become strings, with null shown as empty. Nested arrays and null elements fail the slice
// getters.
TEST(PluginConfigTest, TypedGettersConvertOrReportTheWrongKind) {
  using S = PluginConfigStore;
  const GetterCase cases[] = {
      {"GetString n100", [](S& s) { return Answer(s.GetString("n100")); }, "100"},
      {"GetString n15", [](S& s) { return Answer(s.GetString("n15")); }, "1.5"},
      {"GetString big", [](S& s) { return Answer(s.GetString("big")); }, "3000000000"},
      {"GetString t", [](S& s) { return Answer(s.GetString("t")); }, "true"},
      {"GetString list", [](S& s) { return Answer(s.GetString("list")); },
       Wrong("list", "string", "[]interface {}")},
      {"GetString missing", [](S& s) { return Answer(s.GetString("missing")); }, ""},
      {"GetStringWithDefault nul", [](S& s) { return Answer(s.GetStringWithDefault("nul", "d")); },
       "d"},
      {"GetStringWithDefault obj", [](S& s) { return Answer(s.GetStringWithDefault("obj", "d")); },
       "d" + Wrong("obj", "string", "map[string]interface {}")},
      {"GetBool yes", [](S& s) { return Answer(s.GetBool("yes")); },
       "false" + Wrong("yes", "bool", "string")},
      {"GetBool T", [](S& s) { return Answer(s.GetBool("T")); }, "true"},
      {"GetBool one", [](S& s) { return Answer(s.GetBool("one")); },
       "false" + Wrong("one", "bool", "float64")},
      {"GetBoolWithDefault missing",
       [](S& s) { return Answer(s.GetBoolWithDefault("missing", true)); }, "true"},
      {"GetInt n39", [](S& s) { return Answer(s.GetInt("n39")); }, "3"},
      {"GetInt nm39", [](S& s) { return Answer(s.GetInt("nm39")); }, "-3"},
      {"GetInt hex", [](S& s) { return Answer(s.GetInt("hex")); }, "31"},
      {"GetInt oct", [](S& s) { return Answer(s.GetInt("oct")); }, "15"},
      {"GetInt neg", [](S& s) { return Answer(s.GetInt("neg")); }, "-12"},
      {"GetInt s15", [](S& s) { return Answer(s.GetInt("s15")); },
       "0" + Wrong("s15", "int", "string")},
      {"GetInt big", [](S& s) { return Answer(s.GetInt("big")); },
       "0" + Wrong("big", "int", "float64")},
      {"GetIntWithDefault s15", [](S& s) { return Answer(s.GetIntWithDefault("s15", 7)); },
       "7" + Wrong("s15", "int", "string")},
      {"GetIntWithDefault nul", [](S& s) { return Answer(s.GetIntWithDefault("nul", 7)); }, "7"},
      {"GetFloat f", [](S& s) { return Answer(s.GetFloat("f")); }, "2500"},
      {"GetFloat n15", [](S& s) { return Answer(s.GetFloat("n15")); }, "1.5"},
      {"GetFloat obj", [](S& s) { return Answer(s.GetFloat("obj")); },
       "0" + Wrong("obj", "float", "map[string]interface {}")},
      {"GetFloatWithDefault t", [](S& s) { return Answer(s.GetFloatWithDefault("t", 2.5)); },
       "2.5" + Wrong("t", "float", "bool")},
      {"GetStringSlice mixed", [](S& s) { return Answer(s.GetStringSlice("mixed")); }, "1|true||a"},
      {"GetStringSlice nested", [](S& s) { return Answer(s.GetStringSlice("nested")); },
       Wrong("nested", "[]string", "[]interface {}")},
      {"GetIntSlice list", [](S& s) { return Answer(s.GetIntSlice("list")); }, "1|2"},
      {"GetIntSlice withnull", [](S& s) { return Answer(s.GetIntSlice("withnull")); },
       Wrong("withnull", "[]int", "[]interface {}")},
      {"GetFloatSlice list", [](S& s) { return Answer(s.GetFloatSlice("list")); }, "1|2"},
      {"GetFloatSlice withnull", [](S& s) { return Answer(s.GetFloatSlice("withnull")); },
       Wrong("withnull", "[]float64", "[]interface {}")},
      {"GetStringMapString om", [](S& s) { return Answer(s.GetStringMapString("om")); },
       "b=false|k=1"},
      {"GetStringMapString list", [](S& s) { return Answer(s.GetStringMapString("list")); },
       Wrong("list", "map[string]string", "[]interface {}")},
      {"GetStringMap obj", [](S& s) { return Answer(s.GetStringMap("obj")); }, R"({"a":1})"},
      {"GetStringMap missing", [](S& s) { return Answer(s.GetStringMap("missing")); }, "{}"},
      {"GetStringMap t", [](S& s) { return Answer(s.GetStringMap("t")); },
       "{}" + Wrong("t", "map[string]interface{}", "bool")},
      {"GetSlice list", [](S& s) { return Answer(s.GetSlice("list")); }, "[1,2]"},
      {"GetSlice n100", [](S& s) { return Answer(s.GetSlice("n100")); },
       "[]" + Wrong("n100", "[]interface{}", "float64")},
      {"Get missing", [](S& s) { return Text(s.Get("missing")); }, "null"},
      {"GetWithDefault nul", [](S& s) { return Text(s.GetWithDefault("nul", Value::Int(5))); },
       "5"},
      {"Exists nul", [](S& s) { return Text(s.Exists("nul")); }, "false"},
      {"Exists t", [](S& s) { return Text(s.Exists("t")); }, "true"},
  };
  test::TempDir home;
  home.WriteFile(kPath, kStored);
  // No error callback is passed, so load failures go unreported in this test.
  std::unique_ptr<PluginConfigStore> store = LoadPluginConfigFromPath(home.Join(kPath), nullptr);
  for (const GetterCase& c : cases) EXPECT_EQ(c.get(*store), c.want) << c.call;
  // The file must be byte-for-byte unchanged after all getters have run.
  EXPECT_EQ(home.ReadFile(kPath), kStored) << "getters never write";
}

// Loading reads nothing from disk yet. The first Get creates the folder with mode 0700 and writes
// "{}" with mode 0600.
TEST(PluginConfigTest, FirstUseCreatesFolderAndEmptyObject) {
  test::TempDir home;
  auto store = LoadPluginConfigFromPath(home.Join(kPath), nullptr);
  EXPECT_FALSE(home.Exists(".halvex")) << "nothing is read before the first operation";
  EXPECT_TRUE(store->Get("k").is_null());
  EXPECT_EQ(home.ReadFile(kPath), "{}");
  EXPECT_EQ(home.Mode(".halvex/plugins/corvel"), 0700);
  EXPECT_EQ(home.Mode(kPath), 0600);
}

TEST(PluginConfigTest, SetAndEraseSaveTheSortedMapAtOnce) {
  test::TempDir home;
  auto store = LoadPluginConfigFromPath(home.Join(kPath), nullptr);
  ASSERT_TRUE(store->Set("z", Value::String("<last>")).ok());
  ASSERT_TRUE(
      store->Set("a", Value::Object({{"y", Value::Int(1)}, {"x", Value::Bool(true)}})).ok());
  EXPECT_EQ(Text(store->Get("z")), R"("\u003clast\u003e")");
  EXPECT_EQ(
      home.ReadFile(kPath),
      "{\n  \"a\": {\n    \"x\": true,\n    \"y\": 1\n  },\n  \"z\": \"\\u003clast\\u003e\"\n}");
  ASSERT_TRUE(store->Erase("z").ok());
  EXPECT_EQ(home.ReadFile(kPath), "{\n  \"a\": {\n    \"x\": true,\n    \"y\": 1\n  }\n}");
  // After the file is deleted, erasing a key that is absent still writes the whole map back.
  std::filesystem::remove(home.Join(kPath));
  ASSERT_TRUE(store->Erase("absent").ok());
  EXPECT_TRUE(home.Exists(kPath)) << "erasing an absent key still rewrites the file";
}

// A JSON array is not an object, so decoding fails. The callback fires once, and the store then
// behaves as if empty. Set refuses with the "Unable to save plugin config: " prefix and leaves the
// file as it was.
TEST(PluginConfigTest, UndecodableFileIsReportedOnceAndNeverOverwritten) {
  test::TempDir home;
  home.WriteFile(kPath, "[1, 2]");
  std::vector<std::string> errors;
  auto store = LoadPluginConfigFromPath(
      home.Join(kPath), [&](const platform::Error& e) { errors.push_back(e.message); });
  EXPECT_FALSE(store->Exists("k"));
  platform::Status set = store->Set("k", Value::Int(1));
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().message.rfind("Unable to save plugin config: ", 0), 0u)
      << set.error().message;
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(home.ReadFile(kPath), "[1, 2]");
}

TEST(PluginConfigTest, SaveFailureIsReturnedInTheStoresWords) {
  test::TempDir home;
  auto store = LoadPluginConfigFromPath(home.Join(kPath), nullptr);
  EXPECT_FALSE(store->Exists("k"));
  // With the folder removed after loading, the save fails. The error carries the store's prefix,
  // but the in-memory map still holds k=1.
  std::filesystem::remove_all(home.Join(".halvex"));
  platform::Status set = store->Set("k", Value::Int(1));
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().message.rfind("Unable to save plugin config: ", 0), 0u)
      << set.error().message;
  EXPECT_EQ(store->GetInt("k").value, 1) << "the map keeps the change";
}

}  // namespace
}  // namespace corvel::sdk::plugin
