// Helpers of the record tests: round trips through the JSON form and a short
// text of a validation result.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/record.h"
#include "support/validation_summary.h"

namespace corvel::api::models::test {

// One round trip: `input` read into a record and written again must give
// `want` (nullptr: the input itself).
struct Fixture {
  const char* name;
  std::function<std::string(const char*)> round_trip;
  const char* input;
  const char* want;
};

template <class R>
std::string RoundTrip(const char* json) {
  R record;
  platform::Status s = UnmarshalBinary(record, json);
  if (!s.ok()) return "decode error: " + s.error().message;
  auto bytes = MarshalBinary(record);
  return bytes.ok() ? *bytes : "encode error";
}

template <class R>
R Read(const char* json) {
  R r;
  auto s = UnmarshalBinary(r, json);
  EXPECT_TRUE(s.ok()) << json << ": " << (s.ok() ? "" : s.error().message);
  return r;
}

using corvel::test::Summary;

// The two patterns as the messages quote them.
inline const std::string kName = "'^[A-Za-z][-A-Za-z0-9_]*$'";
inline const std::string kUrl = R"('^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";

// One row of a validation table: the result and its expected summary.
struct Case {
  const char* name;
  ValidationResult got;
  std::string want;
};

inline void Check(const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(Summary(c.got), c.want) << c.name;
}

// The single failures in summary form.
inline const std::string kBadName = "605 name:name in body should match " + kName;

inline std::string Min(const char* key, int64_t bound) {
  return std::string("609 ") + key + ":" + key + " in body should be greater than or equal to " +
         std::to_string(bound);
}
inline std::string Max(const char* key, int64_t bound) {
  return std::string("608 ") + key + ":" + key + " in body should be less than or equal to " +
         std::to_string(bound);
}
inline std::string Multiple(const char* key, int64_t factor) {
  return std::string("607 ") + key + ":" + key + " in body should be a multiple of " +
         std::to_string(factor);
}
inline std::string Enum(const char* key, const char* values) {
  return std::string("606 ") + key + ":" + key + " in body should be one of " + values;
}

// The keys of a record's members (of a merged record's parts, in order).
template <class R>
std::vector<std::string> Keys() {
  if constexpr (requires { typename R::AllOfParts; }) {
    return []<class... Parts>(AllOf<Parts...>) {
      std::vector<std::string> keys;
      (
          [&] {
            for (auto& k : Keys<Parts>()) keys.push_back(k);
          }(),
          ...);
      return keys;
    }(typename R::AllOfParts{});
  } else {
    return Apply([](const auto&... m) { return std::vector<std::string>{std::string(m.key)...}; },
                 R::kMembers);
  }
}

// Every member list in the byte order of its keys, each key once.
template <class... Rs>
void ExpectKeyOrder() {
  (
      [] {
        auto keys = Keys<Rs>();
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << testing::PrintToString(keys);
        EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end()) == keys.end())
            << testing::PrintToString(keys);
      }(),
      ...);
}

}  // namespace corvel::api::models::test
