// The record engine compiled once for the records of shared.h, and the JSON
// form of the paging link.
#include "api/models/shared.h"

#include <string>

namespace corvel::api::models {
namespace {

// The paging link's member as read: the last href given, of any kind.
struct NextRead {
  AnyValue Href;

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
  // A value of another kind, or an object without a text href, is read as a
  // link that can't be followed, without an error of its own (an error would
  // leave an optional link absent).
  NextRead read;
  if (v.is_object()) (void)FromJson(v, read);
  const bool text = read.Href && read.Href->is_string();
  out.Href = text ? read.Href->as_string() : std::string();
  out.Unusable = !text;
  return {};
}

}  // namespace corvel::api::models

CORVEL_SHARED_RECORDS(CORVEL_RECORD_INSTANCE)
