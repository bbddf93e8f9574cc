// The registry of secret values: what a value registers, in what order, from any thread.
#include "sdk/halvex/trace/secrets.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvel::sdk::trace {
namespace {

class Secrets : public ::testing::Test {
 protected:
  void SetUp() override { ForgetSecrets(); }
  void TearDown() override { ForgetSecrets(); }
};

TEST_F(Secrets, WhatAValueRegisters) {
  using List = std::vector<std::string>;  // longest first
  struct Case {
    const char* value;
    List registered;
  } cases[] = {
      {"RT-SECRET-123", {"RT-SECRET-123"}},
      {" \tRT-SECRET-123 ", {"RT-SECRET-123"}},
      // The whole and the token behind the type word.
      {"Bearer eyJ0.eyJ1.c2ln", {"Bearer eyJ0.eyJ1.c2ln", "eyJ0.eyJ1.c2ln"}},
      {"bearer \teyJ0.eyJ1.c2ln", {"bearer \teyJ0.eyJ1.c2ln", "eyJ0.eyJ1.c2ln"}},
      // A JWT: its signature too, alone and behind the type word.
      {"eyJhbGci.eyJzdWIi.SIGNATURE-1_x", {"eyJhbGci.eyJzdWIi.SIGNATURE-1_x", "SIGNATURE-1_x"}},
      {"Bearer eyJhbGci.eyJzdWIi.SIG/NATURE+2",
       {"Bearer eyJhbGci.eyJzdWIi.SIG/NATURE+2", "eyJhbGci.eyJzdWIi.SIG/NATURE+2", "SIG/NATURE+2"}},
      // No JWT: four parts, an empty part, a byte base64 has not.
      {"aaaa.bbbb.cccc.SIGNATURE3", {"aaaa.bbbb.cccc.SIGNATURE3"}},
      {"aaaa..SIGNATURE4", {"aaaa..SIGNATURE4"}},
      {"a:aa.bbbb.SIGNATURE5", {"a:aa.bbbb.SIGNATURE5"}},
      // The token behind the type word is too short on its own.
      {"Bearer opaque", {"Bearer opaque"}},
      // As given: MaskSecrets finds its escaped forms.
      {"RT/SECRET+123", {"RT/SECRET+123"}},
      {"eight888", {"eight888"}},
      {"seven77", {}},
      {"Bearer  ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    ForgetSecrets();
    RegisterSecret(c.value);
    EXPECT_EQ(RegisteredSecrets(), c.registered) << '"' << c.value << '"';
  }
}

// Values registered from many threads at once are all kept, once each,
// longest first.
TEST_F(Secrets, RegisteredFromManyThreadsLongestFirstOnceEach) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) {
        RegisterSecret("shared-token-value");
        RegisterSecret("token-" + std::string(static_cast<size_t>(t + 1), 'x') + "-" +
                       std::to_string(i));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const auto all = RegisteredSecrets();
  EXPECT_EQ(all.size(), 8u * 50u + 1u);
  EXPECT_EQ(std::count(all.begin(), all.end(), "shared-token-value"), 1);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1].size(), all[i].size()) << i;
}

}  // namespace
}  // namespace corvel::sdk::trace
