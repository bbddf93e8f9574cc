// The host's environment variables: each role under a newer and an older name.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace corvel::sdk::halvex {

// The process environment as the SDK reads it; tests supply their own.
class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value; nullopt when it is unset.
  virtual std::optional<std::string> Lookup(const std::string& name) const = 0;
  virtual platform::Status Set(const std::string& name, const std::string& value) = 0;
  // The current user's home folder from the password database; empty when unknown.
  virtual std::string PasswordDatabaseHome() const = 0;
};

// The real process environment (getenv/setenv, getpwuid_r).
Environment& ProcessEnvironment();

// An environment held in a map, for tests.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> vars, std::string password_home = {})
      : vars_(std::move(vars)), password_home_(std::move(password_home)) {}
  std::optional<std::string> Lookup(const std::string& name) const override;
  platform::Status Set(const std::string& name, const std::string& value) override;
  std::string PasswordDatabaseHome() const override { return password_home_; }

 private:
  std::map<std::string, std::string> vars_;
  std::string password_home_;
};

// An ordered list of variable names, the newer name first.
class Env {
 public:
  explicit Env(std::vector<std::string> names) : names_(std::move(names)) {}

  // The value of the first variable that is set and not empty; else "".
  std::string Get(const Environment& env = ProcessEnvironment()) const;
  // Sets every variable in order; stops at and returns the first failure.
  platform::Status Set(const std::string& value, Environment& env = ProcessEnvironment()) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// The nine lists of the host, built once on first use and never changed.
const Env& TraceEnv();
const Env& ColorEnv();
const Env& VersionCheckEnv();
const Env& AnalyticsEnv();
const Env& HTTPTimeoutEnv();
const Env& APIKeyEnv();
const Env& HomeEnv();
const Env& CLINameEnv();
const Env& PluginNamespaceEnv();

}  // namespace corvel::sdk::halvex
