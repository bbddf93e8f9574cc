// Failure output, delete confirmation and JSON output.
#include "plugin/utils/failure.h"

#include <gtest/gtest.h>

#include <sstream>

#include "api/models/shared.h"
#include "clientlib/errors/errors.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/secrets.h"

namespace corvel::plugin::utils {
namespace {

struct Terminal {
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<sdk::terminal::UI> ui;
  explicit Terminal(std::string input = "") : in(std::move(input)) { ui = sdk::terminal::NewUI(in, out); }
};

platform::Error QuarnErr(const std::string& document) {
  return platform::Error(document, clientlib::errors::kQuarnErrorKind);
}

TEST(FailWithError, PrintsFailedTheMessageAndAnEmptyLine) {
  sdk::terminal::ScopedColors colors(false);
  Terminal t;
  auto e = FailWithError("name 100%d taken", *t.ui);
  EXPECT_EQ(e.exit_code, 1);
  EXPECT_EQ(e.message, "");
  EXPECT_EQ(t.out.str(), "FAILED\nname 100%d taken\n\n");
}

TEST(FailWithError, FailedIsBoldRedWithColours) {
  sdk::terminal::ScopedColors colors(true);
  Terminal t;
  FailWithError("x", *t.ui);
  EXPECT_EQ(t.out.str(), "\x1b[1;31mFAILED\x1b[0m\nx\n\n");
}

TEST(FailGotError, ErrorDocumentTable) {
  sdk::terminal::ScopedColors colors(false);
  struct Case {
    std::string document;
    std::string table;
  };
  const Case cases[] = {
      {R"({"errors":[{"code":"not_found","message":"VPC not found","more_info":"https://docs/x","target":{"name":"id","type":"parameter"}}],"trace":"t-1"})",
       "FAILED\n"
       "               \n"
       "Message     VPC not found   \n"
       "Code        not_found   \n"
       "Refer to    https://docs/x   \n"
       "Caused by   id   \n"
       "Of type     parameter   \n"
       "               \n"
       "Trace ID    t-1   \n"},
      {R"({"errors":[{"code":"a","message":"m1"},{"code":"b","message":"m2","target":{"name":"404","type":"http_code"}}],"trace":"tr"})",
       "FAILED\n"
       "               \n"
       "Message     m1   \n"
       "Code        a   \n"
       "Refer to       \n"
       "Caused by      \n"
       "Of type        \n"
       "               \n"
       "Message     m2   \n"
       "Code        b   \n"
       "Refer to       \n"
       "Caused by   404   \n"
       "Of type     http_code   \n"
       "               \n"
       "Trace ID    tr   \n"},
      {R"({"trace":"only"})",
       "FAILED\n"
       "              \n"
       "Trace ID   only   \n"},
  };
  for (const auto& c : cases) {
    Terminal t;
    auto e = FailGotError(QuarnErr(c.document), *t.ui);
    EXPECT_EQ(e.exit_code, 2);
    EXPECT_EQ(e.message, "");
    EXPECT_EQ(t.out.str(), c.table) << c.document;
  }
}

// A token this run holds, and the signature of it alone.
class FailureOfAQuotingServer : public ::testing::Test {
 protected:
  static constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJvcHMifQ.Sg9Qz7vK2pX9mWb4";
  static constexpr const char* kSignature = "Sg9Qz7vK2pX9mWb4";
  static constexpr const char* kHidden = "[PRIVATE DATA HIDDEN]";
  void SetUp() override {
    sdk::trace::ForgetSecrets();
    sdk::trace::RegisterSecret(std::string("Bearer ") + kToken);
  }
  void TearDown() override { sdk::trace::ForgetSecrets(); }
  sdk::terminal::ScopedColors colors{false};
};

// The whole masking cut a message at "token=" and took its second line.
TEST_F(FailureOfAQuotingServer, AMessageHoldingTokenEqualsIsPrintedWhole) {
  const std::string messages[] = {
      "the next page link \"https://h/v1/vpcs?limit=50&page_token=abc123\" of the list holds no "
      "start value",
      "refused: password=x\nthe second line",
      "Authorization: Basic Zm9v\n{\"apikey\": \"k\"}",
  };
  for (const auto& message : messages) {
    Terminal t;
    FailWithError(message, *t.ui);
    EXPECT_EQ(t.out.str(), "FAILED\n" + message + "\n\n");
  }
  Terminal t;
  FailWithError(std::string("token ") + kToken + " (signature " + kSignature + ") is\nnot valid",
                *t.ui);
  EXPECT_EQ(t.out.str(), std::string("FAILED\ntoken ") + kHidden + " (signature " + kHidden +
                             ") is\nnot valid\n\n");
}

// An error document quoting the token it was sent was printed in clear.
TEST_F(FailureOfAQuotingServer, TheErrorTableMasksTheTokenInEveryCell) {
  const std::string token = kToken, signature = kSignature, h = kHidden;
  const std::string document = R"({"errors":[{"code":"bad )" + signature +
                               R"(","message":"token Bearer )" + token +
                               R"( is not valid","more_info":"https://docs/x?t=)" + token +
                               R"(","target":{"name":"X-Auth-Token: )" + token + R"(","type":")" +
                               signature + R"("}}],"trace":")" + signature + R"("})";
  Terminal t;
  auto e = FailGotError(QuarnErr(document), *t.ui);
  EXPECT_EQ(e.exit_code, 2);
  const std::string blank(15, ' ');
  std::string table = "FAILED\n";
  for (const std::string& line :
       {blank, "Message     token " + h + " is not valid   ", "Code        bad " + h + "   ",
        "Refer to    https://docs/x?t=" + h + "   ", "Caused by   X-Auth-Token: " + h + "   ",
        "Of type     " + h + "   ", blank, "Trace ID    " + h + "   "}) {
    table += line + "\n";
  }
  EXPECT_EQ(t.out.str(), table);
}

TEST(FailGotError, TimeOutAndOtherErrors) {
  sdk::terminal::ScopedColors colors(false);
  const std::pair<std::string, std::string> cases[] = {
      {"context deadline exceeded", "Timed out trying to connect to Orvane Cloud Corvel."},
      {"Get x: context deadline exceeded", "Get x: context deadline exceeded"},
      {"Please login first using 'hx login'", "Please login first using 'hx login'"},
  };
  for (const auto& [text, shown] : cases) {
    Terminal t;
    auto e = FailGotError(platform::Error(text), *t.ui);
    EXPECT_EQ(e.exit_code, 1);
    EXPECT_EQ(t.out.str(), "FAILED\n" + shown + "\n\n");
  }
}

TEST(PromptDelete, AnswersDecideWhetherTheActionGoesOn) {
  sdk::terminal::ScopedColors colors(false);
  platform::cli::App app;
  struct Case {
    std::vector<std::string> line;
    std::string input;
    std::optional<int> status;  // none: go on
    std::string printed_after_question;
  };
  const Case cases[] = {
      {{"x"}, "y\n", std::nullopt, ""},
      {{"x"}, "YES\n", std::nullopt, ""},
      {{"x"}, "n\n", 2, "Aborted.\n"},
      {{"x"}, "\n", 2, "Aborted.\n"},
      {{"x", "-f"}, "", std::nullopt, ""},
      {{"x", "--force"}, "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    bool asked = false;
    CommandResult result;
    Terminal t(c.input);
    app.commands = {{"x", "", "", "", {{"force, f", "", platform::cli::FlagKind::Bool}},
                     [&](const platform::cli::Context& ctx) {
                       result = PromptDelete(ctx, "Stop 100% server instance: i-1?", *t.ui);
                       asked = true;
                       return std::nullopt;
                     }}};
    std::vector<std::string> argv{"quarn"};
    argv.insert(argv.end(), c.line.begin(), c.line.end());
    std::ostringstream o, e;
    platform::cli::Run(app, argv, o, e);
    ASSERT_TRUE(asked);
    EXPECT_EQ(result.has_value(), c.status.has_value()) << c.input;
    if (result) {
      EXPECT_EQ(result->exit_code, c.status);
    }
    if (c.line.size() == 1) {
      EXPECT_TRUE(t.out.str().starts_with("Stop 100% server instance: i-1?")) << t.out.str();
      EXPECT_TRUE(t.out.str().ends_with(c.printed_after_question));
    } else {
      EXPECT_EQ(t.out.str(), "");
    }
  }
}

TEST(PromptDelete, UnreadableAnswerFailsWithStatusOne) {
  sdk::terminal::ScopedColors colors(false);
  Terminal t("maybe\n");
  platform::cli::App app;
  CommandResult result;
  app.commands = {{"x", "", "", "", {{"force, f", "", platform::cli::FlagKind::Bool}},
                   [&](const platform::cli::Context& ctx) {
                     result = PromptDelete(ctx, "Continue?", *t.ui);
                     return std::nullopt;
                   }}};
  std::ostringstream o, e;
  platform::cli::Run(app, {"quarn", "x"}, o, e);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->exit_code, 1);
  EXPECT_NE(t.out.str().find("FAILED\n"), std::string::npos);
}

TEST(WriteJSON, FourBlankIndentEscapesAndNoFinalLineFeed) {
  Terminal t;
  std::vector<api::models::ResourceReference> refs(2);
  refs[0].ID = "id-1";
  refs[0].Name = "a<b>&c";
  WriteJSON(refs, *t.ui);
  EXPECT_EQ(t.out.str(),
            "[\n"
            "    {\n"
            "        \"id\": \"id-1\",\n"
            "        \"name\": \"a\\u003cb\\u003e\\u0026c\"\n"
            "    },\n"
            "    {}\n"
            "]");
  Terminal one;
  WriteJSON(refs[1], *one.ui);
  EXPECT_EQ(one.out.str(), "{}");
}

}  // namespace
}  // namespace corvel::plugin::utils
