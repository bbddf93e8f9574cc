// The fixture of the network commands run through the built program against
// the loopback fake of the regional API, and the expected-output helpers.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "support/harness.h"

namespace corvel::e2e {

using Json = test::Json;
using Rows = std::vector<std::vector<std::string>>;

// A table as the terminal writes it without colours: every column as wide as
// its widest cell (the last one unpadded), every cell followed by three
// blanks. `rows[0]` is the heading line. ASCII cells only.
inline std::string Tabulate(const Rows& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string out;
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size(); ++i) {
      out += row[i];
      if (i + 1 < rows[0].size()) out.append(widths[i] - row[i].size(), ' ');
      out += "   ";
    }
    out += "\n";
  }
  return out;
}

// A time stamp `seconds_ago` before now, in the API's form (whole seconds).
inline std::string Ago(int64_t seconds_ago) {
  std::time_t t = static_cast<std::time_t>(test::UnixNow() - seconds_ago);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}
inline constexpr int64_t kDay = 86400;
// Three days and an hour ago: shown as "3 days ago".
inline std::string ThreeDaysAgo() { return Ago(3 * kDay + 3600); }
// The same time stamp as the plug-in writes it back: with milliseconds.
inline std::string WithMillis(const std::string& stamp) {
  return stamp.substr(0, stamp.size() - 1) + ".000Z";
}

// The API error document used for failures, and its table.
inline std::string ErrorDocument() {
  return R"({"errors":[{"code":"not_found","message":"The resource was not found","more_info":"https://docs.example.com/errors","target":{"name":"id","type":"parameter"}}],"trace":"trace-0042"})";
}
// "FAILED" and the error table of a document with one item.
inline std::string ErrorTableOf(const std::string& message, const std::string& code,
                                const std::string& refer_to, const std::string& caused_by,
                                const std::string& of_type, const std::string& trace) {
  return "FAILED\n" + Tabulate({{"", ""},
                                {"Message", message},
                                {"Code", code},
                                {"Refer to", refer_to},
                                {"Caused by", caused_by},
                                {"Of type", of_type},
                                {"", ""},
                                {"Trace ID", trace}});
}
inline std::string ErrorTable() {
  return ErrorTableOf("The resource was not found", "not_found", "https://docs.example.com/errors",
                      "id", "parameter", "trace-0042");
}
// "FAILED", the message and an empty line.
inline std::string Failed(const std::string& message) { return "FAILED\n" + message + "\n\n"; }

class NetworkE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteConfig(test::TestHome::LoggedInConfig(token, "refresh-0001", "https://127.0.0.1:9"));
  }

  // The test home logged in as in SetUp, with no resource group targeted.
  void UntargetResourceGroup() {
    auto config = test::TestHome::LoggedInConfig(token, "refresh-0001", "https://127.0.0.1:9");
    config.erase("ResourceGroup");
    home.WriteConfig(config);
  }

  // How Run runs the program with `args`: the test home, the fake's
  // address and certificate, and the colours setting.
  test::RunOptions Options(std::vector<std::string> args) {
    test::RunOptions o;
    o.args = std::move(args);
    o.env = home.Env();
    o.env.push_back({"CV_URL", api.host()});
    o.env.push_back(api.TrustEnv());
    o.env.push_back({"HALVEX_COLOR", colours ? "true" : "false"});
    return o;
  }

  test::RunResult Run(std::vector<std::string> args,
                      std::optional<std::string> stdin_data = std::nullopt) {
    test::RunOptions o = Options(std::move(args));
    o.stdin_data = std::move(stdin_data);
    return test::RunCorvel(o);
  }

  // The one request the fake got; fails the test when there were others.
  test::RecordedRequest OnlyRequest() {
    auto all = api.requests();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? test::RecordedRequest{} : all.back();
  }

  // Checks method, raw target, token header, gzip answers accepted and body
  // of a request; a JSON body goes out compact and followed by one line feed.
  void ExpectRequest(const test::RecordedRequest& r, const std::string& method,
                     const std::string& target, const std::string& json_body = "") {
    EXPECT_EQ(r.method, method);
    EXPECT_EQ(r.target, target);
    EXPECT_EQ(r.Header("X-Auth-Token"), token);
    EXPECT_EQ(r.Header("Accept-Encoding"), "gzip");
    EXPECT_EQ(r.body, json_body.empty() ? "" : json_body + "\n");
  }

  std::string Progress(const std::string& head, const std::string& user = "ops@example.com") {
    return head + " under account Test Account as user " + user + "...\n";
  }

  test::FakeServer api;
  test::TestHome home;
  std::string token = test::TestToken().Email("ops@example.com").ExpiresIn(3600).Build();
  // Runs with the terminal's colours on.
  bool colours = false;
};

}  // namespace corvel::e2e
