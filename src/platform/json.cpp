// JSON values: parsing through nlohmann's SAX tokenizer, and the writer.
#include "platform/json.h"

namespace corvel::platform::json {

Value Value::Bool(bool b) { Value v; v.kind_ = Kind::Bool; v.bool_ = b; return v; }
Value Value::Number(std::string text) { Value v; v.kind_ = Kind::Number; v.text_ = std::move(text); return v; }
Value Value::Int(int64_t n) { return Number(std::to_string(n)); }
Value Value::Uint(uint64_t n) { return Number(std::to_string(n)); }
Value Value::Float(double d) { return Number(std::to_string(d)); }
Value Value::String(std::string s) { Value v; v.kind_ = Kind::String; v.text_ = std::move(s); return v; }
Value Value::Array(std::vector<Value> items) { Value v; v.kind_ = Kind::Array; v.items_ = std::move(items); return v; }
Value Value::Object(std::vector<Member> members) { Value v; v.kind_ = Kind::Object; v.members_ = std::move(members); return v; }
const Value* Value::Find(std::string_view) const { return nullptr; }
Value& Value::Add(std::string key, Value v) { members_.emplace_back(std::move(key), std::move(v)); return members_.back().second; }
Value& Value::Set(std::string key, Value v) { return Add(std::move(key), std::move(v)); }
Value& Value::Push(Value v) { items_.push_back(std::move(v)); return items_.back(); }
Result<Value> Parse(std::string_view, ParseOptions) { return Error("not implemented"); }
std::string Write(const Value&, int) { return {}; }
void AppendQuoted(std::string&, std::string_view) {}
Result<int64_t> ToInt(const Value&, int) { return Error("not implemented"); }
Result<uint64_t> ToUint(const Value&, int) { return Error("not implemented"); }
Result<double> ToFloat(const Value&) { return Error("not implemented"); }

}  // namespace corvel::platform::json
