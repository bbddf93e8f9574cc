// The VPC commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include "e2e/network/network_e2e.h"
#include "platform/gzip.h"

namespace corvel::e2e {
namespace {

// Builds one VPC record as the fake API returns it, with crn and href derived from id. is_default
// is always present, even when false. tags is added only when non-empty, so the default record has
// no tags member at all.
Json VpcJson(const std::string& id, const std::string& name, bool is_default = false,
             Json tags = Json::array()) {
  Json v = {{"created_at", ThreeDaysAgo()},
            {"crn", "crn:v1:vpc:" + id},
            {"href", "https://api.example.com/v1/vpcs/" + id},
            {"id", id},
            {"is_default", is_default},
            {"name", name},
            {"status", "available"}};
  if (!tags.empty()) v["tags"] = tags;
  return v;
}

// The list heading as the first entry of a Rows, followed by one row per VPC.
Rows VpcHeading() { return {{"ID", "Name", "Default", "Created", "Status", "Tags"}}; }

class VpcCommands : public NetworkE2E {};

TEST_F(VpcCommands, ListOverSeveralPagesSendsLimitThenStartAndPrintsOneTable) {
  // 120 records whose ids carry a zero-padded four-digit index, so i = 7 gives
  // "r006-0007-aaaa-bbbb-cccc". Only the first is a default VPC and only the second has tags.
  std::vector<Json> vpcs;
  for (int i = 0; i < 120; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "r006-%04d-aaaa-bbbb-cccc", i);
    vpcs.push_back(
        VpcJson(id, "net-" + std::to_string(i), i == 0, i == 1 ? Json{"a", "b"} : Json::array()));
  }
  // Picks the page by exact query: limit=50 starts at 0, start=page%2F2 at 50, start=page%2F3 at
  // 100. Any other query falls back to the first page.
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    size_t first = 0;
    if (r.query == "limit=50&start=page%2F2") first = 50;
    if (r.query == "limit=50&start=page%2F3") first = 100;
    Json page = {{"first", {{"href", "https://api.example.com/v1/vpcs?limit=50"}}},
                 {"limit", 50},
                 {"total_count", 120},
                 {"vpcs", Json::array()}};
    // At most 50 records per page, capped at 120, so the third page holds 100 to 119.
    for (size_t i = first; i < std::min<size_t>(first + 50, 120); ++i)
      page["vpcs"].push_back(vpcs[i]);
    // Only the first two pages link on: first/50+2 gives page%2F2 for first = 0 and page%2F3 for
    // first = 50. The third page has no link, which ends the list.
    if (first < 100) {
      page["next"] = {{"href", "https://api.example.com/v1/vpcs?limit=50&start=page%2F" +
                                   std::to_string(first / 50 + 2)}};
    }
    return test::FakeResponse::Json(200, page.dump());
  });

  auto r = Run({"vpcs"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = VpcHeading();
  for (int i = 0; i < 120; ++i) {
    // Default reads yes or no. Tags are joined by commas without spaces, and "-" stands for none.
    rows.push_back({vpcs[i]["id"], vpcs[i]["name"], i == 0 ? "yes" : "no", "3 days ago",
                    "available", i == 1 ? "a,b" : "-"});
  }
  EXPECT_EQ(r.out, Progress("Listing VPCs") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 3u);
  ExpectRequest(requests[0], "GET", "/v1/vpcs?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/vpcs?limit=50&start=page%2F2");
  ExpectRequest(requests[2], "GET", "/v1/vpcs?limit=50&start=page%2F3");
  EXPECT_EQ(api.connections(), 1) << "the pages share one kept-alive connection";
}

TEST_F(VpcCommands, ListWithJsonPrintsOneArrayOfAllRecordsWithoutProgressLine) {
  const Json vpc = VpcJson("v-1", "one", true, {"x"});
  Json page = {{"limit", 50}, {"vpcs", {vpc}}};
  api.On("GET", "/v1/vpcs", test::FakeResponse::Json(200, page.dump()));
  // --tag x adds tag=x after limit=50 in the query.
  auto r = Run({"vpcs", "--json", "--tag", "x"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // --json prints an array of the records with created_at rewritten by WithMillis, four-space
  // indented and with no trailing line feed. A true is_default and the tags stay.
  Json expected = Json::array({vpc});
  expected[0]["created_at"] = WithMillis(expected[0]["created_at"]);
  EXPECT_EQ(r.out, expected.dump(4));
  ExpectRequest(OnlyRequest(), "GET", "/v1/vpcs?limit=50&tag=x");
}

TEST_F(VpcCommands, EmptyListPrintsHeadingAloneOrNullWithJson) {
  api.On("GET", "/v1/vpcs", test::FakeResponse::Json(200, R"({"limit":50,"vpcs":[]})"));
  auto r = Run({"vpcs"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // An empty list still prints the heading row after the progress line.
  EXPECT_EQ(r.out, Progress("Listing VPCs") + Tabulate(VpcHeading()));
  auto j = Run({"vpcs", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, "null");
}

TEST_F(VpcCommands, FailingSecondPageReportsTheErrorDocumentAndPrintsNothingRead) {
  // The first page links to a second, and every other request gets a 404 error document.
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    if (r.query == "limit=50") {
      return test::FakeResponse::Json(
          200, Json{{"vpcs", {VpcJson("v-1", "one")}},
                    {"next", {{"href", "https://api.example.com/v1/vpcs?start=s2"}}}}
                   .dump());
    }
    return test::FakeResponse::Json(404, ErrorDocument());
  });
  auto r = Run({"vpcs"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  // The row of v-1 from the first page is never printed. Records are held until every page has
  // been read, and the failure exits 2.
  EXPECT_EQ(r.out, Progress("Listing VPCs") + ErrorTable());
}

// The pages read before a failure are never written in part, however long
// their JSON text (here two pages of more than 100 KB each).
TEST_F(VpcCommands, FailingThirdPageWritesNoJsonOfTheEarlierPages) {
  // Every successful answer carries the same 50 records and differs only in its next link: s2
  // after the first request and s3 after the second. The third request gets a 404.
  Json page = {{"vpcs", Json::array()}};
  for (int i = 0; i < 50; ++i) {
    page["vpcs"].push_back(VpcJson("v-" + std::to_string(i), std::string(2500, 'n')));
  }
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    if (r.query == "limit=50&start=s3") return test::FakeResponse::Json(404, ErrorDocument());
    Json answer = page;
    answer["next"] = {{"href", std::string("https://api.example.com/v1/vpcs?start=") +
                                   (r.query == "limit=50" ? "s2" : "s3")}};
    return test::FakeResponse::Json(200, answer.dump());
  });
  auto j = Run({"vpcs", "--json"});
  EXPECT_EQ(j.exit_code, 2) << j.Describe();
  // With --json nothing of the array reaches out; only the error table does.
  EXPECT_EQ(j.out, ErrorTable());
  // Three requests show the failure came on the third page, after two full pages had been read.
  EXPECT_EQ(api.request_count(), 3u);
}

TEST_F(VpcCommands, RepeatedCursorEndsTheListWithAFailureInsteadOfLoopingForever) {
  // Every answer links to start=same. The second request already follows that value, and when its
  // answer repeats it the list stops.
  api.SetDefault(test::FakeResponse::Json(
      200, Json{{"vpcs", {VpcJson("v-1", "one")}},
                {"next", {{"href", "https://api.example.com/v1/vpcs?start=same"}}}}
               .dump()));
  auto r = Run({"vpcs"});
  // The loop check is the program's own failure, so it exits 1, not the 2 of an API error.
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing VPCs") +
                       Failed("the next page link of the list repeats the start value \"same\" "
                              "already followed"));
  EXPECT_EQ(api.request_count(), 2u);
}

TEST_F(VpcCommands, NextLinkWithoutStartEndsTheListWithAFailure) {
  api.SetDefault(test::FakeResponse::Json(
      200, Json{{"vpcs", {VpcJson("v-1", "one")}},
                {"next", {{"href", "https://api.example.com/v1/vpcs?limit=50"}}}}
               .dump()));
  auto r = Run({"vpcs"});
  // A link with no start value fails right after the first page, before a second request.
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_NE(r.out.find("FAILED\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("v-1"), std::string::npos) << "nothing of the pages read is printed";
  EXPECT_EQ(api.request_count(), 1u);
}

TEST_F(VpcCommands, GetShowsTheDetailView) {
  api.On("GET", "/v1/vpcs/v-1",
         test::FakeResponse::Json(200, VpcJson("v-1", "web", false, {"t1", "t2"}).dump()));
  auto r = Run({"vpc", "v-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // In the detail, the tags are joined by commas as in the list.
  EXPECT_EQ(r.out, Progress("Getting VPC v-1") + Tabulate({{"", ""},
                                                           {"ID", "v-1"},
                                                           {"Name", "web"},
                                                           {"Default", "no"},
                                                           {"Created", "3 days ago"},
                                                           {"Status", "available"},
                                                           {"Tags", "t1,t2"}}));
  ExpectRequest(OnlyRequest(), "GET", "/v1/vpcs/v-1");
}

TEST_F(VpcCommands, GetWithJsonPrintsOnlyTheRecord) {
  Json vpc = VpcJson("v-1", "web");
  api.On("GET", "/v1/vpcs/v-1", test::FakeResponse::Json(200, vpc.dump()));
  auto r = Run({"vpc", "v-1", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The time stamp comes back with its milliseconds written out; a false
  // is_default is left out like every unset member.
  vpc["created_at"] = WithMillis(vpc["created_at"]);
  vpc.erase("is_default");
  EXPECT_EQ(r.out, vpc.dump(4));
}

// A name holding half of a surrogate pair (valid JSON) reads as U+FFFD in
// its place, in a list and in a detail, in tables and in --json.
TEST_F(VpcCommands, LoneSurrogateEscapesInANameReadAsReplacementCharacters) {
  // The UTF-8 form of U+FFFD.
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    std::string escaped;   // as the answer writes it
    std::string shown;     // as the plug-in reads it
    std::string stand_in;  // as wide as `shown`, with '#' in place of U+FFFD
  };
  // A lone high half, a lone low half, and a high half followed by an ordinary escape. Each lone
  // half becomes one U+FFFD, and in the third case the A after it is kept.
  const Case cases[] = {
      {R"(a\ud800b)", "a" + fffd + "b", "a#b"},
      {R"(a\udc00b)", "a" + fffd + "b", "a#b"},
      {R"(\ud800\u0041)", fffd + "A", "#A"},
  };
  // The answer text with each NAMEi placeholder it holds replaced.
  auto with_names = [&](std::string text) {
    // A Json string cannot carry these escapes, since dump would escape their backslash. So names
    // enter as NAMEi placeholders, and the dumped text is patched, replacing each placeholder's
    // first occurrence.
    for (size_t i = 0; i < std::size(cases); ++i) {
      const std::string placeholder = "NAME" + std::to_string(i);
      if (size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), cases[i].escaped);
    }
    return text;
  };
  // The expected table is laid out with the one-column '#' so its padding matches, then each '#'
  // becomes U+FFFD. Searching on from at works because the replacement holds no '#', and the table
  // must hold no other '#'.
  auto replacing_stand_ins = [&](std::string text) {
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at))
      text.replace(at, 1, fffd);
    return text;
  };
  // What --json prints for a record: created_at with milliseconds and a false is_default dropped.
  auto written = [](Json vpc) {
    vpc["created_at"] = WithMillis(vpc["created_at"]);
    vpc.erase("is_default");
    return vpc;
  };

  Json page = {{"vpcs", Json::array()}};
  Rows rows = VpcHeading();
  Json listed = Json::array();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = "v-" + std::to_string(i);
    Json vpc = VpcJson(id, "NAME" + std::to_string(i));
    page["vpcs"].push_back(vpc);
    rows.push_back({id, cases[i].stand_in, "no", "3 days ago", "available", "-"});
    vpc["name"] = cases[i].shown;
    listed.push_back(written(vpc));
  }
  api.On("GET", "/v1/vpcs", test::FakeResponse::Json(200, with_names(page.dump())));
  auto r = Run({"vpcs"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing VPCs") + replacing_stand_ins(Tabulate(rows)));
  auto j = Run({"vpcs", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // With --json the name comes out holding U+FFFD itself rather than an escape.
  EXPECT_EQ(j.out, listed.dump(4));

  // page still holds the placeholders, so each detail answer is patched the same way as the list.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = "v-" + std::to_string(i);
    api.On("GET", "/v1/vpcs/" + id,
           test::FakeResponse::Json(200, with_names(page["vpcs"][i].dump())));
    auto d = Run({"vpc", id});
    ASSERT_EQ(d.exit_code, 0) << d.Describe();
    EXPECT_EQ(d.out, Progress("Getting VPC " + id) +
                         replacing_stand_ins(Tabulate({{"", ""},
                                                       {"ID", id},
                                                       {"Name", cases[i].stand_in},
                                                       {"Default", "no"},
                                                       {"Created", "3 days ago"},
                                                       {"Status", "available"},
                                                       {"Tags", "-"}})));
    auto dj = Run({"vpc", id, "--json"});
    ASSERT_EQ(dj.exit_code, 0) << dj.Describe();
    EXPECT_EQ(dj.out, listed[i].dump(4));
  }
}

TEST_F(VpcCommands, GetOfAnUnknownVpcPrintsTheErrorTableWithStatusTwo) {
  api.On("GET", "/v1/vpcs/nope", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"vpc", "nope"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting VPC nope") + ErrorTable());
}

TEST_F(VpcCommands, OperandChecksFailWithStatusOneAndNoRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Two operands to vpc fail like none. vpc-update needs --name as well as an id, and setting the
  // default ACL needs both ids.
  const Case cases[] = {
      {{"vpc"}, "vpc id is required"},
      {{"vpc", "a", "b"}, "vpc id is required"},
      {{"vpc-create"}, "vpc name is required"},
      {{"vpc-delete"}, "vpc id is required"},
      {{"vpc-update"}, "vpc id is required"},
      {{"vpc-update", "v-1"}, "vpc name is required"},
      {{"vpc-default-network-acl-set", "v-1"}, "VPC id and ACL ID are required"},
  };
  for (const auto& c : cases) {
    auto r = Run(c.args);
    EXPECT_EQ(r.exit_code, 1) << c.args[0] << r.Describe();
    EXPECT_EQ(r.out, Failed(c.message)) << c.args[0];
  }
  // No case sent a request, so these checks run before any API call.
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(VpcCommands, UpdateWithoutNameFailsBeforeTheLoginCheck) {
  // With an undecodable token the failure still names the missing name, so that check runs first.
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  auto r = Run({"vpc-update", "v-1"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("vpc name is required"));
}

TEST_F(VpcCommands, CreateSendsTheBodyOfItsFlags) {
  struct Case {
    std::vector<std::string> args;
    std::string body;
  };
  // --default adds is_default:true and --default-network-acl adds a nested id. Keys are
  // alphabetical. Unlike subnet-create, no resource_group is sent, even though the progress line
  // names the targeted group.
  const Case cases[] = {
      {{"vpc-create", "web"}, R"({"name":"web"})"},
      {{"vpc-create", "web", "--default"}, R"({"is_default":true,"name":"web"})"},
      {{"vpc-create", "web", "--default-network-acl", "acl-9"},
       R"({"default_network_acl":{"id":"acl-9"},"name":"web"})"},
  };
  for (const auto& c : cases) {
    // Clears the recorded requests so OnlyRequest sees just this pass's POST.
    api.ClearRecords();
    api.Set("POST", "/v1/vpcs", test::FakeResponse::Json(201, VpcJson("v-new", "web").dump()));
    auto r = Run(c.args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // The progress line names the group, account and user, followed by the detail of the answer.
    EXPECT_EQ(r.out,
              "Creating VPC web in resource group Default under account Test Account as user "
              "ops@example.com...\n" +
                  Tabulate({{"", ""},
                            {"ID", "v-new"},
                            {"Name", "web"},
                            {"Default", "no"},
                            {"Created", "3 days ago"},
                            {"Status", "available"},
                            {"Tags", "-"}}));
    ExpectRequest(OnlyRequest(), "POST", "/v1/vpcs", c.body);
  }
}

TEST_F(VpcCommands, CreateFailureShowsTheErrorTable) {
  api.On("POST", "/v1/vpcs", test::FakeResponse::Json(400, ErrorDocument()));
  // With --json a failed create prints only the error table, with status 2.
  auto r = Run({"vpc-create", "web", "--json"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, ErrorTable());
}

TEST_F(VpcCommands, UpdateSendsTheNewName) {
  api.On("PATCH", "/v1/vpcs/v-1", test::FakeResponse::Json(200, VpcJson("v-1", "renamed").dump()));
  auto r = Run({"vpc-update", "v-1", "--name", "renamed", "--json"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The JSON starts with created_at at four-space indent, which shows keys in sorted order and no
  // progress line ahead.
  EXPECT_EQ(r.out.rfind("{\n    \"created_at\": ", 0), 0u) << r.out;
  ExpectRequest(OnlyRequest(), "PATCH", "/v1/vpcs/v-1", R"({"name":"renamed"})");
}

const char kDeleteQuestion[] = "This will delete VPC v-1 and cannot be undone. Continue?> ";

TEST_F(VpcCommands, DeleteAnsweredNoAbortsWithStatusZeroAndNoRequest) {
  // "n", "no" and an empty line all count as no. The echoed answer, even an empty line, follows
  // the prompt, and the command exits 0.
  for (const char* answer : {"n\n", "no\n", "\n"}) {
    auto r = Run({"vpc-delete", "v-1"}, std::string(answer));
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    std::string echoed = std::string(answer);
    EXPECT_EQ(r.out, kDeleteQuestion + echoed + "Aborted.\n");
  }
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(VpcCommands, DeleteAnsweredYesDeletes) {
  api.On("DELETE", "/v1/vpcs/v-1", test::FakeResponse::Text(204, ""));
  auto r = Run({"vpc-delete", "v-1"}, std::string("y\n"));
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, std::string(kDeleteQuestion) + "y\n" + Progress("Deleting VPC v-1") +
                       "OK\nVPC v-1 is deleted.\n");
  ExpectRequest(OnlyRequest(), "DELETE", "/v1/vpcs/v-1");
}

TEST_F(VpcCommands, DeleteNotAnsweredFailsWithStatusOneAndTheReadingError) {
  // No input is given, so reading the answer hits end of file.
  auto r = Run({"vpc-delete", "v-1"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, std::string(kDeleteQuestion) + "\n");
  EXPECT_EQ(r.err, "Could not read from input: EOF\n");
  EXPECT_EQ(api.request_count(), 0u);
}

TEST_F(VpcCommands, DeleteWithForceAsksNothing) {
  api.On("DELETE", "/v1/vpcs/v-1", test::FakeResponse::Text(204, ""));
  // Both spellings of the force flag skip the question and go straight to the progress line.
  for (const char* force : {"-f", "--force"}) {
    auto r = Run({"vpc-delete", force, "v-1"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    EXPECT_EQ(r.out, Progress("Deleting VPC v-1") + "OK\nVPC v-1 is deleted.\n");
  }
}

TEST_F(VpcCommands, DeleteOfAnUnknownVpcShowsTheErrorTable) {
  api.On("DELETE", "/v1/vpcs/v-1", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"vpc-delete", "-f", "v-1"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Deleting VPC v-1") + ErrorTable());
}

TEST_F(VpcCommands, DeleteWithExpiredLoginFailsAfterTheProgressLine) {
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  // With -f the progress line is written before the token is checked, so the failure follows it.
  auto r = Run({"vpc-delete", "-f", "v-1"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  // The user's e-mail comes from the token, which does not decode.
  EXPECT_EQ(r.out,
            Progress("Deleting VPC v-1", "") + Failed("Please login first using 'hx login'"));
}

TEST_F(VpcCommands, MissingLoginFailsBeforeTheProgressLine) {
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  // The list checks the login before writing its progress line.
  auto r = Run({"vpcs"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Failed("Please login first using 'hx login'"));
}

TEST_F(VpcCommands, SetDefaultAclSendsItsIdAndPrintsTheAclDetail) {
  // An ACL answer with two rules, egress listed first, and one subnet.
  Json acl = {{"created_at", ThreeDaysAgo()},
              {"id", "acl-1"},
              {"name", "edge"},
              {"resource_group", {{"id", "rg-1"}, {"name", "Default"}}},
              {"rules",
               {{{"action", "allow"},
                 {"direction", "egress"},
                 {"id", "r-2"},
                 {"name", "out"},
                 {"protocol", "all"},
                 {"source", "0.0.0.0/0"},
                 {"destination", "0.0.0.0/0"},
                 {"created_at", ThreeDaysAgo()}},
                {{"action", "deny"},
                 {"direction", "ingress"},
                 {"id", "r-1"},
                 {"name", "ssh"},
                 {"ip_version", "ipv4"},
                 {"protocol", "tcp"},
                 {"port_min", 22},
                 {"port_max", 22},
                 {"source", "10.0.0.0/8"},
                 {"destination", "0.0.0.0/0"},
                 {"created_at", ThreeDaysAgo()}}}},
              {"subnets", {{{"id", "s-1"}, {"name", "front"}}}}};
  api.On("PUT", "/v1/vpcs/v-1/default_network_acl", test::FakeResponse::Json(201, acl.dump()));
  auto r = Run({"vpc-default-network-acl-set", "v-1", "acl-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  const Rows rule_heading = {
      {"ID", "Name", "Action", "IPv*", "Protocol", "Source", "Destination", "Created"}};
  // Rules are grouped by direction, with ingress printed before egress even though the answer
  // lists egress first. A TCP port range is appended to the protocol, and a missing ip_version
  // shows "-".
  Rows ingress = rule_heading;
  ingress.push_back({"r-1", "ssh", "deny", "ipv4", "tcp Ports:Min=22,Max=22", "10.0.0.0/8",
                     "0.0.0.0/0", "3 days ago"});
  Rows egress = rule_heading;
  egress.push_back({"r-2", "out", "allow", "-", "all", "0.0.0.0/0", "0.0.0.0/0", "3 days ago"});
  // The output is a progress line, then the ACL detail, a Rules heading, each direction's label
  // and table, and a Subnets heading with its table.
  EXPECT_EQ(r.out, Progress("Setting default network acl acl-1 of VPC v-1") +
                       Tabulate({{"", ""},
                                 {"ID", "acl-1"},
                                 {"Name", "edge"},
                                 {"Created", "3 days ago"},
                                 {"Resource Group", "Default(rg-1)"},
                                 {"Tags", "-"}}) +
                       Tabulate({{"", ""}, {"Rules", ""}}) + "\ningress\n" + Tabulate(ingress) +
                       "\negress\n" + Tabulate(egress) + Tabulate({{"", ""}, {"Subnets", ""}}) +
                       Tabulate({{"ID", "Name"}, {"s-1", "front"}}));
  // The body holds only the ACL id; the VPC id travels in the path.
  ExpectRequest(OnlyRequest(), "PUT", "/v1/vpcs/v-1/default_network_acl", R"({"id":"acl-1"})");
}

TEST_F(VpcCommands, SetDefaultAclWithExpiredLoginFailsAfterTheProgressLine) {
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  auto r = Run({"vpc-default-network-acl-set", "v-1", "acl-1"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, Progress("Setting default network acl acl-1 of VPC v-1", "") +
                       Failed("Please login first using 'hx login'"));
}

TEST_F(VpcCommands, UpdateWithoutJsonShowsProgressAndDetail) {
  api.On("PATCH", "/v1/vpcs/v-1", test::FakeResponse::Json(200, VpcJson("v-1", "renamed").dump()));
  // The --name flag is accepted before the operand too.
  auto r = Run({"vpc-update", "--name", "renamed", "v-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating VPC v-1") + Tabulate({{"", ""},
                                                            {"ID", "v-1"},
                                                            {"Name", "renamed"},
                                                            {"Default", "no"},
                                                            {"Created", "3 days ago"},
                                                            {"Status", "available"},
                                                            {"Tags", "-"}}));
}

TEST_F(VpcCommands, UpdateOfAnUnknownVpcShowsTheErrorTable) {
  api.On("PATCH", "/v1/vpcs/v-1", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"vpc-update", "v-1", "--name", "x"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating VPC v-1") + ErrorTable());
}

TEST_F(VpcCommands, CreateAndSetDefaultAclWithJsonPrintOnlyTheRecord) {
  const Json vpc = VpcJson("v-new", "web");
  api.On("POST", "/v1/vpcs", test::FakeResponse::Json(201, vpc.dump()));
  auto created = Run({"vpc-create", "web", "--json"});
  ASSERT_EQ(created.exit_code, 0) << created.Describe();
  Json expected = vpc;
  expected["created_at"] = WithMillis(expected["created_at"]);
  expected.erase("is_default");
  EXPECT_EQ(created.out, expected.dump(4));

  api.On("PUT", "/v1/vpcs/v-1/default_network_acl",
         test::FakeResponse::Json(201, R"({"id":"acl-1","name":"edge"})"));
  auto set = Run({"vpc-default-network-acl-set", "v-1", "acl-1", "--json"});
  ASSERT_EQ(set.exit_code, 0) << set.Describe();
  // A minimal ACL answer comes back with a created_at of the zero time, although the answer had
  // none.
  EXPECT_EQ(set.out,
            "{\n    \"created_at\": \"0001-01-01T00:00:00.000Z\",\n    \"id\": \"acl-1\",\n    "
            "\"name\": \"edge\"\n}");
}

TEST_F(VpcCommands, SetDefaultAclFailureShowsTheErrorTableAfterTheProgressLine) {
  api.On("PUT", "/v1/vpcs/v-1/default_network_acl", test::FakeResponse::Json(400, ErrorDocument()));
  auto r = Run({"vpc-default-network-acl-set", "v-1", "acl-1"});
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  EXPECT_EQ(r.out, Progress("Setting default network acl acl-1 of VPC v-1") + ErrorTable());
}

TEST_F(VpcCommands, UnreachableApiReportsTheTransportErrorWithStatusOne) {
  test::RunOptions o;
  o.args = {"vpcs"};
  o.env = home.Env();
  o.env.push_back({"CV_URL", "127.0.0.1:1"});
  o.env.push_back({"HALVEX_COLOR", "false"});
  auto r = test::RunCorvel(o);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  const std::string head =
      Progress("Listing VPCs") + "FAILED\nGet \"https://127.0.0.1:1/v1/vpcs?limit=50\": ";
  EXPECT_EQ(r.out.rfind(head, 0), 0u) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "\n\n") << r.out;
}

TEST_F(VpcCommands, DebugDumpShowsTheExchangesWithoutTheToken) {
  api.On("GET", "/v1/vpcs/v-1", test::FakeResponse::Json(200, VpcJson("v-1", "web").dump()));
  test::RunOptions o;
  o.args = {"vpc", "v-1", "--json"};
  o.env = home.Env();
  o.env.push_back({"CV_URL", api.host()});
  o.env.push_back(api.TrustEnv());
  // CV_DEBUG makes the program dump its HTTP exchanges on err, where the request line and the
  // hidden-data marker must appear.
  o.env.push_back({"CV_DEBUG", "true"});
  auto r = test::RunCorvel(o);
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_NE(r.err.find("GET /v1/vpcs/v-1 HTTP/1.1"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[PRIVATE DATA HIDDEN]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(token), std::string::npos) << "the access token never shows";
  EXPECT_EQ(r.out.find(token), std::string::npos);
}

// The pages come compressed when the server compresses; the debug dump
// shows each answer as it reads once inflated.
TEST_F(VpcCommands, CompressedPagesReadLikePlainOnesAndDumpInflated) {
  const Json first = VpcJson("v-1", "one", true);
  const Json second = VpcJson("v-2", "two");
  const std::string page1 =
      Json{{"limit", 1},
           {"vpcs", {first}},
           {"next", {{"href", "https://api.example.com/v1/vpcs?limit=1&start=s2"}}}}
          .dump();
  const std::string page2 = Json{{"limit", 1}, {"vpcs", {second}}}.dump();
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    // Each page is gzip-compressed and marked by a Content-Encoding header; the second page is
    // chosen by start=s2.
    auto answer = test::FakeResponse::Json(
        200, platform::Gzip(r.query.find("start=s2") != std::string::npos ? page2 : page1));
    answer.headers = {{"Content-Encoding", "gzip"}};
    return answer;
  });
  auto r = Run({"vpcs"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  Rows rows = VpcHeading();
  rows.push_back({"v-1", "one", "yes", "3 days ago", "available", "-"});
  rows.push_back({"v-2", "two", "no", "3 days ago", "available", "-"});
  EXPECT_EQ(r.out, Progress("Listing VPCs") + Tabulate(rows));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The follow-up request carries limit=50 although the link said limit=1, so the program sends
  // its own limit with the link's start value.
  ExpectRequest(requests[0], "GET", "/v1/vpcs?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/vpcs?limit=50&start=s2");

  test::RunOptions o;
  o.args = {"vpcs", "--json"};
  o.env = home.Env();
  o.env.push_back({"CV_URL", api.host()});
  o.env.push_back(api.TrustEnv());
  o.env.push_back({"CV_DEBUG", "true"});
  auto debug = test::RunCorvel(o);
  ASSERT_EQ(debug.exit_code, 0) << debug.Describe();
  Json expected = Json::array({first, second});
  for (auto& v : expected) v["created_at"] = WithMillis(v["created_at"]);
  expected[1].erase("is_default");  // a false flag is left out
  EXPECT_EQ(debug.out, expected.dump(4));
  // The dump shows the request asking for gzip and each answer body inflated after its blank line.
  // The answer's Content-Encoding header does not appear.
  EXPECT_NE(debug.err.find("\nAccept-Encoding: gzip\n"), std::string::npos) << debug.err;
  EXPECT_NE(debug.err.find("\n\n" + page1 + "\n"), std::string::npos) << debug.err;
  EXPECT_NE(debug.err.find("\n\n" + page2 + "\n"), std::string::npos) << debug.err;
  EXPECT_EQ(debug.err.find("Content-Encoding"), std::string::npos) << debug.err;
}

TEST_F(VpcCommands, PercentSignsInOperandsArePrintedAsTyped) {
  // The % in the operand is sent as %25 in the path.
  api.On("GET", "/v1/vpcs/a%25d", test::FakeResponse::Json(404, ErrorDocument()));
  auto r = Run({"vpc", "a%d"});
  // Only the start of out is checked; the progress line shows a%d exactly as typed.
  EXPECT_EQ(r.out.rfind(Progress("Getting VPC a%d"), 0), 0u) << r.out;
}

}  // namespace
}  // namespace corvel::e2e
