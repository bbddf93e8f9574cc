// The plug-in records' operations and their JSON form.
#include "sdk/plugin/plugin.h"

#include <string_view>

namespace corvel::sdk::plugin {

using platform::json::AppendQuoted;

namespace {

std::string_view TrimSpace(std::string_view s) {
  // The six ASCII whitespace bytes; a text made only of them trims to empty.
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  size_t begin = s.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(kSpace);
  return s.substr(begin, end - begin + 1);
}

// Joins with one blank, then trims only the outer ends: ("", "list") gives "list" and ("app",
// "list") gives "app list"; blanks inside either part stay.
std::string JoinTrimmed(const std::string& a, const std::string& b) {
  return std::string(TrimSpace(a + " " + b));
}

void AppendBool(std::string& out, bool b) { out += b ? "true" : "false"; }

// Calls the AppendJson overloads declared in plugin.h. nullopt becomes null and an empty vector
// becomes [], which keeps the two cases apart.
template <class T>
void AppendList(std::string& out, const std::optional<std::vector<T>>& list) {
  if (!list) {
    out += "null";
    return;
  }
  out += '[';
  for (size_t i = 0; i < list->size(); ++i) {
    if (i > 0) out += ',';
    AppendJson(out, (*list)[i]);
  }
  out += ']';
}

}  // namespace

std::string VersionType::String() const {
  // Unlike the SDK's own version record, a zero version gives "0.0.0" here, not "".
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::string Namespace::ParentName() const {
  // Splits at the last blank: "a b c" gives "a b", and "a" gives "".
  size_t blank = Name.rfind(' ');
  if (blank == std::string::npos) return {};
  return Name.substr(0, blank);
}

std::string Command::FullName() const { return JoinTrimmed(Namespace, Name); }

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  // The alias is joined and trimmed like the name, so ("app", "ls") gives "app ls".
  if (!Alias.empty()) names.push_back(JoinTrimmed(Namespace, Alias));
  return names;
}

void AppendJson(std::string& out, const VersionType& v) {
  out += "{\"Major\":";
  out += std::to_string(v.Major);
  out += ",\"Minor\":";
  out += std::to_string(v.Minor);
  out += ",\"Build\":";
  out += std::to_string(v.Build);
  out += '}';
}

void AppendJson(std::string& out, const Namespace& n) {
  out += "{\"Name\":";
  AppendQuoted(out, n.Name);
  out += ",\"Description\":";
  AppendQuoted(out, n.Description);
  out += '}';
}

void AppendJson(std::string& out, const Flag& f) {
  out += "{\"Name\":";
  AppendQuoted(out, f.Name);
  out += ",\"Description\":";
  AppendQuoted(out, f.Description);
  out += ",\"HasValue\":";
  AppendBool(out, f.HasValue);
  out += ",\"Hidden\":";
  AppendBool(out, f.Hidden);
  out += '}';
}

void AppendJson(std::string& out, const Command& c) {
  out += "{\"Namespace\":";
  AppendQuoted(out, c.Namespace);
  out += ",\"Name\":";
  AppendQuoted(out, c.Name);
  out += ",\"Alias\":";
  AppendQuoted(out, c.Alias);
  out += ",\"Description\":";
  AppendQuoted(out, c.Description);
  out += ",\"Usage\":";
  AppendQuoted(out, c.Usage);
  out += ",\"Flags\":";
  AppendList(out, c.Flags);
  out += ",\"Hidden\":";
  AppendBool(out, c.Hidden);
  out += '}';
}

// Keys are written in field order, and the nested versions and lists go through the overloads
// above.
void AppendJson(std::string& out, const PluginMetadata& m) {
  out += "{\"Name\":";
  AppendQuoted(out, m.Name);
  out += ",\"Version\":";
  AppendJson(out, m.Version);
  out += ",\"MinCliVersion\":";
  AppendJson(out, m.MinCliVersion);
  out += ",\"Namespaces\":";
  AppendList(out, m.Namespaces);
  out += ",\"Commands\":";
  AppendList(out, m.Commands);
  out += ",\"SDKVersion\":";
  AppendJson(out, m.SDKVersion);
  out += '}';
}

}  // namespace corvel::sdk::plugin
