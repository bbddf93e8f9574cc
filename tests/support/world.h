// The usual setting of a black-box test: API and IAM fakes and a logged-in home.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/fake_server.h"
#include "support/home.h"
#include "support/process.h"
#include "support/tokens.h"

namespace corvel::test {

// Construction writes the home's config.json: logged in with `access_token`
// (valid for an hour, e-mail "user@example.com", account "acc-guid-0001") and
// the refresh token "refresh-token", IAM endpoint = the IAM fake.
struct TestWorld {
  FakeServer api;
  FakeIam iam;
  TestHome home;
  std::string access_token;
  std::string refresh_token = "refresh-token";

  TestWorld();

  // The child's environment: the home, SSL_CERT_FILE trusting both fakes,
  // CV_URL = the API fake's host and port.
  std::vector<std::pair<std::string, std::string>> Env() const;

#ifdef CORVEL_BINARY
  // Runs corvel with `args` in this world; `options.env` adds to Env().
  RunResult Run(std::vector<std::string> args, RunOptions options = {}) const {
    auto env = Env();
    env.insert(env.end(), options.env.begin(), options.env.end());
    options.env = std::move(env);
    options.args = std::move(args);
    return RunCorvel(options);
  }
#endif
};

}  // namespace corvel::test
