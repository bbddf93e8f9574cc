// The command-line framework: flag parsing, help texts and dispatch.
#include "platform/cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <sstream>

namespace corvel::platform::cli {
namespace {

// The usage shown for the built-in help command in the application help.
constexpr const char* kHelpUsage = "Shows a list of commands or help for one command";

// Trims only blanks, not tabs or other whitespace.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One-letter names get a single dash and longer names two: "f" becomes "-f" and "force" becomes
// "--force".
std::string Dashed(const std::string& name) { return (name.size() == 1 ? "-" : "--") + name; }

// "--name value, -n value" style display of a flag's names.
std::string FlagDisplay(const Flag& flag) {
  std::string out;
  for (const auto& n : flag.Names()) {
    if (!out.empty()) out += ", ";
    out += Dashed(n);
    if (flag.TakesValue()) out += " value";
  }
  return out;
}

// Only the two integer kinds advertise a default; other kinds show their usage text alone.
std::string FlagUsage(const Flag& flag) {
  std::string usage = flag.usage;
  if (flag.kind == FlagKind::Int64 || flag.kind == FlagKind::Int) usage += " (default: 0)";
  return usage;
}

// Two columns, the first padded to its widest cell, each line indented.
void Columns(std::ostringstream& out, const std::vector<std::pair<std::string, std::string>>& rows,
             const std::string& indent) {
  size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  for (const auto& r : rows) {
    out << indent << r.first << std::string(width - r.first.size() + 2, ' ') << r.second << "\n";
  }
}

// The same texts that ParseBool accepts. It returns no value instead of an error.
std::optional<bool> ParseBoolText(const std::string& v) {
  static const char* kTrue[] = {"1", "t", "T", "true", "TRUE", "True"};
  static const char* kFalse[] = {"0", "f", "F", "false", "FALSE", "False"};
  for (auto* t : kTrue)
    if (v == t) return true;
  for (auto* f : kFalse)
    if (v == f) return false;
  return std::nullopt;
}

// A leading '+' is skipped, and the check begin == end rejects a bare "+". Trailing characters or
// a value beyond int64 give no value.
std::optional<int64_t> ParseInt(const std::string& v) {
  if (v.empty()) return std::nullopt;
  const char* begin = v.data();
  const char* end = v.data() + v.size();
  if (*begin == '+') ++begin;
  int64_t n = 0;
  auto [p, ec] = std::from_chars(begin, end, n, 10);
  if (ec != std::errc() || p != end || begin == end) return std::nullopt;
  return n;
}

// Without an explicit help name, it falls back to the glibc program_invocation_short_name, which
// is the executable's base name.
std::string HelpName(const App& app) {
  if (!app.help_name.empty()) return app.help_name;
  return program_invocation_short_name;
}

bool IsHelpFlag(const std::string& a) {
  return a == "-h" || a == "--help" || a == "-help" || a == "--h";
}

bool IsVersionFlag(const std::string& a) {
  return a == "-v" || a == "--version" || a == "-version" || a == "--v";
}

}  // namespace

// Splits on commas and trims blanks, dropping empty parts, so "force, f" yields "force" and "f".
std::vector<std::string> Flag::Names() const {
  std::vector<std::string> out;
  std::stringstream ss(names);
  std::string part;
  while (std::getline(ss, part, ',')) {
    part = Trim(part);
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// Each lookup re-splits every flag's names. The first flag that declares the name wins.
std::optional<size_t> Context::FlagIndex(const std::string& name) const {
  for (size_t i = 0; i < flags_.size(); ++i) {
    for (const auto& n : flags_[i].Names())
      if (n == name) return i;
  }
  return std::nullopt;
}

// Null both for a name no flag declares and for a declared flag that was not given.
const std::vector<std::string>* Context::Values(const std::string& name) const {
  auto idx = FlagIndex(name);
  if (!idx) return nullptr;
  auto it = given_.find(*idx);
  return it == given_.end() ? nullptr : &it->second;
}

// When a flag was given more than once, the last value wins.
std::string Context::String(const std::string& name) const {
  const auto* v = Values(name);
  return v && !v->empty() ? v->back() : std::string();
}

// The Parser stores only texts that ParseBoolText accepts for Bool flags, so the false fallback
// applies only to other kinds.
bool Context::Bool(const std::string& name) const {
  const auto* v = Values(name);
  return v && !v->empty() && ParseBoolText(v->back()).value_or(false);
}

int64_t Context::Int(const std::string& name) const {
  const auto* v = Values(name);
  return v && !v->empty() ? ParseInt(v->back()).value_or(0) : 0;
}

// Returns every value in command-line order; only list flags keep more than one.
std::vector<std::string> Context::StringSlice(const std::string& name) const {
  const auto* v = Values(name);
  return v ? *v : std::vector<std::string>{};
}

bool Context::IsSet(const std::string& name) const { return Values(name) != nullptr; }

// Counts distinct flags given, not occurrences, because repeats share one map entry.
size_t Context::NumFlags() const { return given_.size(); }

// Parses a command's arguments: flags may stand before or after the operands;
// "--" ends the flags.
class Parser {
 public:
  struct Outcome {
    Context context;
    bool help = false;
    std::string error;  // the parser's error text, empty when the line parses
  };

  // Stops at the first error or help request, leaving the context partly filled.
  static Outcome Parse(const std::vector<Flag>& flags, const std::vector<std::string>& args) {
    Outcome o;
    o.context.flags_ = flags;
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // Everything after "--" is an operand, even text that looks like a flag.
      if (a == "--") {
        o.context.args_.insert(o.context.args_.end(), args.begin() + i + 1, args.end());
        break;
      }
      // A bare "-" and any text without a leading dash are operands, which lets flags and operands
      // mix in any order.
      if (a.size() < 2 || a[0] != '-') {
        o.context.args_.push_back(a);
        continue;
      }
      // "-name" and "--name" are treated alike; the dash count affects only what is stripped.
      size_t dashes = a[1] == '-' ? 2 : 1;
      std::string body = a.substr(dashes);
      // Rejects forms such as "---x" and "--=v", where no name follows the dashes.
      if (body.empty() || body[0] == '-' || body[0] == '=') {
        o.error = "bad flag syntax: " + a;
        return o;
      }
      std::optional<std::string> value;
      // Splits at the first '=', so "--tag=a=b" gives the name "tag" and the value "a=b".
      if (auto eq = body.find('='); eq != std::string::npos) {
        value = body.substr(eq + 1);
        body.resize(eq);
      }
      auto idx = o.context.FlagIndex(body);
      if (!idx) {
        // "help" and "h" act as help requests only when the command declares no flag of that name.
        if (body == "help" || body == "h") {
          o.help = true;
          return o;
        }
        o.error = "flag provided but not defined: -" + body;
        return o;
      }
      const Flag& flag = flags[*idx];
      // A Bool flag never takes the next argument as its value; only "=", as in "-f=false", sets
      // it explicitly.
      if (!flag.TakesValue()) {
        std::string v = value.value_or("true");
        if (!ParseBoolText(v)) {
          o.error = "invalid boolean value \"" + v + "\" for -" + body + ": parse error";
          return o;
        }
        o.context.given_[*idx] = {v};
        continue;
      }
      // The next argument is taken as the value even when it starts with a dash.
      if (!value) {
        if (i + 1 >= args.size()) {
          o.error = "flag needs an argument: -" + body;
          return o;
        }
        value = args[++i];
      }
      // Integer values are checked here, so Context::Int later reads only valid text.
      if ((flag.kind == FlagKind::Int64 || flag.kind == FlagKind::Int) && !ParseInt(*value)) {
        o.error = "invalid value \"" + *value + "\" for flag -" + body + ": parse error";
        return o;
      }
      // A list flag appends each occurrence; every other kind keeps only its latest value.
      auto& slot = o.context.given_[*idx];
      if (flag.kind == FlagKind::StringList) {
        slot.push_back(*value);
      } else {
        slot = {*value};
      }
    }
    return o;
  }
};

std::string AppHelp(const App& app) {
  std::ostringstream out;
  out << "NAME:\n   " << app.name << " - " << app.usage << "\n\n";
  out << "USAGE:\n   " << HelpName(app)
      << " [global options] command [command options] [arguments...]\n\n";
  if (!app.version.empty()) out << "VERSION:\n   " << app.version << "\n\n";
  out << "COMMANDS:\n";

  // Groups by category, uncategorised first, categories ordered ignoring case.
  std::vector<std::string> categories;
  // Categories are collected in first-seen order. The stable sort then orders them ignoring case,
  // and the empty category sorts first because "" is less than any other text.
  for (const auto& c : app.commands)
    if (std::find(categories.begin(), categories.end(), c.category) == categories.end())
      categories.push_back(c.category);
  std::stable_sort(categories.begin(), categories.end(),
                   [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  // The name column is at least as wide as "help, h" (7 characters), so short command names still
  // line up with the help row.
  size_t width = std::string("help, h").size();
  for (const auto& c : app.commands) width = std::max(width, c.name.size());
  auto row = [&](const std::string& name, const std::string& usage) {
    out << "     " << name << std::string(width - name.size() + 2, ' ') << usage << "\n";
  };
  row("help, h", kHelpUsage);
  for (const auto& category : categories) {
    out << "\n";
    // Uncategorised commands are listed under a blank line with no heading.
    if (!category.empty()) out << "   " << category << ":\n";
    for (const auto& c : app.commands)
      if (c.category == category) row(c.name, c.usage);
  }
  out << "\nGLOBAL OPTIONS:\n";
  Columns(out, {{"--help, -h", "show help"}, {"--version, -v", "print the version"}}, "   ");
  return out.str();
}

std::string CommandHelp(const App& app, const Command& command) {
  std::ostringstream out;
  const std::string full = HelpName(app) + " " + command.name;
  out << "NAME:\n   " << full << " - " << command.usage << "\n\n";
  out << "USAGE:\n   " << full << " [command options] [arguments...]\n";
  if (!command.category.empty()) out << "\nCATEGORY:\n   " << command.category << "\n";
  if (!command.description.empty()) out << "\nDESCRIPTION:\n   " << command.description << "\n";
  out << "\nOPTIONS:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& f : command.flags)
    if (!f.hidden) rows.emplace_back(FlagDisplay(f), FlagUsage(f));
  rows.emplace_back("--help, -h", "show help");
  Columns(out, rows, "   ");
  return out.str();
}

std::string CommandOfLine(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return {};
  const std::string& first = argv[1];
  // A leading flag, "help" or "h" names no command, so an empty name is returned.
  if (first.empty() || first[0] == '-' || first == "help" || first == "h") return {};
  return first;
}

int Run(const App& app, const std::vector<std::string>& argv, std::ostream& out,
        std::ostream& err) {
  // Drops argv[0], the program name, before reading anything else.
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  // "--" ends the application's own flags: what follows is the command line.
  const bool flags_ended = !args.empty() && args[0] == "--";
  if (flags_ended) args.erase(args.begin());
  // With no arguments, or with a help flag that is not after "--", the application help is printed
  // and the status is 0.
  if (args.empty() || (!flags_ended && IsHelpFlag(args[0]))) {
    out << AppHelp(app);
    return 0;
  }
  if (!flags_ended && IsVersionFlag(args[0])) {
    out << app.name << " version " << app.version << "\n";
    return 0;
  }
  auto find = [&](const std::string& name) -> const Command* {
    for (const auto& c : app.commands)
      if (c.name == name) return &c;
    return nullptr;
  };
  const std::string& first = args[0];
  // Any other leading flag is a usage error with status 1. The message names the flag up to any
  // '='; malformed dashes are reported as bad syntax.
  if (!flags_ended && first.size() > 1 && first[0] == '-') {
    std::string body = first.substr(first[1] == '-' ? 2 : 1);
    std::string problem = "bad flag syntax: " + first;
    if (!body.empty() && body[0] != '-' && body[0] != '=') {
      problem = "flag provided but not defined: -" + body.substr(0, body.find('='));
    }
    out << "Incorrect Usage. " << problem << "\n\n" << AppHelp(app);
    return 1;
  }
  // "help" alone prints the application help. "help NAME" prints that command's help, or status 3
  // when no command has that name.
  if (first == "help" || first == "h") {
    if (args.size() < 2) {
      out << AppHelp(app);
      return 0;
    }
    if (const Command* c = find(args[1])) {
      out << CommandHelp(app, *c);
      return 0;
    }
    err << "No help topic for '" << args[1] << "'\n";
    return 3;
  }
  const Command* command = find(first);
  if (!command) {
    err << "No help topic for '" << first << "'\n";
    return 3;
  }
  // The command's own flags are parsed from the arguments after its name.
  auto parsed = Parser::Parse(command->flags, {args.begin() + 1, args.end()});
  if (parsed.help) {
    out << CommandHelp(app, *command);
    return 0;
  }
  // Usage errors go to `out` along with the command help, not to `err`.
  if (!parsed.error.empty()) {
    out << "Incorrect Usage: " << parsed.error << "\n\n" << CommandHelp(app, *command);
    return 1;
  }
  // A command without an action succeeds and does nothing.
  if (!command->action) return 0;
  auto failure = command->action(parsed.context);
  if (!failure) return 0;
  if (!failure->message.empty()) err << failure->message << "\n";
  // An empty message prints nothing, yet the run still fails with the action's status, or 1 when
  // it gives none.
  return failure->exit_code.value_or(1);
}

}  // namespace corvel::platform::cli
