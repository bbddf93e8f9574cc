// The image commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

// A full image record. created_at comes from ThreeDaysAgo(), so the table always shows "3 days
// ago" whenever the test runs, and ImageRow gives the matching table row.
Json ImageJson(const std::string& id, const std::string& name) {
  return {{"architecture", "amd64"},
          {"created_at", ThreeDaysAgo()},
          {"crn", "crn:v1:image:" + id},
          {"file", {{"checksum", "9f8e7d"}, {"href", "cos://images/" + name + ".qcow2"}}},
          {"format", "qcow2"},
          {"href", "https://api.example.com/v1/images/" + id},
          {"id", id},
          {"name", name},
          {"operating_system", {{"name", "ubuntu"}, {"vendor", "Canonical"}, {"version", "18.04"}}},
          {"status", "available"},
          {"tags", {"base"}},
          {"visibility", "public"}};
}

std::vector<std::string> ImageRow(const std::string& id, const std::string& name) {
  // The table row ImageJson turns into: OS joins the system name and version as "ubuntu (18.04)",
  // and the vendor, file and checksum are not shown.
  return {id, name, "ubuntu (18.04)", "amd64", "3 days ago", "available", "public", "base"};
}

Rows ImageHeading() {
  return {{"ID", "Name", "OS", "Arch", "Created", "Status", "Visibility", "Tags"}};
}

class ImageCommands : public FamilyE2E {};

TEST_F(ImageCommands, ListFollowsEveryPageIntoOneTable) {
  // The handler chooses the page by whether the query holds "start=". The first request gets one
  // full image and a next link. Any later request gets a bare record and no next link, which ends
  // the paging.
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    Json page = {{"images", Json::array()}};
    if (r.query.find("start=") == std::string::npos) {
      page["images"].push_back(ImageJson("img-1", "ubuntu-18"));
      // The second request must carry this href's query on the images path, giving
      // "/v1/images?limit=50&start=im2".
      page["next"] = {{"href", "https://api.example.com/v1/images?limit=50&start=im2"}};
    } else {
      // A record with only created_at, id and name shows how absent fields are rendered in the
      // table.
      Json bare = {{"created_at", ThreeDaysAgo()}, {"id", "img-2"}, {"name", "custom"}};
      page["images"].push_back(bare);
    }
    return test::FakeResponse::Json(200, page.dump());
  });
  // The extra operand is accepted and changes neither the request nor the output.
  auto r = Run({"images", "ignored"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = ImageHeading();
  rows.push_back(ImageRow("img-1", "ubuntu-18"));
  // A missing OS or tag list shows "-", while missing arch, status and visibility leave the cell
  // empty.
  rows.push_back({"img-2", "custom", "-", "", "3 days ago", "", "", "-"});
  EXPECT_EQ(r.out, Progress("Listing images") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/images?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/images?limit=50&start=im2");

  // The handler is still installed, so the JSON listing also spans both pages and prints two
  // entries.
  auto j = Run({"images", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  auto printed = Json::parse(j.out);
  ASSERT_EQ(printed.size(), 2u);
  // JSON output keeps the raw record, including fields such as the OS vendor that the table never
  // shows.
  EXPECT_EQ(printed[0]["operating_system"]["vendor"], "Canonical");
}

TEST_F(ImageCommands, VisibilityIsSentInLowerCaseAndTheGroupFlagIsIgnored) {
  // The empty page answers every request, whatever its query.
  api.SetDefault(test::FakeResponse::Json(200, R"({"images":[]})"));
  struct Case {
    std::vector<std::string> flags;
    std::string target;
  };
  // The visibility value is lowercased. The tag comes before visibility in the query. Both the
  // resource-group flag and its -g form add nothing. An empty visibility is left out instead of
  // rejected.
  const Case cases[] = {
      {{"--visibility", "PUBLIC"}, "/v1/images?limit=50&visibility=public"},
      {{"--visibility", "Private", "--tag", "T"}, "/v1/images?limit=50&tag=T&visibility=private"},
      {{"--resource-group", "X"}, "/v1/images?limit=50"},
      {{"-g", "X", "--visibility", ""}, "/v1/images?limit=50"},
  };
  for (const auto& c : cases) {
    // Records are cleared so OnlyRequest sees just this case's request.
    api.ClearRecords();
    std::vector<std::string> args = {"images", "--json"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // An empty list in JSON mode prints "null", not "[]".
    EXPECT_EQ(r.out, "null");
    ExpectRequest(OnlyRequest(), "GET", c.target);
  }
  auto table = Run({"images"});
  ASSERT_EQ(table.exit_code, 0) << table.Describe();
  // In table mode an empty list still prints the progress line and the heading.
  EXPECT_EQ(table.out, Progress("Listing images") + Tabulate(ImageHeading()));
}

TEST_F(ImageCommands, AnotherVisibilityFailsAfterTheSessionWithoutAListRequest) {
  // Case is folded but spaces are not trimmed, so "PUBLIC " with its trailing space is rejected
  // while "PUBLIC" above is accepted.
  for (const auto& visibility : {"shared", "publics", "PUBLIC "}) {
    auto r = Run({"images", "--visibility", visibility});
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, Failed("visibility has to be one of private or public")) << visibility;
  }
  // None of the rejected values sent a list request.
  EXPECT_EQ(api.request_count(), 0u);
  // The session is made first: without a login that failure comes instead.
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  // The same bad value now gives the login failure, which shows the session is set up before the
  // visibility is checked.
  auto r = Run({"images", "--visibility", "shared"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
}

TEST_F(ImageCommands, ShowPrintsEveryRowOrLeavesOutTheAbsentParts) {
  api.On("GET", "/v1/images/img-1",
         test::FakeResponse::Json(200, ImageJson("img-1", "ubuntu-18").dump()));
  // The second operand is ignored, as with the list command.
  auto r = Run({"image", "img-1", "extra"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out,
            Progress("Getting image img-1") + Tabulate({{"", ""},
                                                        {"ID", "img-1"},
                                                        {"Name", "ubuntu-18"},
                                                        {"Arch", "amd64"},
                                                        {"OS", "ubuntu"},
                                                        {"OS Vendor", "Canonical"},
                                                        {"OS Version", "18.04"},
                                                        {"Created", "3 days ago"},
                                                        {"Status", "available"},
                                                        {"Visibility", "public"},
                                                        {"File", "cos://images/ubuntu-18.qcow2"},
                                                        {"File Checksum", "9f8e7d"},
                                                        {"Tags", "base"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/images/img-1");

  Json bare = ImageJson("img-2", "custom");
  // Removing these three objects drops the OS, OS Vendor, OS Version, File and File Checksum rows
  // altogether, while Tags stays with "-".
  bare.erase("operating_system");
  bare.erase("file");
  bare.erase("tags");
  api.On("GET", "/v1/images/img-2", test::FakeResponse::Json(200, bare.dump()));
  auto b = Run({"image", "img-2"});
  ASSERT_EQ(b.exit_code, 0) << b.Describe();
  EXPECT_EQ(b.out, Progress("Getting image img-2") + Tabulate({{"", ""},
                                                               {"ID", "img-2"},
                                                               {"Name", "custom"},
                                                               {"Arch", "amd64"},
                                                               {"Created", "3 days ago"},
                                                               {"Status", "available"},
                                                               {"Visibility", "public"},
                                                               {"Tags", "-"}}));

  auto j = Run({"image", "--json", "img-1"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(Json::parse(j.out)["file"]["checksum"], "9f8e7d");
  // A single image in JSON is pretty-printed as an object starting with "{\n".
  EXPECT_EQ(j.out.substr(0, 2), "{\n");
}

TEST_F(ImageCommands, ChecksAndFailures) {
  ExpectChecksFail({{{"image"}, "image id is required"}});
  // The login is written first so the failures below come from the API's 404, not from the
  // session.
  home.WriteConfig(test::TestHome::LoggedInConfig(token, "r", "https://127.0.0.1:9"));
  api.SetDefault(test::FakeResponse::Json(404, ErrorDocument()));
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"images", "--json"}, {"image", "img-1", "--json"}}) {
    auto r = Run(args);
    // An API error gives status 2, distinct from status 1 for local failures.
    EXPECT_EQ(r.exit_code, 2) << args[0] << r.Describe();
    EXPECT_EQ(r.out, ErrorTable()) << args[0];
  }
  auto r = Run({"images"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  // In table mode the progress line comes before the error table; in JSON mode it is left out.
  EXPECT_EQ(r.out, Progress("Listing images") + ErrorTable());
}

}  // namespace
}  // namespace corvel::e2e
