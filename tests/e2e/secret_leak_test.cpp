// Secrets never reach the terminal or the trace: every registered command run
// with tracing and the debug dump on, over success and failure answers, a
// token renewal, a proxy that cannot be reached or has no host after its
// password (blanks around it too), a token renewal that fails where the token
// service's address holds a password or its answer quotes the tokens in any
// escaped form, an API error document that quotes the token, and form values
// in quotes or empty, at any depth of JSON in strings or of escaping. What is checked in every mode
// runs as one test a mode, and the commands in four parts, so that no test runs long on a loaded
// machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "e2e/network/network_e2e.h"
#include "platform/base64.h"
#include "platform/gzip.h"
#include "platform/json.h"
#include "platform/url.h"
#include "plugin/metadata/catalogue.h"

namespace corvel::e2e {
namespace {

using test::FakeResponse;
using test::RecordedRequest;

// Signatures that appear nowhere else: any 8 characters of them in an output
// is a leak.
const char kSignature[] = "Qz7vK2pX9mWb4RtY1nLc8HdF3sJg6TaE0uVoZiNq5Ke";
const char kRenewedSignature[] = "Lw4Rk8Zp2Xn6Bt0Vc9Mq3Hs7Jd1Fg5Yu8Ea2Ni6Ol4";
// Holds "/", "+" and "=", which a form value escapes; begins with what reads
// as two hexadecimal digits after a "%".
const char kRefreshToken[] = "ca-refresh-Vn3T/q8W+m5Xz2=";
// The same with "/" and "=" escaped, "+" kept.
const char kEscapedRefreshToken[] = "ca-refresh-Vn3T%2Fq8W+m5Xz2%3D";
const char kRenewedRefreshToken[] = "refresh-Hy7Kp4Rc9Ls1";
const char kIamClientSecret[] = "iam-client-Ws6Jd2Qb8Fx";
const char kRegionsClientSecret[] = "regions-client-Pm5Gt1Yh7Cz";
const char kProxyPassword[] = "proxy-Bv9Nk3Ud6Ea";
// Of the token service's address; the second one holds a "/" that ends the
// authority of a URL, so that its user part is misread.
const char kIamPassword[] = "S3CRETPW";
const char kSlashedIamPassword[] = "S3CRETPW/S3CRETPW";
// Of a token service's address with no host: what follows its "/" showed.
const char kHostlessIamPassword[] = "S3CRETPW/T41LPW";
const char kHostlessIamPasswordTail[] = "T41LPW";
// Unregistered values of members whose names hold a "/" and a ":".
const char kMemberSecrets[][20] = {"member-Jw4Tz8Qp", "member-Hs2Lb6Vn"};
// Unregistered form values in quotes, and in \" within a JSON string, closed
// and not; the last four each quoted after a byte that JSON goes on with.
const char kQuotedSecrets[][20] = {"quoted-Rc5Mw9Tx", "quoted-Hk3Vd7Zs", "quoted-Pz6Qn2Wb",
                                   "quoted-Fm8Kc2Lr", "quoted-Tb1Xs5Gv", "quoted-Wn7Dj3Qh",
                                   "quoted-Ly4Ha9Ep"};
// Unregistered form values in prose after bytes that looked like JSON going
// on, in a text that only looks like JSON, and in \" within the text of a
// JSON string.
const char kProseSecret[] = "prose-Sx4Kd8Wq";
const char kNotJsonSecret[] = "notjson-Bv2Hc6Ty";
const char kEscapedSecrets[][20] = {"escaped-Gm5Rw1Zp", "escaped-Jt8Nq3Lf", "escaped-Pc7Xv2Hd"};
// Unregistered values a level of JSON or of escaping deeper, one an answer
// (`deeper` in FormValuesAreMaskedByTheTextsOwnStructureInEveryMode), then
// one in each item of a large answer, and the three in a log of a large
// answer.
const char kDeeperSecrets[][5] = {"S01Q", "S02Q", "S03Q", "S04Q", "S05Q", "S06Q",
                                  "S07Q", "S08Q", "S09Q", "S10Q", "S11Q"};
const char kHidden[] = "[PRIVATE DATA HIDDEN]";

// `text` with the hexadecimal digits of its percent escapes in lower case.
std::string LowerEscapes(std::string text) {
  for (size_t at = text.find('%'); at != std::string::npos && at + 2 < text.size();
       at = text.find('%', at + 1)) {
    for (size_t i = at + 1; i <= at + 2; ++i) text[i] = static_cast<char>(std::tolower(text[i]));
  }
  return text;
}

std::string Signed(test::TestToken token, const std::string& signature) {
  std::string built = token.Alg("HS256").Build();
  return built.substr(0, built.rfind('.') + 1) + signature;
}

// The operands a command's usage line asks for, with values of the kind the
// placeholders name; flags and optional parts are left out.
std::vector<std::string> Operands(std::string_view usage) {
  std::vector<std::string> words;
  for (size_t i = 0; i < usage.size();) {
    size_t end = usage.find(' ', i);
    if (end == std::string_view::npos) end = usage.size();
    if (end > i) words.emplace_back(usage.substr(i, end - i));
    i = end + 1;
  }
  std::vector<std::string> out;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.starts_with("--") || w.starts_with("(--") || w.starts_with("[") || w == "...") break;
    if (w.starts_with("(")) {  // "(allow|deny)", or "(KEY | @KEY_FILE)" over several words
      size_t bar = w.find('|');
      out.push_back(bar != std::string::npos ? w.substr(1, bar - 1) : "ssh-rsa AAAAB3Nza");
      while (i < words.size() && !words[i].ends_with(")")) ++i;
      continue;
    }
    if (w.starts_with("<")) {  // "<ip address>"
      out.push_back("10.0.0.5");
      while (i < words.size() && !words[i].ends_with(">")) ++i;
      continue;
    }
    if (w == "PORT_SPEED") {
      out.push_back("1000");
    } else if (w == "CIDR_BLOCK" || w == "SOURCE" || w == "DEST") {
      out.push_back("10.0.0.0/24");
    } else if (w.starts_with("ZONE")) {
      out.push_back("us-south-1");
    } else if (w == "REGION_NAME") {
      out.push_back("us-south");
    } else {
      out.push_back("res-" + std::to_string(out.size() + 1));
    }
  }
  return out;
}

// Every registered command line: its operands, and -f where it asks first.
// The Geography commands come first, so that the regions client's
// ("regions", "region") fall in different parts of the tests below.
std::vector<std::vector<std::string>> EveryCommandLine() {
  std::vector<plugin::metadata::CommandRow> rows(plugin::metadata::CommandRows().begin(),
                                                 plugin::metadata::CommandRows().end());
  std::stable_partition(rows.begin(), rows.end(),
                        [](const auto& row) { return row.category == "Geography"; });
  std::vector<std::vector<std::string>> lines;
  for (const auto& row : rows) {
    if (!row.registered) continue;
    std::vector<std::string> line{std::string(row.name)};
    for (auto& operand : Operands(row.operands)) line.push_back(std::move(operand));
    for (const auto& flag : plugin::metadata::FlagRows()) {
      if (flag.command == row.name && flag.names == "force, f") line.push_back("-f");
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// A success answer that every read can take: one record of each list.
FakeResponse Success(const RecordedRequest& r) {
  Json item = {{"id", "res-1"},
               {"name", "res"},
               {"href", "https://api.example.com/v1/x/res-1"},
               {"created_at", "2019-01-01T00:00:00Z"},
               {"status", "available"}};
  Json body = item;
  for (const char* list :
       {"vpcs", "subnets", "public_gateways", "floating_ips", "network_acls", "rules",
        "security_groups", "network_interfaces", "regions", "zones", "address_prefixes",
        "instances", "images", "keys", "profiles", "actions", "volume_attachments", "tags"}) {
    body[list] = Json::array({item});
  }
  if (r.method == "DELETE") return FakeResponse::Text(204, "");
  return FakeResponse::Json(r.method == "POST" || r.method == "PUT" ? 201 : 200, body.dump());
}

FakeResponse Unauthorized(const RecordedRequest&) {
  return FakeResponse::Json(
      401,
      R"({"errors":[{"code":"not_authorized","message":"The token is not valid"}],"trace":"t-1"})");
}

struct Secrets {
  std::vector<std::string> whole;       // none may appear
  std::vector<std::string> signatures;  // no 8 characters in a row of these may appear
};

// The leaks of one text: the secrets it holds, by name.
std::vector<std::string> LeaksIn(const std::string& text, const Secrets& secrets) {
  std::vector<std::string> found;
  for (const auto& s : secrets.whole)
    if (text.find(s) != std::string::npos) found.push_back(s);
  for (const auto& sig : secrets.signatures) {
    for (size_t i = 0; i + 8 <= sig.size(); ++i) {
      if (text.find(sig.substr(i, 8)) != std::string::npos) {
        found.push_back("part of signature " + sig);
        break;
      }
    }
  }
  return found;
}

// The ways a run shows what it does: its environment and its words.
struct Mode {
  std::string name;  // as a test's name ends
  std::vector<std::pair<std::string, std::string>> env;
  const char* trace_variable;  // the trace file's; none when null
  std::vector<std::string> extra_args;
};

// A mode as the list of tests shows it.
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

std::vector<Mode> EveryMode() {
  return {{"NoDebug", {}, nullptr, {}},
          {"CvDebug", {{"CV_DEBUG", "true"}}, nullptr, {}},
          {"TraceFile", {}, "ORVANECLOUD_TRACE", {}},
          {"Json", {}, nullptr, {"--json"}}};
}

class SecretLeak : public ::testing::Test {
 protected:
  SecretLeak() {
    access_token = Signed(test::TestToken().Email("ops@example.com").ExpiresIn(3600), kSignature);
    expired_token = Signed(test::TestToken().Email("ops@example.com").ExpiresIn(-60), kSignature);
    renewed_token =
        Signed(test::TestToken().Email("ops@example.com").ExpiresIn(3600), kRenewedSignature);
    iam.SetTokens(renewed_token, kRenewedRefreshToken);
    secrets.whole = {access_token,
                     renewed_token,
                     kRefreshToken,
                     kRenewedRefreshToken,
                     kIamClientSecret,
                     kRegionsClientSecret,
                     kProxyPassword,
                     kIamPassword,
                     kSlashedIamPassword,
                     kHostlessIamPassword,
                     kHostlessIamPasswordTail,
                     kEscapedRefreshToken,
                     platform::url::QueryEscape(kRefreshToken),
                     LowerEscapes(platform::url::QueryEscape(kRefreshToken)),
                     kMemberSecrets[0],
                     kMemberSecrets[1],
                     platform::Base64Encode(std::string("hx:") + kIamClientSecret),
                     platform::Base64Encode(std::string("corvel:") + kRegionsClientSecret)};
    secrets.whole.insert(secrets.whole.end(), std::begin(kQuotedSecrets), std::end(kQuotedSecrets));
    secrets.whole.insert(secrets.whole.end(), {kProseSecret, kNotJsonSecret});
    secrets.whole.insert(secrets.whole.end(), std::begin(kEscapedSecrets),
                         std::end(kEscapedSecrets));
    secrets.whole.insert(secrets.whole.end(), std::begin(kDeeperSecrets), std::end(kDeeperSecrets));
    secrets.signatures = {kSignature, kRenewedSignature};
    // The search itself finds what it looks for.
    EXPECT_EQ(LeaksIn("X-Auth-Token: " + access_token.substr(0, access_token.rfind('.')) + "." +
                          std::string(kSignature).substr(20, 8),
                      secrets),
              std::vector<std::string>{"part of signature " + std::string(kSignature)});
  }

  // Runs every line, four at a time, each in a home of its own holding
  // `token`, and fails for each leak in standard output, standard error or
  // the trace file.
  void RunAll(const std::vector<std::vector<std::string>>& lines, const std::string& token,
              std::vector<std::pair<std::string, std::string>> env = {}) {
    std::atomic<size_t> next{0};
    std::mutex mu;
    std::vector<std::string> failures;
    auto worker = [&] {
      for (size_t i; (i = next++) < lines.size();) {
        test::TestHome home;
        home.WriteConfig(test::TestHome::LoggedInConfig(token, kRefreshToken, iam.endpoint()));
        const std::string trace = home.dir().Join("trace.log");
        test::RunOptions o;
        o.args = lines[i];
        o.env = home.Env();
        o.env.insert(o.env.end(), {{"CV_URL", api.host()},
                                   api.TrustEnv(),
                                   {"HALVEX_COLOR", "false"},
                                   {"ORVANECLOUD_TRACE", trace},
                                   {"CV_DEBUG", "true"},
                                   {"CORVEL_IAM_CLIENT_SECRET", kIamClientSecret},
                                   {"CORVEL_REGIONS_CLIENT_SECRET", kRegionsClientSecret}});
        o.env.insert(o.env.end(), env.begin(), env.end());
        auto r = test::RunCorvel(o);
        std::string traced;
        test::ReadWholeFile(trace, &traced);
        std::string problems;
        if (r.exit_code < 0 || r.exit_code > 3) problems += " ended with " + r.Describe();
        for (const auto& [stream, text] :
             {std::pair<std::string, const std::string*>{"stdout", &r.out},
              {"stderr", &r.err},
              {"trace", &traced}}) {
          for (const auto& leak : LeaksIn(*text, secrets)) problems += " " + stream + ": " + leak;
        }
        if (traced.empty() && r.err.empty()) problems += " nothing was traced";
        if (!problems.empty()) {
          std::lock_guard lock(mu);
          failures.push_back(lines[i][0] + ":" + problems);
        }
      }
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) workers.emplace_back(worker);
    for (auto& w : workers) w.join();
    for (const auto& f : failures) ADD_FAILURE() << f;
  }

  // How a token renewal fails: where the token service is said to be (in the
  // environment or in config.json), and what it answers when it is reached.
  // `cause` is the failure's text as shown, masked; where the transport's own
  // words follow, its beginning.
  struct RenewalFailure {
    std::string name;
    std::string iam_endpoint_env;  // IAM_ENDPOINT; "" for none
    std::string iam_endpoint;      // IAMEndpoint in config.json
    test::FakeServer::Handler answer;
    std::string cause;
    bool whole_cause;
  };

  // The failures of the renewal of `held_token` (stored with kRefreshToken),
  // which the token service quotes in its answers.
  std::vector<RenewalFailure> RenewalFailures(const std::string& held_token) {
    const std::string port = std::to_string(test::ClosedPort());
    const std::string at = "@127.0.0.1:" + port;
    const std::string dead = "https://someone:" + std::string(kIamPassword) + at;
    const std::string refused = "Post \"https://someone:xxxxx" + at + "/identity/token\": ";
    const std::string h = kHidden;
    return {
        {"IAM_ENDPOINT with a password, nothing listening", dead, iam.endpoint(), nullptr, refused,
         false},
        {"IAMEndpoint with a password, nothing listening", "", dead, nullptr, refused, false},
        {"IAM_ENDPOINT with a password holding \"/\"",
         "https://someone:" + std::string(kSlashedIamPassword) + at, iam.endpoint(), nullptr,
         refused, false},
        // The user name and the digits before the "/" read as a host and
        // port, the one contacted: it stays.
        {"IAM_ENDPOINT with a password of digits, \"/\" and more",
         "https://localhost:" + port + "/" + kIamPassword + at, iam.endpoint(), nullptr,
         "Post \"https://localhost:" + port + "/xxxxx" + at + "/identity/token\": ", false},
        {"IAM_ENDPOINT naming another host after an \"@\" in its path",
         "https://127.0.0.1:" + port + "/@api.good.example", iam.endpoint(), nullptr,
         "Post \"https://127.0.0.1:" + port + "/@api.good.example/identity/token\": ", false},
        // What follows such a password may be the rest of it: it is masked too.
        {"IAM_ENDPOINT with a password and no host", "https://someone:" + std::string(kIamPassword),
         iam.endpoint(), nullptr, "Post \"https://someone:xxxxx\": ", false},
        {"IAM_ENDPOINT with a password holding \"/\" and no host",
         "https://someone:" + std::string(kHostlessIamPassword), iam.endpoint(), nullptr,
         "Post \"https://someone:xxxxx\": ", false},
        {"500 echoing the request", "", iam.endpoint(),
         [=](const RecordedRequest& r) {
           return FakeResponse::Text(
               500, r.body + " -- invalid token " + kRefreshToken + ", held with " + held_token);
         },
         "Error response from server. Status code: 500; message: "
         "grant_type=refresh_token&refresh_token=" +
             h + "&response_type=cloud_iam -- invalid token " + h + ", held with " + h,
         true},
        {"400 IAM error document quoting the tokens", "", iam.endpoint(),
         [=](const RecordedRequest&) {
           Json error = {{"errorCode", "BXNIM0415E"},
                         {"errorMessage", "Refresh token " + std::string(kRefreshToken) +
                                              " does not belong to " + held_token}};
           return FakeResponse::Json(400, error.dump());
         },
         "Remote server error. Status code: 400, error code: BXNIM0415E, message: Refresh "
         "token " +
             h + " does not belong to " + h,
         true},
        {"500 quoting the refresh token with lower-case escapes", "", iam.endpoint(),
         [](const RecordedRequest&) {
           return FakeResponse::Text(
               500, "refresh token " + LowerEscapes(platform::url::QueryEscape(kRefreshToken)) +
                        " is not valid");
         },
         "Error response from server. Status code: 500; message: refresh token " + h +
             " is not valid",
         true},
        {"500 quoting the refresh token with other escapes, and after a stray \"%\"", "",
         iam.endpoint(),
         [](const RecordedRequest&) {
           return FakeResponse::Text(500, "refresh token \"" + std::string(kEscapedRefreshToken) +
                                              "\" is not valid (%" + kRefreshToken + ")");
         },
         "Error response from server. Status code: 500; message: refresh token \"" + h +
             "\" is not valid (%" + h + ")",
         true},
    };
  }

  // Runs `args` in a home logged in with `token` (stored with kRefreshToken,
  // the token service at `iam_endpoint`), with `env` added and the trace
  // file in the home named by `trace_variable` (none when null); `trace` is
  // that file's text. Every stream is checked for leaks. `time_limit`: how
  // long the command may take.
  test::RunResult RunChecked(std::vector<std::string> args, const std::string& token,
                             const std::string& iam_endpoint,
                             std::vector<std::pair<std::string, std::string>> env,
                             const char* trace_variable, std::string* trace,
                             std::chrono::milliseconds time_limit = test::RunOptions{}.time_limit) {
    test::TestHome home;
    home.WriteConfig(test::TestHome::LoggedInConfig(token, kRefreshToken, iam_endpoint));
    const std::string trace_file = home.dir().Join("trace.log");
    test::RunOptions o;
    o.args = std::move(args);
    o.time_limit = time_limit;
    o.env = home.Env();
    o.env.insert(o.env.end(), {{"CV_URL", api.host()}, api.TrustEnv(), {"HALVEX_COLOR", "false"}});
    o.env.insert(o.env.end(), env.begin(), env.end());
    if (trace_variable != nullptr) o.env.push_back({trace_variable, trace_file});
    auto r = test::RunCorvel(o);
    trace->clear();
    test::ReadWholeFile(trace_file, trace);
    for (const auto& [stream, text] : {std::pair<std::string, const std::string*>{"stdout", &r.out},
                                       {"stderr", &r.err},
                                       {"trace", trace}}) {
      for (const auto& leak : LeaksIn(*text, secrets)) ADD_FAILURE() << stream << ": " << leak;
    }
    return r;
  }

  // The dumps of a large JSON answer, `body_of` a list's name, each with the
  // list it was asked for: `corvel vpcs`'s on standard error under CV_DEBUG,
  // and `corvel regions`'s in its trace file. Each run is checked for leaks
  // and must succeed.
  std::vector<std::pair<std::string, std::string>> LargeAnswerDumps(
      std::function<std::string(const std::string&)> body_of) {
    api.SetHandler([body_of](const RecordedRequest& r) {
      return FakeResponse::Json(200, body_of(r.path == "/v1/regions" ? "regions" : "vpcs"));
    });
    // Masking megabytes takes seconds under the sanitizers, more on a busy machine.
    constexpr std::chrono::minutes kTimeLimit{3};
    std::string trace;
    auto debug = RunChecked({"vpcs"}, access_token, iam.endpoint(), {{"CV_DEBUG", "true"}}, nullptr,
                            &trace, kTimeLimit);
    EXPECT_EQ(debug.exit_code, 0) << debug.Describe();
    auto traced = RunChecked({"regions"}, access_token, iam.endpoint(), {}, "ORVANECLOUD_TRACE",
                             &trace, kTimeLimit);
    EXPECT_EQ(traced.exit_code, 0) << traced.Describe();
    return {{"vpcs", debug.err}, {"regions", trace}};
  }

  // RunChecked against the failing token service, with `env` added.
  test::RunResult RunFailingRenewal(const RenewalFailure& failure, const std::string& token,
                                    std::vector<std::string> args,
                                    std::vector<std::pair<std::string, std::string>> env,
                                    const char* trace_variable, std::string* trace) {
    if (failure.answer) iam.server().SetHandler(failure.answer);
    if (!failure.iam_endpoint_env.empty())
      env.push_back({"IAM_ENDPOINT", failure.iam_endpoint_env});
    return RunChecked(std::move(args), token, failure.iam_endpoint, std::move(env), trace_variable,
                      trace);
  }

  test::FakeServer api;
  test::FakeIam iam;
  std::string access_token, expired_token, renewed_token;
  Secrets secrets;
};

// Whether `text` is `cause` (or begins with it, when the cause is not whole)
// followed by `end`, on one line.
void ExpectCause(const std::string& text, const std::string& cause, bool whole,
                 const std::string& end) {
  if (whole) {
    EXPECT_EQ(text, cause + end);
    return;
  }
  EXPECT_TRUE(text.starts_with(cause) && text.ends_with(end)) << text;
  EXPECT_EQ(text.find('\n'), text.size() - end.size() + end.find('\n')) << text;
}

// Every command line in four parts, a part a test: lines 0, 4, 8... in the
// first, 1, 5, 9... in the second.
constexpr int kCommandParts = 4;

class SecretLeakOfEveryCommand : public SecretLeak, public ::testing::WithParamInterface<int> {
 protected:
  std::vector<std::vector<std::string>> Part() const {
    const auto all = EveryCommandLine();
    EXPECT_EQ(all.size(), 88u);
    std::vector<std::vector<std::string>> part;
    for (size_t i = static_cast<size_t>(GetParam()); i < all.size(); i += kCommandParts) {
      part.push_back(all[i]);
    }
    return part;
  }
};

INSTANTIATE_TEST_SUITE_P(Parts, SecretLeakOfEveryCommand, ::testing::Range(0, kCommandParts),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Part" + std::to_string(info.param + 1) + "Of" +
                                  std::to_string(kCommandParts);
                         });

TEST_P(SecretLeakOfEveryCommand, EveryCommandOverSuccessAnswers) {
  const auto lines = Part();
  api.SetHandler(Success);
  RunAll(lines, access_token);
  EXPECT_GT(api.request_count(), lines.size() / 2) << "most commands reach the API";
}

// The regions client renews the token on a 401 and sends it again.
TEST_P(SecretLeakOfEveryCommand, EveryCommandOverFailureAnswers) {
  const auto lines = Part();
  api.SetHandler(Unauthorized);
  RunAll(lines, access_token);
  if (std::any_of(lines.begin(), lines.end(),
                  [](const auto& line) { return line[0].starts_with("region"); })) {
    EXPECT_GT(iam.request_count(), 0u);
  }
}

TEST_F(SecretLeak, ATokenRenewalBeforeTheCall) {
  api.SetHandler(Success);
  RunAll({{"vpcs"}, {"vpc-create", "net-1"}, {"zones", "us-south"}, {"vpc-delete", "v1", "-f"}},
         expired_token);
  EXPECT_EQ(iam.request_count(), 4u);
}

// The proxy fails every request alike: a command of each road will do.
TEST_F(SecretLeak, AProxyThatCannotBeReached) {
  RunAll({{"vpcs"}, {"vpc-create", "net-1"}, {"regions"}, {"zone", "us-south", "us-south-1"}},
         access_token,
         {{"HTTPS_PROXY", std::string("http://ops:") + kProxyPassword +
                              "@127.0.0.1:" + std::to_string(test::ClosedPort())}});
  EXPECT_EQ(api.request_count(), 0u);
}

// What is shown in every mode, a mode a test.
class SecretLeakInEveryMode : public SecretLeak, public ::testing::WithParamInterface<Mode> {
 protected:
  // `command` with the words of the mode.
  static std::vector<std::string> Args(std::vector<std::string> command) {
    const Mode& mode = GetParam();
    command.insert(command.end(), mode.extra_args.begin(), mode.extra_args.end());
    return command;
  }
};

INSTANTIATE_TEST_SUITE_P(Modes, SecretLeakInEveryMode, ::testing::ValuesIn(EveryMode()),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           return info.param.name;
                         });

// A proxy's password with no "@" and no host after it was shown whole in
// every mode: only a user part before an "@" was masked. So was one with a
// blank or a tab before it, as a badly quoted export leaves it.
TEST_P(SecretLeakInEveryMode, AProxyPasswordWithNoHostIsMaskedInEveryMode) {
  const Mode& mode = GetParam();
  const std::string password = kProxyPassword;
  const std::pair<std::string, std::string> proxies[] = {
      {"http://ops:" + password, "http://ops:xxxxx"},
      {"http://ops:S3C/" + password, "http://ops:xxxxx"},
      {" http://ops:" + password, " http://ops:xxxxx"},
      // A control character is shown escaped.
      {"\thttp://ops:" + password, "\\thttp://ops:xxxxx"},
  };
  for (const auto& [proxy, shown] : proxies) {
    SCOPED_TRACE('"' + proxy + '"');
    auto env = mode.env;
    env.push_back({"HTTPS_PROXY", proxy});
    std::string trace;
    auto r =
        RunChecked(Args({"vpcs"}), access_token, iam.endpoint(), env, mode.trace_variable, &trace);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_NE(r.out.find("\": the proxy " + shown + " "), std::string::npos) << r.out;
  }
  EXPECT_EQ(api.request_count(), 0u);
}

// Where the debug line of a failed renewal goes: standard error under
// CV_DEBUG, or the trace file.
class SecretLeakInTheDebugLine : public SecretLeak, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Where, SecretLeakInTheDebugLine, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "TraceFile" : "StandardError");
                         });

// The debug line of a failed renewal showed the password of the token
// service's address, and a token that the service quoted in its answer.
TEST_P(SecretLeakInTheDebugLine,
       AFailedRenewalIsExplainedWithoutThePasswordOrATokenInTheDebugLine) {
  const std::string expired_login =
      "FAILED\nLogin token is expired. Please update tokens using 'hx login' and try again\n\n";
  const bool traced = GetParam();
  for (const auto& failure : RenewalFailures(expired_token)) {
    SCOPED_TRACE(failure.name);
    std::string trace;
    auto r = RunFailingRenewal(
        failure, expired_token, {"vpcs"},
        traced ? std::vector<std::pair<std::string, std::string>>{}
               : std::vector<std::pair<std::string, std::string>>{{"CV_DEBUG", "true"}},
        traced ? "HALVEX_TRACE" : nullptr, &trace);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    EXPECT_EQ(r.out, expired_login);
    if (!traced) {
      ExpectCause(r.err, "Failed to refresh IAM token: " + failure.cause, failure.whole_cause,
                  "\n");
      continue;
    }
    EXPECT_EQ(r.err, "");
    const std::string head = "\nFailed to refresh IAM token: ";
    const size_t line = trace.find(head);
    ASSERT_NE(line, std::string::npos) << trace;
    const std::string rest = trace.substr(line + 1);
    ExpectCause(rest.substr(0, rest.find('\n') + 1), head.substr(1) + failure.cause,
                failure.whole_cause, "\n");
  }
  EXPECT_EQ(api.request_count(), 0u);
}

// The regions client renews the token on a 401; the failure of that renewal
// is the command's failure, on standard output in every mode.
TEST_P(SecretLeakInEveryMode, AFailedRenewalOnA401IsExplainedWithoutThePasswordOrAToken) {
  const Mode& mode = GetParam();
  api.SetHandler(Unauthorized);
  for (const auto& failure : RenewalFailures(access_token)) {
    SCOPED_TRACE(failure.name);
    std::string trace;
    auto r = RunFailingRenewal(failure, access_token, Args({"regions"}), mode.env,
                               mode.trace_variable, &trace);
    EXPECT_EQ(r.exit_code, 1) << r.Describe();
    const std::string progress =
        mode.extra_args.empty()
            ? "Listing regions under account Test Account as user ops@example.com...\n"
            : "";
    ASSERT_TRUE(r.out.starts_with(progress)) << r.out;
    const std::string failed = "FAILED\n\nAuthentication failed. Unable to refresh auth token: ";
    const std::string shown = r.out.substr(progress.size());
    ASSERT_TRUE(shown.starts_with(failed)) << r.out;
    ExpectCause(shown.substr(failed.size()), failure.cause, failure.whole_cause,
                ". Try again later.\n\n\n");
    if (mode.trace_variable != nullptr) {
      EXPECT_NE(trace.find("Unable to refresh auth token: " + failure.cause), std::string::npos)
          << trace;
    }
  }
  EXPECT_GT(api.request_count(), 0u);
}

// An API error document that quoted the token it was sent, whole, behind its
// type word, in a header echo, or its signature alone, was printed in clear
// by the error table in every mode, while the debug dump of the same answer
// masked it.
TEST_P(SecretLeakInEveryMode, AnErrorDocumentQuotingTheTokenIsMaskedInEveryMode) {
  const Mode& mode = GetParam();
  const std::string token = access_token, signature = kSignature, h = kHidden;
  api.SetHandler([&](const RecordedRequest&) {
    Json item = {{"code", "not_authorized"},
                 {"message", "token Bearer " + token + " is not valid"},
                 {"more_info", "https://docs.example.com/errors?token=" + token},
                 {"target", {{"name", "X-Auth-Token: " + token}, {"type", signature}}}};
    return FakeResponse::Json(401, Json{{"errors", {item}}, {"trace", signature}}.dump());
  });
  const std::string table =
      ErrorTableOf("token " + h + " is not valid", "not_authorized",
                   "https://docs.example.com/errors?token=" + h, "X-Auth-Token: " + h, h, h);
  std::string trace;
  auto r = RunChecked(Args({"vpcs"}), token, iam.endpoint(), mode.env, mode.trace_variable, &trace);
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  const std::string progress =
      mode.extra_args.empty()
          ? "Listing VPCs under account Test Account as user ops@example.com...\n"
          : "";
  EXPECT_EQ(r.out, progress + table);
  EXPECT_EQ(api.request_count(), 1u);
}

// JSON members whose names hold a "/" or a ":" were left in clear in the
// dumps: the name of a member is any text without a double quote.
TEST_F(SecretLeak, MembersNamedWithASlashOrAColonAreMaskedInTheDumps) {
  api.SetHandler([](const RecordedRequest& r) {
    const std::string list = r.path == "/v1/regions" ? "regions" : "vpcs";
    return FakeResponse::Json(200, R"({")" + list + R"(":[{"name":"n1"}],"oauth/token":")" +
                                       kMemberSecrets[0] + R"(","x:apikey":")" + kMemberSecrets[1] +
                                       R"("})");
  });
  const std::string masked =
      std::string(R"("oauth/token":")") + kHidden + R"(","x:apikey":")" + kHidden + "\"}";
  std::string trace;
  auto debug =
      RunChecked({"vpcs"}, access_token, iam.endpoint(), {{"CV_DEBUG", "true"}}, nullptr, &trace);
  EXPECT_EQ(debug.exit_code, 0) << debug.Describe();
  EXPECT_NE(debug.err.find(masked), std::string::npos) << debug.err;
  auto traced =
      RunChecked({"regions"}, access_token, iam.endpoint(), {}, "ORVANECLOUD_TRACE", &trace);
  EXPECT_EQ(traced.exit_code, 0) << traced.Describe();
  EXPECT_NE(trace.find(masked), std::string::npos) << trace;
}

// A JSON answer of 20,000 items (2 MB), each a header line two levels of
// JSON in strings down: the room of the strings decoded was spent over the
// whole answer, so that past its first megabyte or so the items were masked
// as they stood, and thousands of credentials showed. Each is masked, in the
// debug dump and in the trace.
TEST_F(SecretLeak, HeaderLinesTwoLevelsOfJsonInStringsDownAreMaskedInEachItemOfALargeAnswer) {
  constexpr int kItems = 20000;
  Json items = Json::array();
  for (int i = 0; i < kItems; ++i) {
    const std::string line =
        "GET /v1/x HTTP/1.1\nAuthorization: Basic S08Q-" + std::to_string(i) + "\nAccept: */*";
    items.push_back(Json{{"d", Json{{"h", line}}.dump()}}.dump());
  }
  const std::string listed = items.dump();
  EXPECT_GT(listed.size(), 1900000u);
  // Each masked line in the answer's dump, its line feed escaped there.
  const auto masked = [](const std::string& dump) {
    const std::string shown = std::string("Authorization: ") + kHidden + "\\";
    int count = 0;
    for (size_t at = dump.find(shown); at != std::string::npos; at = dump.find(shown, at + 1)) {
      ++count;
    }
    return count;
  };
  for (const auto& [list, dump] : LargeAnswerDumps([&](const std::string& list) {
         return R"({")" + list + R"(":[],"items":)" + listed + "}";
       })) {
    EXPECT_EQ(masked(dump), kItems) << list;
  }
}

// An answer of a little more than 1 MiB whose one string holds JSON whose one
// string holds a log of more than 1 MiB: with a room of half the answer's
// size (or 1 MiB), the log was masked as it stood, where its header lines are
// no lines of their own and a member whose quotes are written \u0022 holds no
// quote, so that each credential showed. Each is masked, in the debug dump
// and in the trace.
TEST_F(SecretLeak, CredentialsInALogOfMoreThanAMegabyteInJsonInAStringAreMasked) {
  const std::string filler(1 << 20, 'a'), h = kHidden;
  const std::string log = R"(GET / HTTP/1.1\nAuthorization: Basic S09Q\nX-Auth-Token: S10Q\n)" +
                          filler + R"(\n\u0022password\u0022: \u0022S11Q\u0022 refused)";
  const std::string masked_log = R"(GET / HTTP/1.1\nAuthorization: )" + h + R"(\nX-Auth-Token: )" +
                                 h + R"(\n)" + filler + R"(\n\u0022password\u0022:\")" + h +
                                 R"(\" refused)";
  // The answer for a list, the log in a document in its string.
  const auto answer = [](const std::string& list, const std::string& text) {
    return R"({")" + list + R"(":[],"d":)" + Json(R"({"h":")" + text + R"("})").dump() + "}";
  };
  EXPECT_GE(answer("vpcs", log).size(), 1048637u);
  for (const auto& [list, dump] :
       LargeAnswerDumps([&](const std::string& list) { return answer(list, log); })) {
    EXPECT_NE(dump.find(answer(list, masked_log)), std::string::npos) << list;
  }
}

// A form value in quotes was left in clear in the dumps, the placeholder put
// before its opening quote: token="..." became token=[PRIVATE DATA HIDDEN]"...",
// and still did where the value began with ",", ":", "}" or "]". An empty
// value at the end of a JSON string took the string's closing quote for its
// opening one and swallowed what followed: the dump was no longer JSON. A
// line of many empty values masks each.
TEST_P(SecretLeakInEveryMode, AQuotedFormValueIsMaskedInEveryMode) {
  const Mode& mode = GetParam();
  std::string empty_values, empty_values_masked;
  for (int i = 0; i < 1000; ++i) {
    empty_values += "token=&";
    empty_values_masked += "token=" + std::string(kHidden) + "&";
  }
  const std::string h = kHidden;
  api.SetHandler([empty_values](const RecordedRequest& r) {
    const std::string list = r.path == "/v1/regions" ? "regions" : "vpcs";
    FakeResponse answer = FakeResponse::Json(
        200, R"({")" + list + R"(":[{"name":"n1"}],"detail":"renew with refresh_token=\")" +
                 kQuotedSecrets[1] +
                 R"(\"","first":"https://x/?token=","second":"kept","third":"token=\")" +
                 kQuotedSecrets[2] + R"( unclosed","fourth":"kept"})");
    answer.headers = {
        {"WWW-Authenticate",
         std::string(R"(Bearer realm="api", token=")") + kQuotedSecrets[0] + "\""},
        {"X-Forms", std::string(R"(password=",)") + kQuotedSecrets[3] + R"(" token=" :)" +
                        kQuotedSecrets[4] + R"(" apikey="})" + kQuotedSecrets[5] +
                        R"(" passcode=" ])" + kQuotedSecrets[6] + R"(" )" + empty_values}};
    return answer;
  });
  const std::string masked[] = {std::string(R"(Bearer realm="api", token=")") + kHidden + "\"",
                                std::string(R"(refresh_token=\")") + kHidden + R"(\"")",
                                std::string(R"("first":"https://x/?token=)") + kHidden +
                                    R"(","second":"kept","third":)" + R"("token=\")" + kHidden +
                                    R"(","fourth":"kept"})",
                                R"(password=")" + h + R"(" token=")" + h + R"(" apikey=")" + h +
                                    R"(" passcode=")" + h + R"(" )" + empty_values_masked};
  // The API session's dumps go to standard error under CV_DEBUG, the
  // regions client's to the trace.
  for (const std::string command : {"vpcs", "regions"}) {
    SCOPED_TRACE(command);
    std::string trace;
    auto r = RunChecked(Args({command}), access_token, iam.endpoint(), mode.env,
                        mode.trace_variable, &trace);
    EXPECT_EQ(r.exit_code, 0) << r.Describe();
    const std::string* dump = nullptr;
    if (mode.name == "CvDebug" && command == "vpcs") dump = &r.err;
    if (mode.trace_variable != nullptr && command == "regions") dump = &trace;
    if (dump == nullptr) continue;
    for (const std::string& shown : masked) {
      EXPECT_NE(dump->find(shown), std::string::npos) << *dump;
    }
    // The body of the answer's dump, its empty values masked, is JSON still.
    const size_t body = dump->find("{\"" + std::string(command == "vpcs" ? "vpcs" : "regions"));
    ASSERT_NE(body, std::string::npos) << *dump;
    const std::string line = dump->substr(body, dump->find('\n', body) - body);
    EXPECT_TRUE(platform::json::Parse(line).ok()) << line;
  }
}

// Whether a form value's quote closed a JSON string was guessed from the
// bytes around it: in prose a quoted value whose first bytes looked like JSON
// going on was shown, so was the value in a text that only looked like JSON,
// and one quoted with \" within the text of a JSON string. A body is masked
// as JSON where the reader reads it whole, on the decoded text of each string,
// and any other text to each quoted value's own closing quote. The same over
// an answer sent in chunks or compressed, and for values a level of JSON or
// of escaping deeper.
TEST_P(SecretLeakInEveryMode, FormValuesAreMaskedByTheTextsOwnStructureInEveryMode) {
  const Mode& mode = GetParam();
  const std::string h = kHidden;
  std::string prose, prose_masked;
  for (const std::string word : {"password", "token", "apikey", "passcode"}) {
    for (const std::string lead :
         {"}", "]", " }", ",t", ",f", ",n", ",7", ",-", ",{", ",[", ":t"}) {
      prose += R"(reason: ")" + word + R"(=")" + lead + kProseSecret + "\" was refused\n";
      prose_masked += R"(reason: ")" + word + R"(=")" + h + "\" was refused\n";
    }
  }
  const std::string not_json = std::string(R"({"m":"password="})") + kNotJsonSecret + R"("})";
  // The list's name is put in front of each JSON body.
  const std::string json = std::string(R"(":[],"m":"x token=\\\")") + kEscapedSecrets[0] +
                           R"(\\\" y","n":"apikey=\\\"\",)" + kEscapedSecrets[1] +
                           R"(\\\"","detail":"{\"password\": \")" + kEscapedSecrets[2] +
                           R"(\",\"first\":\"?token=\"}","last":"kept"})";
  const std::string json_masked = R"(":[],"m":"x token=\\\")" + h + R"(\\\" y","n":"apikey=\\\")" +
                                  h + R"(\\\"","detail":"{\"password\":\")" + h +
                                  R"(\",\"first\":\"?token=)" + h + R"(\"}","last":"kept"})";
  struct Answer {
    std::string name;
    std::function<FakeResponse(const RecordedRequest& r, const std::string& list)> make;
    std::string masked;  // of the body, the list's name in front where it is JSON
  };
  const Answer answers[] = {
      {"prose",
       [&](const RecordedRequest&, const std::string&) { return FakeResponse::Text(200, prose); },
       prose_masked},
      {"a text that only looks like JSON",
       [&](const RecordedRequest&, const std::string&) {
         return FakeResponse::Json(200, not_json);
       },
       std::string(R"({"m":"password=")") + h + R"("})"},
      {"JSON",
       [&](const RecordedRequest&, const std::string& list) {
         return FakeResponse::Json(200, "{\"" + list + json);
       },
       json_masked},
      {"JSON in chunks",
       [&](const RecordedRequest&, const std::string& list) {
         FakeResponse answer = FakeResponse::Json(200, "{\"" + list + json);
         answer.chunked = true;
         return answer;
       },
       json_masked},
      // Where the request accepts it, as the API session's do.
      {"JSON compressed",
       [&](const RecordedRequest& r, const std::string& list) {
         if (r.Header("Accept-Encoding").find("gzip") == std::string::npos) {
           return FakeResponse::Json(200, "{\"" + list + json);
         }
         FakeResponse answer = FakeResponse::Json(200, platform::Gzip("{\"" + list + json));
         answer.headers = {{"Content-Encoding", "gzip"}};
         return answer;
       },
       json_masked},
  };
  // A value a level deeper: in a quoted value across an escaped line feed
  // of a string's text, in JSON in a string in a string, in members whose
  // quotes are escaped (in prose, in a body cut short), after a quote
  // escaped twice and under a key spelled with an escape (in a body that
  // is not JSON), and in a header line of a string of JSON in a string. The
  // answer as sent, and its dump.
  const std::pair<std::string, std::string> deeper[] = {
      {R"({"m":"password=\"ab\nS01Q\""})", R"({"m":"password=\")" + h + R"(\""})"},
      {R"({"m":"{\"d\":\"{\\\"password\\\":\\\"S02Q\\\"}\"}"})",
       R"({"m":"{\"d\":\"{\\\"password\\\":\\\")" + h + R"(\\\"}\"}"})"},
      {R"(failed: {\"password\": \"S03Q\"})", R"(failed: {\"password\":\")" + h + R"(\"})"},
      {R"({"m":"{\"password\":\"S04Q\"}")", R"({"m":"{\"password\":\")" + h + R"(\"}")"},
      {R"({"m":"password=\\\"S05Q\\\""}x)", R"({"m":"password=\\\")" + h + R"(\\\""}x)"},
      {R"({"pass\u0077ord":"S06Q"}x)", R"({"pass\u0077ord":")" + h + R"("}x)"},
      {R"({"m":"{\"d\":\"GET / HTTP/1.1\\nAuthorization: Basic S07Q\"}"})",
       R"({"m":"{\"d\":\"GET / HTTP/1.1\\nAuthorization: )" + h + R"(\"}"})"},
  };
  std::vector<Answer> all(std::begin(answers), std::end(answers));
  for (const auto& answer : deeper) {
    const std::string sent = answer.first;
    all.push_back({sent,
                   [sent](const RecordedRequest&, const std::string&) {
                     return FakeResponse::Json(200, sent);
                   },
                   answer.second});
  }
  for (const Answer& answer : all) {
    SCOPED_TRACE(answer.name);
    api.SetHandler([&](const RecordedRequest& r) {
      return answer.make(r, r.path == "/v1/regions" ? "regions" : "vpcs");
    });
    for (const std::string command : {"vpcs", "regions"}) {
      SCOPED_TRACE(command);
      std::string trace;
      auto r = RunChecked(Args({command}), access_token, iam.endpoint(), mode.env,
                          mode.trace_variable, &trace);
      const bool is_json = answer.masked == json_masked;
      if (is_json) {
        EXPECT_EQ(r.exit_code, 0) << r.Describe();
      }
      const std::string* dump = nullptr;
      if (mode.name == "CvDebug" && command == "vpcs") dump = &r.err;
      if (mode.trace_variable != nullptr && command == "regions") dump = &trace;
      if (dump == nullptr) continue;
      const std::string masked = is_json ? "{\"" + command + answer.masked : answer.masked;
      const size_t body = dump->find(masked);
      EXPECT_NE(body, std::string::npos) << *dump;
      if (is_json && body != std::string::npos) {
        EXPECT_TRUE(platform::json::Parse(masked).ok()) << masked;
      }
    }
  }
}

}  // namespace
}  // namespace corvel::e2e
