// The command catalogue: every command of the `cv` namespace with its flags.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/cli.h"

namespace corvel::plugin::metadata {

// What a flag holds: Bool is a switch without value, Int a machine integer,
// StringList a text flag that may be repeated.
using FlagKind = platform::cli::FlagKind;

// One row of the flag table: a flag of one command, in that command's flag
// order. Texts are English, exactly as shown to the user before translation.
struct FlagRow {
  std::string_view command;  // the command's name
  std::string_view names;    // "json", or long name, ", " and short name: "force, f"
  FlagKind kind;
  std::string_view usage;
};

// One row of the command table, in declaration order (grouped by resource
// family). `operands` is the usage line after "${COMMAND_NAME} cv ".
struct CommandRow {
  std::string_view name;
  std::string_view alias;  // empty when the command has none
  std::string_view category;
  std::string_view description;
  std::string_view operands;  // the command's name followed by its operand synopsis
  bool registered;            // false: declared only, never reachable from a command line
};

// The raw tables, English texts untranslated.
std::span<const CommandRow> CommandRows();
std::span<const FlagRow> FlagRows();

// The texts shared by many commands.
inline constexpr std::string_view kJsonUsage = "Format output in JSON";
inline constexpr std::string_view kForceUsage = "Force the operation without confirmation";
inline constexpr std::string_view kUsagePrefix = "${COMMAND_NAME} cv ";
inline constexpr std::string_view kNamespace = "cv";
inline constexpr std::string_view kNamespaceDescription = "Plug-in for the Orvane Cloud Corvel.";

// A flag of a catalogue command, texts translated: the command-line
// framework's own flag record (`names` exactly as declared, "force, f").
using Flag = platform::cli::Flag;

// A catalogue command, texts translated.
struct Command {
  std::string name;
  std::vector<std::string> aliases;  // zero or one
  std::string usage;                 // "${COMMAND_NAME} cv " + name and operands (never expanded)
  std::string description;           // translated
  std::string category;              // not translated
  std::vector<Flag> flags;           // in help and metadata order; none hidden
};

// The 88 registered commands, sorted by name in byte order. Built once, on
// first use, through the plug-in's translation function.
const std::vector<Command>& Commands();

// The 40 declared but unregistered entries, in declaration order.
const std::vector<Command>& UnregisteredCommands();

// The registered command of that exact name, or nullptr.
const Command* FindCommand(std::string_view name);

// The registered command of that exact name built on its own, equal to its
// entry in Commands(), without building the others; nullopt when there is none.
std::optional<Command> BuildCommand(std::string_view name);

// Whether `name` is a declared but unregistered entry ("servers", "volume-create").
bool IsUnregistered(std::string_view name);

// The namespace "cv" and its translated description.
struct NamespaceRecord {
  std::string name;
  std::string description;
};
const NamespaceRecord& Namespace();

}  // namespace corvel::plugin::metadata
