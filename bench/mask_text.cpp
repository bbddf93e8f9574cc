// What masking costs on texts of 1 MiB, without the program around it:
// MaskSecrets and Sanitize over JSON records (joined by ",", no JSON text),
// Sanitize over the same in one list (a JSON page), over prose, and over
// the "A"s of bench/masking once its hostile signature is registered. Prints
// the best of 15 runs of each (3 of the last, which took seconds before its
// search was linear), in milliseconds. Then Sanitize over one line of
// 32,768 and of 131,072 empty form values ("token=&", 229 KB and 918 KB)
// beside a line of the same size without form values ("token+&"), and over
// 1 MiB of JSON keys each followed by a value that begins as "true" does
// ("token":t) and a key of 1 MiB holding the word before a "_": the best of
// `mask_text [runs]` runs (default 5; give 1 for a tree whose search was
// not linear).
//
// `mask_text memory KIND [MiB]` instead measures what SanitizeTo adds to the
// peak resident memory of this process (getrusage) while it masks a text of
// 16 MiB (or MiB) into pieces it throws away, as a CV_DEBUG dump is written,
// the tokens of a logged-in run registered: KIND forms (16 MiB of
// "token=&"), plain ("token+&"), json-forms (a JSON text whose one string
// holds the "token=&"), json-escapes (one string of "token=\"x\" ", every
// quote escaped), json-nested (one string holding a JSON text whose one
// string holds the "token=&" and a line feed, an escape, so that it is
// decoded), and the time it took. Only the library's public functions are
// used.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

// The peak resident memory of this process so far, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// `mask_text memory KIND [MiB]` (see the top of this file).
int Memory(std::string_view kind, size_t mib) {
  const size_t size = mib * kMiB;
  std::string piece = "token=&";
  if (kind == "plain") piece = "token+&";
  if (kind == "json-escapes") piece = R"(token=\"x\" )";
  const bool json = kind.starts_with("json");
  if (kind != "forms" && kind != "plain" && kind != "json-forms" && kind != "json-escapes" &&
      kind != "json-nested") {
    std::fprintf(stderr, "mask_text memory: no kind %.*s\n", static_cast<int>(kind.size()),
                 kind.data());
    return 2;
  }
  // Made in its own room, so that no doubling of a growing text counts.
  const bool nested = kind == "json-nested";
  const std::string head = nested ? R"({"vpcs":[],"detail":"{\"d\":\")"
                           : json ? R"({"vpcs":[],"detail":")"
                                  : "";
  const std::string tail = nested ? R"(\\n\"}"})" : json ? "\"}" : "";
  std::string text;
  text.reserve(head.size() + size + piece.size() + tail.size());
  text += head;
  while (text.size() < head.size() + size) text += piece;
  text.resize(head.size() + size);
  text += tail;
  const long before = PeakKiB();
  const auto start = std::chrono::steady_clock::now();
  size_t written = 0, pieces = 0, placeholders = 0;
  corvel::sdk::trace::SanitizeTo(text, [&](std::string_view out) {
    written += out.size();
    ++pieces;
    for (size_t at = out.find('['); at != std::string_view::npos; at = out.find('[', at + 1)) {
      ++placeholders;
    }
  });
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  const long after = PeakKiB();
  std::printf(
      "%-13s text %9zu bytes, masked %9zu bytes in %5zu pieces, %7zu placeholders, "
      "%7.1f ms; peak %5.1f MB before, %5.1f MB after: %5.1f MB added (%.2fx the text)\n",
      std::string(kind).c_str(), text.size(), written, pieces, placeholders, took.count(),
      before * 1024.0 / 1e6, after * 1024.0 / 1e6, (after - before) * 1024.0 / 1e6,
      (after - before) * 1024.0 / static_cast<double>(text.size()));
  return 0;
}

// What a logged-in run registers: the token as stored (which registers the
// token behind its type word and its signature), a refresh token and a
// client secret.
void RegisterRunSecrets() {
  const std::string token =
      "eyJhbGciOiJSUzI1NiIsImtpZCI6IjIwMjYxMjAxIn0.eyJpYW1faWQiOiJJQk1pZC0xMjM0NTY3ODkwIiwiaWQiOi"
      "JJQk1pZC0xMjM0NTY3ODkwIiwicmVhbG1pZCI6IklCTWlkIn0.Qz7vK2pX9mWb4RtY1nLc8HdF3sJg6TaE0uVoZiNq5K"
      "eQz7vK2pX9mWb4RtY1nLc8HdF3sJg6TaE0uVoZiNq5Ke";
  RegisterSecret("Bearer " + token);
  RegisterSecret("ca-refresh-Vn3T/q8W+m5Xz2=");
  RegisterSecret("iam-client-Ws6Jd2Qb8Fx");
}

}  // namespace

int main(int argc, char** argv) {
  RegisterRunSecrets();
  if (argc > 2 && std::strcmp(argv[1], "memory") == 0) {
    return Memory(argv[2], argc > 3 ? static_cast<size_t>(std::atol(argv[3])) : 16);
  }
  const int hostile_runs = argc > 1 ? std::atoi(argv[1]) : 5;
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
  // The records joined are no JSON text (a "," ends them): the same in a list.
  const std::string page = "{\"vpcs\":[" + json.substr(0, json.size() - 1) + "]}";
  std::printf("Sanitize, a JSON page       %8.2f ms\n",
              BestMs([&] { sink += Sanitize(page).size(); }));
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
