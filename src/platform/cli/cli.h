// A small command-line framework: an application of commands with flags,
// help texts, and exit statuses decided in one place.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvel::platform::cli {

enum class FlagKind { Bool, String, Int64, Int, StringList };

struct Flag {
  // "json", or a long name, a comma, a blank and a short name: "force, f".
  std::string names;
  std::string usage;
  FlagKind kind = FlagKind::Bool;
  bool hidden = false;

  std::vector<std::string> Names() const;  // each comma-separated name, trimmed
  bool TakesValue() const { return kind != FlagKind::Bool; }
};

// The parsed command line handed to an action: operands in order, flags by name.
class Context {
 public:
  const std::vector<std::string>& Args() const { return args_; }
  size_t NArg() const { return args_.size(); }

  // Absent flags read as the zero of their kind. Any of a flag's names works.
  std::string String(const std::string& name) const;
  bool Bool(const std::string& name) const;
  int64_t Int(const std::string& name) const;
  std::vector<std::string> StringSlice(const std::string& name) const;
  // Whether the flag was given on the command line (under any of its names).
  bool IsSet(const std::string& name) const;
  // How many flags were given.
  size_t NumFlags() const;

 private:
  friend class Parser;
  std::vector<std::string> args_;
  std::vector<Flag> flags_;
  // Values by the flag's index in flags_; a list flag collects every value.
  std::map<size_t, std::vector<std::string>> given_;

  std::optional<size_t> FlagIndex(const std::string& name) const;
  const std::vector<std::string>* Values(const std::string& name) const;
};

// What an action returns besides success.
struct ActionError {
  std::string message;
  // The status the run ends with. An error without one ends the run with
  // status 1, its text on standard error.
  std::optional<int> exit_code;
};

using Action = std::function<std::optional<ActionError>(const Context&)>;

struct Command {
  std::string name;
  std::string usage;
  std::string description;
  std::string category;
  std::vector<Flag> flags;
  Action action;
};

struct App {
  std::string name;
  std::string usage = "A new cli application";
  std::string version;
  // The program's name in help texts; the executable's base name by default.
  std::string help_name;
  std::vector<Command> commands;
};

// Runs the application on `argv` (argv[0] is the program name, ignored) and
// gives the exit status: 0 success or help, 1 a usage error or a failed action
// without a status of its own, 3 an unknown command, else the action's status.
int Run(const App& app, const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

// The name of the command that `argv` (argv[0] the program) runs or asks
// the help of through its flags: the first argument when it is neither a
// flag, "--", "help" nor "h"; empty otherwise. On such a line Run needs no
// other command of the application than the one of that name.
std::string CommandOfLine(const std::vector<std::string>& argv);

// The help texts, as `help` and the help flags print them.
std::string AppHelp(const App& app);
std::string CommandHelp(const App& app, const Command& command);

}  // namespace corvel::platform::cli
