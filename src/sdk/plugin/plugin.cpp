// The plug-in records' operations and their JSON form.
#include "sdk/plugin/plugin.h"

#include <string_view>

namespace corvel::sdk::plugin {

using platform::json::Value;

namespace {

std::string_view TrimSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  size_t begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(kSpace);
  return s.substr(begin, end - begin + 1);
}

std::string JoinTrimmed(const std::string& a, const std::string& b) {
  return std::string(TrimSpace(a + " " + b));
}

template <class T>
Value ListToJson(const std::optional<std::vector<T>>& list) {
  if (!list) return Value();
  Value array = Value::Array();
  for (const T& item : *list) array.Push(ToJson(item));
  return array;
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string Namespace::ParentName() const {
  size_t blank = Name.rfind(' ');
  if (blank == std::string::npos) return {};
  return Name.substr(0, blank);
}

std::string Command::FullName() const { return JoinTrimmed(Namespace, Name); }

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  if (!Alias.empty()) names.push_back(JoinTrimmed(Namespace, Alias));
  return names;
}

Value ToJson(const VersionType& v) {
  return Value::Object({{"Major", Value::Int(v.Major)},
                        {"Minor", Value::Int(v.Minor)},
                        {"Build", Value::Int(v.Build)}});
}

Value ToJson(const Namespace& n) {
  return Value::Object(
      {{"Name", Value::String(n.Name)}, {"Description", Value::String(n.Description)}});
}

Value ToJson(const Flag& f) {
  return Value::Object({{"Name", Value::String(f.Name)},
                        {"Description", Value::String(f.Description)},
                        {"HasValue", Value::Bool(f.HasValue)},
                        {"Hidden", Value::Bool(f.Hidden)}});
}

Value ToJson(const Command& c) {
  return Value::Object({{"Namespace", Value::String(c.Namespace)},
                        {"Name", Value::String(c.Name)},
                        {"Alias", Value::String(c.Alias)},
                        {"Description", Value::String(c.Description)},
                        {"Usage", Value::String(c.Usage)},
                        {"Flags", ListToJson(c.Flags)},
                        {"Hidden", Value::Bool(c.Hidden)}});
}

Value ToJson(const PluginMetadata& m) {
  return Value::Object({{"Name", Value::String(m.Name)},
                        {"Version", ToJson(m.Version)},
                        {"MinCliVersion", ToJson(m.MinCliVersion)},
                        {"Namespaces", ListToJson(m.Namespaces)},
                        {"Commands", ListToJson(m.Commands)},
                        {"SDKVersion", ToJson(m.SDKVersion)}});
}

}  // namespace corvel::sdk::plugin
