// The failure texts of the record engine.
#include "sdk/halvex/models/json_record.h"

namespace corvel::sdk::models::record {

namespace {

const char* KindName(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Number: return "number";
    case Value::Kind::String: return "string";
    case Value::Kind::Array: return "array";
    case Value::Kind::Object: return "object";
  }
  return "value";
}

}  // namespace

platform::Error KindError(const Value& v, std::string_view key, std::string_view type) {
  std::string text = "json: cannot unmarshal ";
  text += KindName(v);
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
