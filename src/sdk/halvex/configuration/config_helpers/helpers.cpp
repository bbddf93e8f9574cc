// The host's home folder, configuration folder and document paths.
#include "sdk/halvex/configuration/config_helpers/helpers.h"

#include <filesystem>

#include "sdk/common/file_helpers/file_helpers.h"

namespace corvel::sdk::configuration::config_helpers {

namespace {

std::string Var(const halvex::Environment& env, const char* name) {
  return env.Lookup(name).value_or("");
}

// Whether every "/"-separated part of `path` is a name (not empty, "." or
// ".."), so that cleaning it changes nothing.
bool AllNames(std::string_view path) {
  for (;;) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    path.remove_prefix(slash + 1);
  }
}

// Joins and cleans like a path join: no doubled or trailing separators.
// An empty base stays empty: no path is ever made relative to the working folder.
std::string Join(const std::string& base, const std::string& name) {
  if (base.empty()) return {};
  // The usual case, a clean folder and a plain name, needs no cleaning.
  std::string_view folder = base;
  if (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  std::string_view rest = folder;
  if (rest.front() == '/') rest.remove_prefix(1);
  if ((rest.empty() || AllNames(rest)) && AllNames(name)) {
    std::string joined(folder);
    if (joined != "/") joined += '/';
    return joined += name;
  }
  std::string joined = (std::filesystem::path(base) / name).lexically_normal().string();
  while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
  return joined;
}

}  // namespace

std::string HomeDir(const halvex::Environment& env) {
  std::string home = halvex::HomeEnv().Get(env);
  if (!home.empty()) return home;
  return UserHomeDir(env);
}

std::string UserHomeDir(const halvex::Environment& env) {
  std::string home = Var(env, "HOMEDRIVE") + Var(env, "HOMEPATH");
  if (home.empty()) home = Var(env, "USERPROFILE");
  if (home.empty()) home = Var(env, "HOME");
  if (home.empty()) home = env.PasswordDatabaseHome();
  return home;
}

std::string ConfigDir(const halvex::Environment& env) {
  std::string home = HomeDir(env);
  std::string newer = Join(home, ".orvanecloud");
  if (!newer.empty() && file_helpers::FileExists(newer)) return newer;
  return Join(home, ".halvex");
}

std::string ConfigFilePath(const halvex::Environment& env) {
  return Join(ConfigDir(env), "config.json");
}

std::string PluginRepoDir(const halvex::Environment& env) {
  return Join(ConfigDir(env), "plugins");
}

std::string PluginDir(const std::string& name, const halvex::Environment& env) {
  return Join(PluginRepoDir(env), name);
}

std::string PluginConfigFilePath(const std::string& name, const halvex::Environment& env) {
  return Join(PluginDir(name, env), "config.json");
}

std::string CFHome(const halvex::Environment& env) { return ConfigDir(env); }

std::string CFConfigDir(const halvex::Environment& env) { return Join(CFHome(env), ".cf"); }

std::string CFConfigFilePath(const halvex::Environment& env) {
  return Join(CFConfigDir(env), "config.json");
}

}  // namespace corvel::sdk::configuration::config_helpers
