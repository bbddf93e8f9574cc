// What a hostile or broken API server tries, through the built program: lists
// without end, oversized answers, successes without a record, unexpected
// statuses, silence, and control characters aimed at the operator's terminal.
#include <gtest/gtest.h>

#include <atomic>

#include "e2e/network/network_e2e.h"
#include "platform/gzip.h"

namespace corvel::e2e {
namespace {

using test::FakeResponse;
using test::RecordedRequest;
using test::TestWorld;

const char kProgress[] = "Listing VPCs under account Test Account as user user@example.com...\n";

// A page with no records whose next link names a page never seen before.
TEST(HostileAnswers, AListWhoseEveryPageNamesAFreshNextPageStopsAtTheBound) {
  TestWorld w;
  std::atomic<int> served{0};
  w.api.SetHandler([&](const RecordedRequest&) -> std::optional<FakeResponse> {
    int n = ++served;
    return FakeResponse::Json(200,
                              R"({"limit":50,"vpcs":[],"next":{"href":"https://h/v1/vpcs?start=p)" +
                                  std::to_string(n + 1) + R"("}})");
  });
  // Ten thousand requests take long on a busy machine under the sanitizers.
  test::RunOptions options;
  options.time_limit = std::chrono::minutes(4);
  auto r = w.Run({"vpcs"}, options);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, kProgress + Failed("the list was not read to its end: it goes on past 10000 "
                                      "pages, the most that are followed"));
  EXPECT_EQ(w.api.request_count(), 10000u);
}

TEST(HostileAnswers, AnAnswerBeyondSixtyFourMegabytesIsRefusedUnread) {
  TestWorld w;
  w.api.On("GET", "/v1/vpcs",
           FakeResponse::Json(200, R"({"vpcs":[],"x":")" + std::string(64 << 20, 'a') + "\"}"));
  auto r = w.Run({"vpcs"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe().substr(0, 2000);
  EXPECT_EQ(r.out, kProgress + Failed("Get \"" + w.api.url() +
                                      "/v1/vpcs?limit=50\": the answer is larger than the limit "
                                      "of 67108864 bytes and was not read"));
}

// A compressed answer of a few dozen kilobytes that would inflate past the
// answer limit (a "gzip bomb") fails the same way, without the memory.
TEST(HostileAnswers, ACompressedAnswerThatInflatesBeyondTheLimitIsRefused) {
  TestWorld w;
  FakeResponse bomb =
      FakeResponse::Json(200, platform::Gzip(R"({"vpcs":[],"x":")" + std::string(80 << 20, 'a')));
  bomb.headers = {{"Content-Encoding", "gzip"}};
  ASSERT_LT(bomb.body.size(), 1u << 20);
  w.api.On("GET", "/v1/vpcs", bomb);
  auto r = w.Run({"vpcs"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe().substr(0, 2000);
  EXPECT_EQ(r.out, kProgress + Failed("Get \"" + w.api.url() +
                                      "/v1/vpcs?limit=50\": the answer inflates to more than the "
                                      "limit of 67108864 bytes and was not read"));
}

// Each once printed a blank detail or an empty list and ended with status 0.
// (The decoder's own tests go through every kind of body.)
TEST(HostileAnswers, ASuccessWithoutARecordIsAFailure) {
  TestWorld w;
  w.api.On("GET", "/v1/vpcs/v1", FakeResponse::Json(200, ""));
  w.api.On("GET", "/v1/vpcs/v2", FakeResponse::Json(200, "null"));
  for (const auto& [id, message] : {std::pair<std::string, std::string>{"v1", "its body is empty"},
                                    {"v2", "its body is not a JSON object"}}) {
    auto detail = w.Run({"vpc", id});
    EXPECT_EQ(detail.exit_code, 1) << detail.Describe();
    EXPECT_EQ(detail.out, "Getting VPC " + id +
                              " under account Test Account as user user@example.com...\n" +
                              Failed("the API's answer holds no record: " + message));
  }

  // A second page that is a list once left the first page shown alone.
  w.api.On("GET", "/v1/vpcs",
           FakeResponse::Json(
               200, R"({"vpcs":[{"id":"v1"}],"next":{"href":"https://h/v1/vpcs?start=p2"}})"));
  w.api.On("GET", "/v1/vpcs", FakeResponse::Json(200, "[]"));
  auto list = w.Run({"vpcs", "--json"});
  EXPECT_EQ(list.exit_code, 1) << list.Describe();
  EXPECT_EQ(list.out, Failed("the API's answer holds no record: its body is not a JSON object"));

  // What stays: an empty 204, and a page whose list is empty.
  w.api.On("DELETE", "/v1/vpcs/v1", FakeResponse::Text(204, ""));
  EXPECT_EQ(w.Run({"vpc-delete", "v1", "-f"}).exit_code, 0);
  w.api.Set("GET", "/v1/vpcs", FakeResponse::Json(200, R"({"vpcs":[]})"));
  auto none = w.Run({"vpcs", "--json"});
  EXPECT_EQ(none.exit_code, 0) << none.Describe();
  EXPECT_EQ(none.out, "null");
}

// A page whose `next` is there but can't be followed, or whose list is not
// a list, once ended the list where it stood: the rows read so far printed
// and status 0. Now either fails as an unreadable page does: its error
// alone, status 1. A `next` that is null, or whose href is missing or null
// (an empty href, the last page's), ends the list; those two once failed it.
TEST(HostileAnswers, APageThatCantBeReadAsOneFailsTheList) {
  const std::string kNoLink =
      R"(the API's answer holds no next page link: its "next" member is not an object with a )"
      R"(text "href")";
  const std::string kNoList = R"(the API's answer holds no list: its "KEY" member is not a )"
                              "JSON array";
  struct Case {
    std::string second_page;  // KEY stands for the list's key
    std::string error;        // "" for a list read to its end
  };
  const Case cases[] = {
      {R"({"KEY":[{"id":"x2"}],"next":{"href":12}})", kNoLink},
      {R"({"KEY":[{"id":"x2"}],"next":{"href":true}})", kNoLink},
      {R"({"KEY":[{"id":"x2"}],"next":{"href":{"href":"https://h/v1/KEY?start=p3"}}})", kNoLink},
      {R"({"KEY":[{"id":"x2"}],"next":{"href":["https://h/v1/KEY?start=p3"]}})", kNoLink},
      {R"({"KEY":[{"id":"x2"}],"next":"https://h/v1/KEY?start=p3"})", kNoLink},
      {R"({"KEY":[{"id":"x2"}],"next":[]})", kNoLink},
      {R"({"KEY":12})", kNoList},
      {R"({"KEY":{"id":"x2"},"next":{"href":"https://h/v1/KEY?start=p3"}})", kNoList},
      {R"({"KEY":[{"id":"x2"}],"next":null})", ""},
      {R"({"KEY":[{"id":"x2"}],"next":{}})", ""},
      {R"({"KEY":[{"id":"x2"}],"next":{"href":null}})", ""},
      {R"({"KEY":[{"id":"x2"}],"next":{"href":""}})", ""},
  };
  auto with_key = [](std::string text, const std::string& key) {
    for (size_t at = text.find("KEY"); at != std::string::npos; at = text.find("KEY", at)) {
      text.replace(at, 3, key);
    }
    return text;
  };
  TestWorld w;
  for (const std::string key : {"instances", "vpcs"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(key + ": " + c.second_page);
      const std::string path = "/v1/" + key;
      w.api.Set("GET", path,
                FakeResponse::Json(200, with_key(R"({"KEY":[{"id":"x1"}],)"
                                                 R"("next":{"href":"https://h/v1/KEY?start=p2"}})",
                                                 key)));
      w.api.On("GET", path, FakeResponse::Json(200, with_key(c.second_page, key)));
      w.api.ClearRecords();
      auto r = w.Run({key, "--json"});
      EXPECT_EQ(w.api.request_count(), 2u);
      if (c.error.empty()) {
        EXPECT_EQ(r.exit_code, 0) << r.Describe();
        EXPECT_NE(r.out.find(R"("id": "x1")"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(R"("id": "x2")"), std::string::npos) << r.out;
      } else {
        EXPECT_EQ(r.exit_code, 1) << r.Describe();
        EXPECT_EQ(r.out, Failed(with_key(c.error, key)));
      }
    }
  }
}

// A next page link holding "page_token=" cut the failure message short: the
// masking took everything after "token=" to the end of the text.
TEST(HostileAnswers, AFailureMessageHoldingTokenEqualsIsPrintedWhole) {
  TestWorld w;
  const std::string link = "https://h/v1/vpcs?limit=50&page_token=abc123";
  w.api.On("GET", "/v1/vpcs",
           FakeResponse::Json(200, R"({"vpcs":[{"id":"v1"}],"next":{"href":")" + link + R"("}})"));
  auto r = w.Run({"vpcs"});
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, kProgress + Failed("the next page link \"" + link +
                                      "\" of the list holds no start value"));
}

// A status the operation does not expect, with a body that is no error
// document, once gave "FAILED" and a blank table.
TEST(HostileAnswers, AnUnexpectedStatusIsNamed) {
  const std::pair<int, std::string> cases[] = {{202, R"({"id":"v1","name":"web"})"}, {299, "{}"}};
  for (const auto& [status, body] : cases) {
    TestWorld w;
    w.api.On("GET", "/v1/vpcs/v1", FakeResponse::Json(status, body));
    auto r = w.Run({"vpc", "v1"});
    EXPECT_EQ(r.exit_code, 2) << r.Describe();
    EXPECT_EQ(r.out, "Getting VPC v1 under account Test Account as user user@example.com...\n" +
                         ErrorTableOf(body, "unexpected_return_value", "", std::to_string(status),
                                      "http_code", ""));
  }
}

// A server that accepts the connection and never answers kept `regions`
// waiting for ever with the host's time-out 0, its default. (That 0 now
// means 30 seconds is the regions client's own test; here the host says 1.)
TEST(HostileAnswers, RegionsGiveUpOnASilentServerWithTheTimeOutMessage) {
  TestWorld w;
  FakeResponse silent = FakeResponse::Json(200, R"({"regions":[]})");
  silent.delay = std::chrono::seconds(60);
  w.api.On("GET", "/v1/regions", silent);
  test::RunOptions options;
  options.env = {{"HALVEX_HTTP_TIMEOUT", "1"}};
  auto r = w.Run({"regions"}, options);
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_EQ(r.out, "Listing regions under account Test Account as user user@example.com...\n" +
                       Failed("Timed out trying to connect to Orvane Cloud Corvel."));
}

// Names, ids and messages chosen by the server could rewrite what the
// operator sees: clear the screen, move the cursor, set the title, ring.
TEST(HostileAnswers, ControlCharactersOfTheServerAreShownNotObeyed) {
  TestWorld w;
  const std::string hostile_name =
      "web\x1b[2J\x1b[H\a\r\b\x7f\xc2\x9b"
      "31m";
  const std::string shown_name = "web\\x1b[2J\\x1b[H\\a\\r\\b\\x7f\\u009b31m";
  Json vpc = {{"id", "v1\x1b]0;pwned\a"}, {"name", hostile_name}, {"status", "ok\tdone"}};
  w.api.On("GET", "/v1/vpcs", FakeResponse::Json(200, Json{{"vpcs", {vpc}}}.dump()));
  w.api.On("GET", "/v1/vpcs/v1", FakeResponse::Json(200, vpc.dump()));
  w.api.On(
      "GET", "/v1/vpcs/v2",
      FakeResponse::Json(
          404,
          R"({"errors":[{"code":"not\u001b[8m_found","message":"gone\u001b[1A\r"}],"trace":"t\u0007"})"));

  auto list = w.Run({"vpcs"});
  ASSERT_EQ(list.exit_code, 0) << list.Describe();
  EXPECT_EQ(list.out.find('\x1b'), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("v1\\x1b]0;pwned\\a   " + shown_name), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("ok\\tdone"), std::string::npos) << list.out;

  auto detail = w.Run({"vpc", "v1"});
  ASSERT_EQ(detail.exit_code, 0) << detail.Describe();
  EXPECT_EQ(detail.out.find('\x1b'), std::string::npos) << detail.out;
  EXPECT_NE(detail.out.find(shown_name), std::string::npos) << detail.out;

  auto failed = w.Run({"vpc", "v2"});
  EXPECT_EQ(failed.exit_code, 2) << failed.Describe();
  EXPECT_EQ(failed.out,
            "Getting VPC v2 under account Test Account as user user@example.com...\n" +
                ErrorTableOf("gone\\x1b[1A\\r", "not\\x1b[8m_found", "", "", "", "t\\a"));

  // --json stays JSON, with its own escapes.
  auto json = w.Run({"vpc", "v1", "--json"});
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(R"(web\u001b[2J)"), std::string::npos) << json.out;
}

// A right-to-left override in a name turned the rest of the row around as
// the operator read it. --json is data for programs and keeps the character.
TEST(HostileAnswers, BidirectionalFormatCharactersOfTheServerAreShownNotObeyed) {
  TestWorld w;
  w.api.On("GET", "/v1/vpcs",
           FakeResponse::Json(200, R"({"vpcs":[{"id":"v1","name":"web\u202etxt.exe"}]})"));
  auto list = w.Run({"vpcs"});
  ASSERT_EQ(list.exit_code, 0) << list.Describe();
  EXPECT_NE(list.out.find("v1   web\\u202etxt.exe   "), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("\xe2\x80\xae"), std::string::npos) << list.out;

  auto json = w.Run({"vpcs", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.Describe();
  EXPECT_NE(json.out.find("\"name\": \"web\xe2\x80\xaetxt.exe\""), std::string::npos) << json.out;
}

// "i-1" and "i-1" followed by a zero-width space or a variation selector read
// the same in a table: format characters, default-ignorable ones (variation
// selectors, Mongolian selectors, fillers), the line and paragraph separators
// went out raw, drawn as nothing or as a blank. They are shown escaped, and
// the columns are as wide as what is shown. --json keeps them.
TEST(HostileAnswers, InvisibleCharactersOfTheServerAreShownNotObeyed) {
  TestWorld w;
  auto vpc = [](const std::string& id, const std::string& name, const std::string& status) {
    return Json{{"created_at", ThreeDaysAgo()}, {"id", id}, {"name", name}, {"status", status}};
  };
  const std::string zero_width_space = "\xe2\x80\x8b", variation_selector = "\xef\xb8\x8f";
  w.api.On("GET", "/v1/vpcs",
           FakeResponse::Json(
               200, Json{{"vpcs",
                          {vpc("i-1", "web", "available"),
                           vpc("i-1" + zero_width_space, "web\xe2\x81\xa0\xef\xbb\xbf",
                               "avail\xc2\xad"
                               "able"),
                           vpc("i-1" + variation_selector, "web\xe1\xa0\x8b",
                               "available\xf3\xa0\x84\x80"),
                           vpc("i-2", "db\xf3\xa0\x80\x81", "up\xe2\x80\xa8")}}}
                        .dump()));
  w.api.On("GET", "/v1/vpcs/i-3",
           FakeResponse::Json(200, vpc("i-3",
                                       "\xe3\x85\xa4\xe1\x85\x9f\xe1\x85\xa0\xef\xbe\xa0"
                                       "x\xcd\x8f\xe2\x81\xaa",
                                       "ok\xe2\x80\xa9")
                                       .dump()));

  auto list = w.Run({"vpcs"});
  ASSERT_EQ(list.exit_code, 0) << list.Describe();
  EXPECT_EQ(list.out, kProgress + Tabulate({{"ID", "Name", "Default", "Created", "Status", "Tags"},
                                            {"i-1", "web", "no", "3 days ago", "available", "-"},
                                            {"i-1\\u200b", "web\\u2060\\ufeff", "no", "3 days ago",
                                             "avail\\u00adable", "-"},
                                            {"i-1\\ufe0f", "web\\u180b", "no", "3 days ago",
                                             "available\\U000e0100", "-"},
                                            {"i-2", "db\\U000e0001", "no", "3 days ago",
                                             "up\\u2028", "-"}}));

  auto detail = w.Run({"vpc", "i-3"});
  ASSERT_EQ(detail.exit_code, 0) << detail.Describe();
  EXPECT_EQ(detail.out, "Getting VPC i-3 under account Test Account as user user@example.com...\n" +
                            Tabulate({{"", ""},
                                      {"ID", "i-3"},
                                      {"Name", "\\u3164\\u115f\\u1160\\uffa0x\\u034f\\u206a"},
                                      {"Default", "no"},
                                      {"Created", "3 days ago"},
                                      {"Status", "ok\\u2029"},
                                      {"Tags", "-"}}));

  auto json = w.Run({"vpcs", "--json"});
  ASSERT_EQ(json.exit_code, 0) << json.Describe();
  for (const auto& kept : {"\"id\": \"i-1" + zero_width_space + "\"",
                           "\"id\": \"i-1" + variation_selector + "\"",
                           std::string("\"name\": \"web\xe1\xa0\x8b\"")}) {
    EXPECT_NE(json.out.find(kept), std::string::npos) << kept << "\n" << json.out;
  }
}

// Under CV_DEBUG, and in a trace file, an answer's escape sequences reached
// the terminal raw: they cleared the screen, set the title and turned the
// text around, as tables and failure texts no longer let them.
TEST(HostileAnswers, ControlCharactersOfTheServerAreShownNotObeyedInTheDumps) {
  TestWorld w;
  const std::string raw = "gone\x1b[2J\x1b]0;pwned\a\xe2\x80\xaetxt.exe\xef\xb8\x8f";
  const std::string shown = "gone\\x1b[2J\\x1b]0;pwned\\a\\u202etxt.exe\\ufe0f";
  w.api.SetHandler([&](const RecordedRequest&) -> std::optional<FakeResponse> {
    return FakeResponse::Text(500, raw);
  });
  struct Case {
    std::vector<std::string> args;
    std::string trace_setting;  // "" for CV_DEBUG alone; "file" for a file in the home
  };
  const Case cases[] = {{{"vpcs"}, ""}, {{"regions"}, "true"}, {{"regions"}, "file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.trace_setting);
    const std::string file = w.home.dir().Join("trace.log");
    test::RunOptions options;
    options.env = {{"CV_DEBUG", "true"}};
    if (!c.trace_setting.empty()) {
      options.env.push_back({"ORVANECLOUD_TRACE", c.trace_setting == "file" ? file : "true"});
    }
    auto r = w.Run(c.args, options);
    std::string trace;
    test::ReadWholeFile(file, &trace);
    for (const std::string* text : {&r.out, &r.err, &trace}) {
      for (const std::string obeyed : {"\x1b", "\a", "\xe2\x80\xae", "\xef\xb8\x8f"}) {
        EXPECT_EQ(text->find(obeyed), std::string::npos) << *text;
      }
    }
    const std::string& dump = c.trace_setting == "file" ? trace : r.err;
    EXPECT_NE(dump.find("HTTP/1.1 500"), std::string::npos) << dump;
    EXPECT_NE(dump.find(shown), std::string::npos) << dump;
  }
}

// The progress line's names come from the host configuration, which the
// host fills from the server; the program's own colours stay.
TEST(HostileAnswers, ProgressLinesShowControlCharactersAndKeepTheOwnColours) {
  TestWorld w;
  auto config = w.home.ReadConfig();
  config["Account"]["Name"] = "Acme\x1b[2K\r";
  w.home.WriteConfig(config);
  w.api.On("GET", "/v1/vpcs", FakeResponse::Json(200, R"({"vpcs":[{"id":"v1","name":"web"}]})"));
  test::RunOptions options;
  options.env = {{"HALVEX_COLOR", "true"}};
  auto r = w.Run({"vpcs"}, options);
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  const std::string cyan = "\x1b[1;36m", reset = "\x1b[0m";
  EXPECT_TRUE(r.out.starts_with("Listing VPCs under account " + cyan + "Acme\\x1b[2K\\r" + reset +
                                " as user " + cyan + "user@example.com" + reset + "...\n"))
      << r.out;
  // The table's own colours: a bold heading line, the first column bold cyan.
  EXPECT_NE(r.out.find("\x1b[1;39mID" + reset), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(cyan + "v1" + reset), std::string::npos) << r.out;
}

}  // namespace
}  // namespace corvel::e2e
