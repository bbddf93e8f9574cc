// The record engine compiled once for the records of shared.h, and the JSON
// form of the paging link.
#include "api/models/shared.h"

#include <string>

namespace corvel::api::models {

JsonValue Next::ToJsonValue(const Next& next) {
  JsonValue out = JsonValue::Object();
  if (!next.Href.empty()) out.Add("href", JsonValue::String(next.Href));
  return out;
}

platform::Status Next::FromJsonValue(const JsonValue& v, Next& out) {
  if (v.is_null()) return {};  // nothing to read
  out = Next{};
  // A value of another kind, or an href of a kind other than text, is read
  // as a link that can't be followed, without an error of its own (an error
  // would leave an optional link absent). The href is read as a text member
  // is: empty when missing, left as it was by a null; the last one given
  // counts. An empty href ends the list.
  if (!v.is_object()) {
    out.Unusable = true;
    return {};
  }
  for (const auto& [key, value] : v.members()) {
    if (!platform::record::detail::KeyEqualsFold(key, "href") || value.is_null()) continue;
    out.Unusable = !value.is_string();
    out.Href = out.Unusable ? std::string() : value.as_string();
  }
  return {};
}

}  // namespace corvel::api::models

CORVEL_SHARED_RECORDS(CORVEL_RECORD_INSTANCE)
