// The instance profile commands and the initialization values of an instance
// through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

// Five keys, of which the tables print only name, generation and family.
Json Profile(const std::string& name, const std::string& family) {
  return {{"crn", "crn:v1:profile:" + name},
          {"family", family},
          {"generation", "gc"},
          {"href", "https://api.example.com/v1/instance/profiles/" + name},
          {"name", name}};
}

class InstanceProfileCommands : public FamilyE2E {};

TEST_F(InstanceProfileCommands, ListFollowsThreePagesIntoOneTableOrOneArray) {
  // The handler answers by query string, so the requests sent show how the program follows each
  // page's next link.
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    Json page;
    // Page one's next href has start=p2 but no limit, yet the second request below carries
    // limit=50 again.
    if (r.query == "limit=50") {
      page = {{"profiles", {Profile("b-2x8", "balanced"), Profile("b-4x16", "balanced")}},
              {"next", {{"href", "https://api.example.com/v1/instance/profiles?start=p2"}}}};
    } else if (r.query == "limit=50&start=p2") {
      // Page two's next already has limit=50, and the third request carries it only once.
      page = {
          {"profiles", {Profile("c-2x4", "compute")}},
          {"next", {{"href", "https://api.example.com/v1/instance/profiles?limit=50&start=p3"}}}};
    } else {
      // Any other query, including the p3 one, gets the last page, which has no next link, so
      // paging stops after three requests.
      page = {{"profiles", {Profile("m-2x16", "memory")}}, {"limit", 50}};
    }
    return test::FakeResponse::Json(200, page.dump());
  });
  // The extra operand "ignored" does not make the command fail.
  auto r = Run({"instance-profiles", "ignored"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing server profiles") + Tabulate({{"Name", "Gen", "Family"},
                                                                   {"b-2x8", "gc", "balanced"},
                                                                   {"b-4x16", "gc", "balanced"},
                                                                   {"c-2x4", "gc", "compute"},
                                                                   {"m-2x16", "gc", "memory"}}));
  auto requests = api.requests();
  // Exactly three requests: one per page, with no further request after the page without a next
  // link.
  ASSERT_EQ(requests.size(), 3u);
  ExpectRequest(requests[0], "GET", "/v1/instance/profiles?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/instance/profiles?limit=50&start=p2");
  ExpectRequest(requests[2], "GET", "/v1/instance/profiles?limit=50&start=p3");

  auto j = Run({"instance-profiles", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  auto printed = Json::parse(j.out);
  // Under --json all four profiles from the three pages form one array, in page order.
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_EQ(printed[0], Profile("b-2x8", "balanced"));
  EXPECT_EQ(printed[3]["name"], "m-2x16");
  // The array is printed with four-space indentation.
  EXPECT_EQ(j.out.substr(0, 7), "[\n    {");
}

TEST_F(InstanceProfileCommands, NoProfileShowsTheHeadingsOrNull) {
  // An empty array prints the headings alone; under --json this command prints "null" where the
  // interface list printed "[]".
  api.SetDefault(test::FakeResponse::Json(200, R"({"profiles":[]})"));
  auto r = Run({"instance-profiles"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing server profiles") + Tabulate({{"Name", "Gen", "Family"}}));
  auto j = Run({"instance-profiles", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, "null");
}

// The first page succeeds and any later request gets a 404.
TEST_F(InstanceProfileCommands, AFailureOnALaterPageDropsTheEarlierOnes) {
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    if (r.query == "limit=50") {
      return test::FakeResponse::Json(
          200, Json{{"profiles", {Profile("b-2x8", "balanced")}},
                    {"next", {{"href", "https://api.example.com/v1/instance/profiles?start=p2"}}}}
                   .dump());
    }
    return test::FakeResponse::Json(404, ErrorDocument());
  });
  auto r = Run({"instance-profiles"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  // Only the progress line and the error table are printed, and no row from the first page.
  EXPECT_EQ(r.out, Progress("Listing server profiles") + ErrorTable());
}

TEST_F(InstanceProfileCommands, OneProfileByName) {
  api.On("GET", "/v1/instance/profiles/b-2x8",
         test::FakeResponse::Json(200, Profile("b-2x8", "balanced").dump()));
  auto r = Run({"instance-profile", "b-2x8"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Getting server profile b-2x8") +
                Tabulate({{"", ""}, {"Name", "b-2x8"}, {"Gen", "gc"}, {"Family", "balanced"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/instance/profiles/b-2x8");

  // --json is accepted before the operand as well as after it.
  auto j = Run({"instance-profile", "--json", "b-2x8"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(Json::parse(j.out), Profile("b-2x8", "balanced"));
  // The JSON output ends at the closing brace, with no newline after it.
  EXPECT_EQ(j.out.back(), '}');
}

TEST_F(InstanceProfileCommands, InitializationValuesShowKeysThenPassword) {
  // The second key carries only id and name; the table prints just those two columns for every
  // key.
  const Json init = {{"keys",
                      {{{"crn", "crn:v1:key:k-1"},
                        {"fingerprint", "SHA256:abc"},
                        {"id", "k-1"},
                        {"name", "alice"}},
                       {{"id", "k-2"}, {"name", "bob"}}}},
                     {"password",
                      {{"encrypted_password", "c2VjcmV0IQ=="},
                       {"encryption_key", {{"id", "k-1"}, {"name", "alice"}}}}}};
  api.On("GET", "/v1/instances/i-1/initialization", test::FakeResponse::Json(200, init.dump()));
  auto r = Run({"instance-initialization-values", "i-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // A "Keys" line, the key table, then the password table, whose Key row shows the encryption key
  // as name(id).
  EXPECT_EQ(r.out, Progress("Getting instance initialization values for i-1") + "Keys\n" +
                       Tabulate({{"ID", "Name"}, {"k-1", "alice"}, {"k-2", "bob"}}) +
                       Tabulate({{"", ""}, {"Password", "c2VjcmV0IQ=="}, {"Key", "alice(k-1)"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/instances/i-1/initialization");

  auto j = Run({"instance-initialization-values", "i-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(Json::parse(j.out)["password"]["encrypted_password"], "c2VjcmV0IQ==");
}

TEST_F(InstanceProfileCommands, InitializationValuesWithoutKeysOrKeyOrAnything) {
  struct Case {
    std::string answer;
    std::string shown;
  };
  // With no keys or only an empty array, nothing follows the progress line, not even the "Keys"
  // line; a password without encryption_key prints "-" for Key.
  const Case cases[] = {
      {"{}", ""},
      {R"({"keys":[]})", ""},
      {R"({"keys":[],"password":{"encrypted_password":"AAE="}})",
       Tabulate({{"", ""}, {"Password", "AAE="}, {"Key", "-"}})},
  };
  for (const auto& c : cases) {
    api.Set("GET", "/v1/instances/i-2/initialization", test::FakeResponse::Json(200, c.answer));
    auto r = Run({"instance-initialization-values", "i-2"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Getting instance initialization values for i-2") + c.shown)
        << c.answer;
  }
  // With --json the keys are always written, null when the answer had none.
  api.Set("GET", "/v1/instances/i-2/initialization", test::FakeResponse::Json(200, "{}"));
  auto j = Run({"instance-initialization-values", "i-2", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // An empty answer gives keys as null and leaves password out of the JSON.
  EXPECT_EQ(j.out, "{\n    \"keys\": null\n}");
}

TEST_F(InstanceProfileCommands, OperandChecksFailBeforeAnyLogin) {
  // Too few and too many operands give the same message, even when --json is also given.
  ExpectChecksFail({
      {{"instance-profile"}, "profile name is required"},
      {{"instance-profile", "a", "b"}, "profile name is required"},
      {{"instance-initialization-values"}, "instance id is required"},
      {{"instance-initialization-values", "i-1", "i-2", "--json"}, "instance id is required"},
  });
}

TEST_F(InstanceProfileCommands, FailuresShowTheErrorTable) {
  // Every request in this test gets a 404.
  api.SetDefault(test::FakeResponse::Json(404, ErrorDocument()));
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"instance-profiles", "--json"},
                                             {"instance-profile", "b-2x8", "--json"},
                                             {"instance-initialization-values", "i-1", "--json"}}) {
    auto r = Run(args);
    EXPECT_EQ(r.exit_code, 2) << args[0] << r.Describe();
    // Under --json no progress line is printed before the error table.
    EXPECT_EQ(r.out, ErrorTable()) << args[0];
  }
  // A config whose token the program does not accept.
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  auto r = Run({"instance-profiles"});
  // A refused login exits with 1 rather than the 2 of an API failure, and prints only the failure
  // message.
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
}

}  // namespace
}  // namespace corvel::e2e
