// The zone commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {
namespace {

// Builds a zone record whose region is a nested object with its own href and name.
Json ZoneJson(const std::string& region, const std::string& name,
              const std::string& status = "available") {
  return {{"href", "https://api.example.com/v1/regions/" + region + "/zones/" + name},
          {"name", name},
          {"region", {{"href", "https://api.example.com/v1/regions/" + region}, {"name", region}}},
          {"status", status}};
}

class ZoneCommands : public NetworkE2E {};

TEST_F(ZoneCommands, ListOfMoreThanFiftyZonesIsOneRequestAndOneTable) {
  Json body = {{"zones", Json::array()}};
  Rows rows = {{"Name", "Region", "Status"}};
  for (int i = 0; i < 60; ++i) {
    const std::string name = "eu-one-" + std::to_string(i);
    // Zone 3 is "impaired" so that the Status column is shown to come from each record.
    body["zones"].push_back(ZoneJson("eu-one", name, i == 3 ? "impaired" : "available"));
    rows.push_back({name, "eu-one", i == 3 ? "impaired" : "available"});
  }
  // A zone that names no region shows "-" there.
  body["zones"].push_back({{"href", "https://api.example.com/z"}, {"name", "lone"}});
  // The lone zone has neither region nor status. The row shows "-" for the region and an empty
  // status.
  rows.push_back({"lone", "-", ""});
  api.On("GET", "/v1/regions/eu-one/zones", test::FakeResponse::Json(200, body.dump()));
  auto r = Run({"zones", "eu-one"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing zones in region eu-one") + Tabulate(rows));
  // Sixty-one zones still make a single request, as one answer without a next link.
  ExpectRequest(OnlyRequest(), "GET", "/v1/regions/eu-one/zones");
}

TEST_F(ZoneCommands, ListWithJsonWritesTheZonesAsTheAnswerHeldThem) {
  const Json zone = ZoneJson("eu-one", "eu-one-1");
  api.On("GET", "/v1/regions/eu-one/zones",
         test::FakeResponse::Json(200, Json{{"zones", {zone}}}.dump()));
  auto r = Run({"zones", "eu-one", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // With --json the zones are printed as an array of the records exactly as received, without a
  // progress line.
  EXPECT_EQ(r.out, Json::array({zone}).dump(4));

  // An empty list stays an empty list; no list at all is null.
  api.On("GET", "/v1/regions/eu-two/zones", test::FakeResponse::Json(200, R"({"zones":[]})"));
  r = Run({"zones", "eu-two", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, "[]");
  api.On("GET", "/v1/regions/eu-three/zones", test::FakeResponse::Json(200, "{}"));
  r = Run({"zones", "eu-three", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, "null");
}

// The region name is percent-encoded into a single segment before "/zones".
TEST_F(ZoneCommands, RegionNameHoldingSlashAndQuestionMarkStaysOnePathSegment) {
  api.On("GET", "/v1/regions/a%2Fb%3Fc/zones", test::FakeResponse::Json(200, R"({"zones":[]})"));
  auto r = Run({"zones", "a/b?c"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  ExpectRequest(OnlyRequest(), "GET", "/v1/regions/a%2Fb%3Fc/zones");
}

TEST_F(ZoneCommands, GetShowsTheDetailView) {
  api.On("GET", "/v1/regions/eu-one/zones/eu-one-2",
         test::FakeResponse::Json(200, ZoneJson("eu-one", "eu-one-2").dump()));
  // The region operand comes first and the zone second, and the progress line names both.
  auto r = Run({"zone", "eu-one", "eu-one-2"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(
      r.out,
      Progress("Getting zones eu-one-2 in region eu-one") +
          Tabulate(
              {{"", ""}, {"Name", "eu-one-2"}, {"Region", "eu-one"}, {"Status", "available"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/regions/eu-one/zones/eu-one-2");
}

TEST_F(ZoneCommands, GetWithJsonPrintsOnlyTheRecord) {
  const Json zone = ZoneJson("eu-one", "eu-one-2", "impaired");
  api.On("GET", "/v1/regions/eu-one/zones/eu-one-2", test::FakeResponse::Json(200, zone.dump()));
  auto r = Run({"zone", "eu-one", "eu-one-2", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, zone.dump(4));
}

// A JSON error document on 404 gives the error table and status 2, unlike the region commands,
// which print text and status 1.
TEST_F(ZoneCommands, UnknownZoneOrRegionPrintsTheErrorTableWithStatusTwo) {
  api.On("GET", "/v1/regions/eu-one/zones/nope", test::FakeResponse::Json(404, ErrorDocument()));
  api.On("GET", "/v1/regions/nope/zones", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"zone", "eu-one", "nope"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting zones nope in region eu-one") + ErrorTable());
  r = Run({"zones", "nope"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing zones in region nope") + ErrorTable());
}

// Too few or too many operands both fail with status 1, without a progress line and without a
// request.
TEST_F(ZoneCommands, OperandChecksFailWithStatusOneAndNoRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"zones"}, "region name is required"},
      {{"zones", "a", "b"}, "region name is required"},
      {{"zone", "a"}, "region name and zone name are required"},
      {{"zone", "a", "b", "c"}, "region name and zone name are required"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.Describe();
    EXPECT_EQ(r.out, Failed(c.message)) << c.args[0];
  }
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(ZoneCommands, WithoutLoginFailsBeforeTheProgressLine) {
  // An empty token and refresh token mean no login.
  home.WriteConfig(test::TestHome::LoggedInConfig("", "", "https://127.0.0.1:9"));
  auto r = Run({"zones", "eu-one"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out.find("Listing zones"), std::string::npos) << r.out;
  // The output starts with "FAILED\n", and the progress line never appears.
  EXPECT_EQ(r.out.rfind("FAILED\n", 0), 0u) << r.out;
  EXPECT_EQ(api.request_count(), 0u);
}

}  // namespace
}  // namespace corvel::e2e
