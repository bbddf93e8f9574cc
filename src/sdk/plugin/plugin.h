// The plug-in contract: the records a plug-in describes itself with and the
// operations every plug-in offers to the start routine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace corvel::sdk::plugin {

// Built by the command road for each command request; defined in plugin_context.h.
class PluginContext;

struct VersionType {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;

  // "%d.%d.%d"; a zero version gives "0.0.0".
  std::string String() const;
  friend bool operator==(const VersionType&, const VersionType&) = default;
};

struct Namespace {
  std::string Name;
  std::string Description;

  // `Name` before its last blank; empty when `Name` holds no blank.
  std::string ParentName() const;
  friend bool operator==(const Namespace&, const Namespace&) = default;
};

struct Flag {
  std::string Name;  // the whole names text, short name included ("force, f")
  std::string Description;
  bool HasValue = false;
  bool Hidden = false;
  friend bool operator==(const Flag&, const Flag&) = default;
};

// Lists are optional so that an absent list (JSON null) and an empty one
// (JSON []) stay apart in the metadata answer.
struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  std::string Description;
  std::string Usage;
  std::optional<std::vector<Flag>> Flags;
  bool Hidden = false;

  // Namespace and name joined by one blank, trimmed.
  std::string FullName() const;
  // FullName, then namespace and alias when the alias is not empty.
  std::vector<std::string> FullNames() const;
  friend bool operator==(const Command&, const Command&) = default;
};

struct PluginMetadata {
  std::string Name;
  VersionType Version;
  VersionType MinCliVersion;  // the oldest host version the plug-in accepts
  std::optional<std::vector<Namespace>> Namespaces;
  std::optional<std::vector<Command>> Commands;
  VersionType SDKVersion;  // overwritten by the start routine
  friend bool operator==(const PluginMetadata&, const PluginMetadata&) = default;
};

// Appends the record as a compact JSON object: keys are the field names in
// field order, none left out; absent lists are null; texts are escaped as
// platform::json::Write escapes them. Written straight into `out`, without a
// value tree: the metadata answer is on the road of every program start.
void AppendJson(std::string& out, const VersionType& v);
void AppendJson(std::string& out, const Namespace& n);
void AppendJson(std::string& out, const Flag& f);
void AppendJson(std::string& out, const Command& c);
void AppendJson(std::string& out, const PluginMetadata& m);

class Plugin {
 public:
  virtual ~Plugin() = default;
  // Called at most once per process: the metadata answer is made of it.
  virtual PluginMetadata GetMetadata() = 0;
  // The `Name` of the record GetMetadata gives: all the command road needs of
  // it. A plug-in that knows its name overrides this so that its commands
  // are not described on every run.
  virtual std::string Name() { return GetMetadata().Name; }
  // Runs one command: `args` holds the command name first, then its operands
  // and flags. Called at most once, on the command road only. Gives the
  // status the process ends with.
  virtual int Run(PluginContext& context, const std::vector<std::string>& args) = 0;
};

}  // namespace corvel::sdk::plugin
