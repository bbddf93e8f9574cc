// The record engine compiled once for the records of shared.h, and the JSON
// form of the paging link.
#include "api/models/shared.h"

#include <optional>
#include <string>

namespace corvel::api::models {
namespace {

// The paging link's member as read: a text href told from none.
struct NextRead {
  std::optional<std::string> Href;

  static constexpr auto kMembers = MemberList{Member("href", &NextRead::Href)};
};

}  // namespace

JsonValue Next::ToJsonValue(const Next& next) {
  JsonValue out = JsonValue::Object();
  if (!next.Href.empty()) out.Add("href", JsonValue::String(next.Href));
  return out;
}

platform::Status Next::FromJsonValue(const JsonValue& v, Next& out) {
  if (v.is_null()) return {};  // nothing to read
  // A value of another kind is read as a link that can't be followed (no
  // error of its own: an error would leave an optional link absent).
  NextRead read;
  platform::Status s = v.is_object() ? FromJson(v, read) : platform::Status{};
  out.Href = read.Href.value_or("");
  out.Unusable = !read.Href.has_value();
  return s;
}

}  // namespace corvel::api::models

CORVEL_SHARED_RECORDS(CORVEL_RECORD_INSTANCE)
