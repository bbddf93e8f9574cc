// A temporary home folder holding the host CLI's configuration for one test.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_json.h"

namespace corvel::test {

class TestHome {
 public:
  // `config_folder` is the configuration folder's name inside the home.
  explicit TestHome(std::string config_folder = ".halvex");

  const std::string& path() const { return dir_.path(); }
  const TempDir& dir() const { return dir_; }
  std::string config_dir() const;   // <home>/<config folder>
  std::string config_path() const;  // <home>/<config folder>/config.json

  // Writes config.json (JSON indented by 2 blanks, keys in the given order,
  // folders 0700, file 0600).
  void WriteConfig(const Json& doc) const;
  // Writes config.json with these exact bytes.
  void WriteConfigText(const std::string& text) const;
  // The current config.json, parsed; fails the test when it is missing or
  // does not parse (and gives null).
  Json ReadConfig() const;
  std::string ReadConfigText() const;
  bool ConfigExists() const;

  // Environment for a child process that makes it use this home:
  // {"HALVEX_HOME", path()}.
  std::vector<std::pair<std::string, std::string>> Env() const;

  // A host configuration logged in against `iam_endpoint` with `iam_token`
  // (stored as "Bearer <token>") and `refresh_token`, account and resource
  // group set. Tests change members as they need.
  static Json LoggedInConfig(const std::string& iam_token, const std::string& refresh_token,
                             const std::string& iam_endpoint);

 private:
  TempDir dir_;
  std::string folder_;
};

}  // namespace corvel::test
