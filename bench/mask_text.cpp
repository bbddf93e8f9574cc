// What masking costs on texts of 1 MiB, without the program around it:
// MaskSecrets and Sanitize over a page of JSON records, over prose, and over
// the "A"s of bench/masking once its hostile signature is registered. Prints
// the best of 15 runs of each (3 of the last, which took seconds before its
// search was linear), in milliseconds. Then Sanitize over one line of
// 32,768 and of 131,072 empty form values ("token=&", 229 KB and 918 KB)
// beside a line of the same size without form values ("token+&"), and over
// 1 MiB of JSON keys each followed by a value that begins as "true" does
// ("token":t) and a key of 1 MiB holding the word before a "_": the best of
// `mask_text [runs]` runs (default 5; give 1 for a tree whose search was
// not linear). Only the library's public functions are used, so that the
// same file builds against an older tree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

namespace {

using corvel::sdk::trace::MaskSecrets;
using corvel::sdk::trace::RegisterSecret;
using corvel::sdk::trace::Sanitize;

constexpr size_t kMiB = 1 << 20;

template <class F>
double BestMs(F run, int runs = 15) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (took.count() < best) best = took.count();
  }
  return best;
}

// `piece` repeated up to 1 MiB.
std::string MiBOf(const std::string& piece) {
  std::string text;
  while (text.size() < kMiB) text += piece;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int hostile_runs = argc > 1 ? std::atoi(argv[1]) : 5;
  // What a logged-in run registers: the token as stored (which registers the
  // token behind its type word and its signature), a refresh token and a
  // client secret.
  const std::string token =
      "eyJhbGciOiJSUzI1NiIsImtpZCI6IjIwMjYxMjAxIn0.eyJpYW1faWQiOiJJQk1pZC0xMjM0NTY3ODkwIiwiaWQiOi"
      "JJQk1pZC0xMjM0NTY3ODkwIiwicmVhbG1pZCI6IklCTWlkIn0.Qz7vK2pX9mWb4RtY1nLc8HdF3sJg6TaE0uVoZiNq5K"
      "eQz7vK2pX9mWb4RtY1nLc8HdF3sJg6TaE0uVoZiNq5Ke";
  RegisterSecret("Bearer " + token);
  RegisterSecret("ca-refresh-Vn3T/q8W+m5Xz2=");
  RegisterSecret("iam-client-Ws6Jd2Qb8Fx");
  const std::string json = MiBOf(
      R"({"created_at":"2026-12-14T09:00:00Z","crn":"crn:v1:orvane:public:cv:us-south:a/)"
      R"(acc-guid-0001::vpc:r006-5a17c0de-4c1e-9d2a-000000001f0f","default_network_acl":{"id":)"
      R"("acl-5a17c0de-4c1e-9d2a-000000000001","name":"web-acl"},"href":"https://us-south.)"
      R"(example.test/v1/vpcs?limit=50&start=a%2Fb+c&version=2019-01-01","id":"r006-5a17c0de-)"
      R"(4c1e-9d2a-000000001f0f","is_default":false,"name":"prod-web-12","status":"available",)"
      R"("tags":["prod","team-web"]},)");
  const std::string prose = MiBOf("The quick brown fox jumps over the lazy dog; 100% of it. ");
  const std::string letters(kMiB, 'A');
  size_t sink = 0;
  std::printf("MaskSecrets, JSON records   %8.2f ms\n",
              BestMs([&] { sink += MaskSecrets(json).size(); }));
  std::printf("Sanitize, JSON records      %8.2f ms\n",
              BestMs([&] { sink += Sanitize(json).size(); }));
  std::printf("MaskSecrets, prose          %8.2f ms\n",
              BestMs([&] { sink += MaskSecrets(prose).size(); }));
  std::printf("MaskSecrets, \"A\"s           %8.2f ms\n",
              BestMs([&] { sink += MaskSecrets(letters).size(); }));
  // "token+&" is no form value: the same bytes but the "=".
  for (const int count : {32768, 131072}) {
    std::string forms, plain;
    for (int i = 0; i < count; ++i) {
      forms += "token=&";
      plain += "token+&";
    }
    std::printf("Sanitize, %6d \"token=&\"   %8.2f ms  (%zu bytes, one line)\n", count,
                BestMs([&] { sink += Sanitize(forms).size(); }, hostile_runs), forms.size());
    std::printf("Sanitize, %6d \"token+&\"   %8.2f ms\n", count,
                BestMs([&] { sink += Sanitize(plain).size(); }, hostile_runs));
  }
  const std::string members = MiBOf(R"("token":t)");
  std::printf("Sanitize, \"token\":t        %8.2f ms\n",
              BestMs([&] { sink += Sanitize(members).size(); }, hostile_runs));
  const std::string key = "{\"" + MiBOf("token") + "_\":1}";
  std::printf("Sanitize, one long key      %8.2f ms\n",
              BestMs([&] { sink += Sanitize(key).size(); }, hostile_runs));
  RegisterSecret(std::string(4000, 'A') + "B");
  std::printf("MaskSecrets, \"A\"s, hostile  %8.2f ms\n",
              BestMs([&] { sink += MaskSecrets(letters).size(); }, 3));
  return sink == 0 ? 1 : 0;
}
