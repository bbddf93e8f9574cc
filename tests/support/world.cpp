// The usual setting of a black-box test: API and IAM fakes and a logged-in home.
#include "support/world.h"

namespace corvel::test {

TestWorld::TestWorld()
    : access_token(
          TestToken().Email("user@example.com").Account("acc-guid-0001").ExpiresIn(3600).Build()) {
  home.WriteConfig(TestHome::LoggedInConfig(access_token, refresh_token, iam.endpoint()));
}

std::vector<std::pair<std::string, std::string>> TestWorld::Env() const {
  auto env = home.Env();
  env.push_back(api.TrustEnv());  // the IAM fake serves the same shared test CA
  env.emplace_back("CV_URL", api.host());
  return env;
}

}  // namespace corvel::test
