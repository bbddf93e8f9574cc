// Where the host keeps its configuration: home folder, configuration folder
// and document files. Every call reads the environment and file system afresh.
#pragma once

#include <string>

#include "sdk/halvex/env.h"

namespace corvel::sdk::configuration::config_helpers {

// ORVANECLOUD_HOME, else HALVEX_HOME, else UserHomeDir(). Empty when none is known.
std::string HomeDir(const halvex::Environment& env = halvex::ProcessEnvironment());

// HOMEDRIVE directly followed by HOMEPATH; when empty, USERPROFILE; when
// empty, HOME; when empty, the user's entry in the password database. Never
// the working folder: empty when none is known.
std::string UserHomeDir(const halvex::Environment& env = halvex::ProcessEnvironment());

// The paths below are empty when the home folder is unknown.
// <home>/.orvanecloud when it exists (as anything), else <home>/.halvex.
std::string ConfigDir(const halvex::Environment& env = halvex::ProcessEnvironment());
// ConfigDir()/config.json: the host document.
std::string ConfigFilePath(const halvex::Environment& env = halvex::ProcessEnvironment());
// ConfigDir()/plugins
std::string PluginRepoDir(const halvex::Environment& env = halvex::ProcessEnvironment());
// PluginRepoDir()/<name>
std::string PluginDir(const std::string& name,
                      const halvex::Environment& env = halvex::ProcessEnvironment());
// PluginDir(name)/config.json: the plug-in's key/value file; empty (never
// "/config.json") when the home folder is unknown.
std::string PluginConfigFilePath(const std::string& name,
                                 const halvex::Environment& env = halvex::ProcessEnvironment());
// The same as ConfigDir().
std::string CFHome(const halvex::Environment& env = halvex::ProcessEnvironment());
// CFHome()/.cf
std::string CFConfigDir(const halvex::Environment& env = halvex::ProcessEnvironment());
// CFConfigDir()/config.json: the CF document.
std::string CFConfigFilePath(const halvex::Environment& env = halvex::ProcessEnvironment());

}  // namespace corvel::sdk::configuration::config_helpers
