// Environment variables set or removed for one scope of a test.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvel::test {

// Sets each variable (a nullopt value removes it) and restores every former
// value, or the variable's absence, when the scope ends.
class ScopedEnv {
 public:
  using Setting = std::pair<std::string, std::optional<std::string>>;

  explicit ScopedEnv(std::vector<Setting> settings) {
    for (auto& [name, value] : settings) {
      const char* old = std::getenv(name.c_str());
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      Apply(name, value);
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first, it->second);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  static void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  std::vector<Setting> saved_;
};

}  // namespace corvel::test
