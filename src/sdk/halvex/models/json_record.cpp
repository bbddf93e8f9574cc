// The failure texts of the record engine.
#include "sdk/halvex/models/json_record.h"

namespace corvel::sdk::models::record {

// For the number 5000000000 read under key "total_routes" as int32, the text is "json: cannot
// unmarshal", then the KindName word, then " 5000000000 into field total_routes of type int32"; an
// empty key gives "into a value" instead.
platform::Error KindError(const Value& v, std::string_view key, std::string_view type) {
  std::string text = "json: cannot unmarshal ";
  text += platform::json::KindName(v.kind());
  if (v.is_number()) text += " " + v.number_text();
  if (!key.empty()) {
    text += " into field ";
    text += key;
  } else {
    text += " into a value";
  }
  text += " of type ";
  text += type;
  return platform::Error(text);
}

}  // namespace corvel::sdk::models::record
