// Readers meet arbitrary bytes: each returns a value or an error, never crashes.
#include <gtest/gtest.h>

#include <random>

#include "platform/base64.h"
#include "platform/boolparse.h"
#include "platform/datetime.h"
#include "platform/format.h"
#include "platform/gzip.h"
#include "platform/json.h"
#include "platform/jwt.h"
#include "platform/regex.h"
#include "platform/template.h"
#include "platform/textwidth.h"
#include "platform/url.h"

namespace corvel::platform {
namespace {

// Inputs built from fragments that the readers treat specially, plus random bytes.
std::vector<std::string> Inputs() {
  static const char* kPieces[] = {
      "{",        "}",     "[",  "]",          "\"",       ":",  ",",  "1",           "-",   ".",
      "e",        "%",     "%2", "+",          "&",        ";",  "=",  "?",           "#",   "//",
      "@",        "T",     "Z",  "2018-06-01", "09:30:00", "{{", "}}", ".Name",       "\\u", "\xff",
      "\xe6\x97", "\x1b[", "m",  "$1",         "(",        ")",  "*",  "\x1f\x8b\x08"};
  std::mt19937 rng(12345);
  std::vector<std::string> out;
  for (int n = 0; n < 3000; ++n) {
    std::string s;
    const int parts = static_cast<int>(rng() % 12);
    for (int k = 0; k < parts; ++k) {
      if (rng() % 4 == 0) {
        s += static_cast<char>(rng() % 256);
      } else {
        s += kPieces[rng() % std::size(kPieces)];
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(Robustness, ReadersSurviveArbitraryInput) {
  const Regex re("(?i)(a+)(b*)$");
  const TemplateValues values = {{"Name", "x"}};
  for (const std::string& s : Inputs()) {
    auto j = json::Parse(s);
    if (j.ok()) {
      auto again = json::Parse(json::Write(*j, 2));
      ASSERT_TRUE(again.ok()) << s;  // whatever reads, writes back readable
    }
    (void)json::Parse(s, {.allow_trailing = true});
    (void)Base64Decode(s);
    (void)Base64UrlDecode(s);
    (void)jwt::Decode(s);
    (void)ParseRfc3339(s);
    (void)url::Parse(s);
    (void)url::ParseQuery(s);
    (void)url::QueryUnescape(s);
    (void)Gunzip(s);
    (void)ParseBool(s);
    (void)ParseInt(s);
    (void)ParseFloat(s);
    (void)Sprintf(s, 1, "a", 2.5);
    (void)FillTemplate(s, values);
    (void)DisplayWidth(s);
    (void)re.ReplaceAll(s, "$2$1");
    (void)Quote(s);
  }
}

}  // namespace
}  // namespace corvel::platform
