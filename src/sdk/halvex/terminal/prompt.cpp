// Prompts: question text, answer reading (echoed from pipes, hidden on request)
// and conversion into the destination's type.
#include "sdk/halvex/terminal/prompt.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/format.h"
#include "platform/std_streams.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/visible.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::terminal {
namespace {

using platform::Error;
using platform::Result;
using platform::Status;

// The message of the end-of-input error from both ReadLine and ReadHiddenLine; ReadFailure later
// puts its prefix in front of it.
const char* const kEndOfInput = "EOF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Strips the six ASCII blanks of IsBlank from both ends only, so " yes " reads as "yes" but "y es"
// stays as typed and fails the yes/no parse.
std::string Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// ASCII-only lower-casing, enough for the yes/no answers.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// One line up to its line feed, trimmed. The end of input before the line
// feed is an error, so a last line without one is not taken.
Result<std::string> ReadLine(std::istream& in) {
  std::string line;
  // Reads one character at a time, so a '\r' before the line feed stays in the line until Trim
  // removes it with the other blanks.
  for (char c; in.get(c);) {
    if (c == '\n') return Trim(line);
    line += c;
  }
  // in.eof() tells a plain end of input apart from a stream failure, which gets the generic
  // message instead.
  return Error(in.eof() ? kEndOfInput : "read error");
}

void Write(std::ostream& out, std::string_view text) {
  // Flushes after every write so the question appears before the read that follows it blocks.
  out << Visible(text);
  out.flush();
}

// %T names of the destinations, for the destination errors.
const char* DestinationTypeName(const Destination& d) {
  // Indexed by the variant's alternative index, so this table must list the Destination
  // alternatives in the same order.
  static const char* const names[] = {"*bool",    "*int8",   "*int16",       "*int32",  "*int64",
                                      "*uint8",   "*uint16", "*uint32",      "*uint64", "*float32",
                                      "*float64", "*string", "*interface {}"};
  return names[d.index()];
}

bool IsNull(const Destination& d) {
  return std::visit([](auto* p) { return p == nullptr; }, d);
}

Result<bool> ParseYesNo(const std::string& answer) {
  std::string a = Lower(answer);
  // The comparison comes after lower-casing, so "Y", "YES" and "No" are accepted; anything else,
  // "ye" included, gives the not-yes-no error.
  if (a == "y" || a == "yes") return true;
  if (a == "n" || a == "no") return false;
  return InputNotYesNoError();
}

Result<int64_t> ParseSigned(std::string_view s) {
  std::string_view digits = s;
  // One leading '+' is dropped because from_chars accepts '-' but not '+'; the check after it
  // turns a bare "+" and "+-5" into not-a-number errors.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || (digits.front() == '-' && s.front() == '+')) return InputNotNumberError();
  int64_t v = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // A value too large for int64 comes back through ec, and trailing text such as "12a" leaves end
  // short; both count as not a number.
  if (ec != std::errc() || end != digits.data() + digits.size()) return InputNotNumberError();
  return v;
}

Result<uint64_t> ParseUnsigned(std::string_view s) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // No sign is accepted: from_chars for an unsigned type rejects both '-' and '+', so "-1" and
  // "+1" are not numbers.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return InputNotNumberError();
  return v;
}

Result<double> ParseFloat(const std::string& s) {
  // Checked first because, for an empty string, strtod leaves end at the start, which equals the
  // end, and 0 would be returned.
  if (s.empty()) return InputNotFloatError();
  // Cleared so that a leftover errno from earlier calls is not taken for a range error from
  // strtod.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return InputNotFloatError();
  // Only overflow to infinity is rejected: "1e400" fails, while an underflow such as "1e-400" also
  // sets ERANGE but keeps its tiny or zero result.
  if (errno == ERANGE && std::isinf(v)) return InputNotFloatError();
  return v;
}

// Stores `answer` into `*target` converted to its type; integers are narrowed
// keeping their low-order bits.
template <class V>
Status Store(const std::string& answer, V* target) {
  // bool is tested before the numeric branches because std::is_signed_v<bool> is false, so a bool
  // would otherwise end up in the unsigned parse.
  if constexpr (std::is_same_v<V, bool>) {
    auto v = ParseYesNo(answer);
    if (!v.ok()) return v.error();
    *target = *v;
  } else if constexpr (std::is_same_v<V, std::string>) {
    *target = answer;
  } else if constexpr (std::is_floating_point_v<V>) {
    auto v = ParseFloat(answer);
    if (!v.ok()) return v.error();
    *target = static_cast<V>(*v);
  } else if constexpr (std::is_signed_v<V>) {
    // Parsed as int64 and then cast, so 300 stored into an int8 becomes 44 (300 minus 256).
    auto v = ParseSigned(answer);
    if (!v.ok()) return v.error();
    *target = static_cast<V>(*v);
  } else {
    // "-1" into a uint8 fails at the parse, while 256 parses and is cast to 0.
    auto v = ParseUnsigned(answer);
    if (!v.ok()) return v.error();
    *target = static_cast<V>(*v);
  }
  return {};
}

Status Convert(const std::string& answer, Destination destination) {
  return std::visit(
      [&answer](auto* target) -> Status {
        using V = std::remove_pointer_t<decltype(target)>;
        // A DynamicValue is converted to the type it already holds; an empty one (monostate) has
        // no type to parse into.
        if constexpr (std::is_same_v<V, DynamicValue>) {
          return std::visit(
              [&](auto& held) -> Status {
                using H = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<H, std::monostate>) {
                  return Error(
                      "invalid destination: pointer to an interface of an unknown type <nil>");
                } else {
                  // Parses into a fresh value and assigns it only on success, so a bad answer
                  // leaves both the held value and its type unchanged.
                  H fresh{};
                  Status s = Store(answer, &fresh);
                  if (s.ok()) *target = fresh;
                  return s;
                }
              },
              *target);
        } else {
          return Store(answer, target);
        }
      },
      destination);
}

// The %v form of the destination's current value; nullopt for a boolean.
std::optional<platform::FormatArg> CurrentValue(const Destination& destination) {
  // nullopt marks a boolean, so ResolveSingle shows a [y/n]-style hint in place of the value in
  // parentheses.
  return std::visit(
      [](auto* target) -> std::optional<platform::FormatArg> {
        using V = std::remove_pointer_t<decltype(target)>;
        if constexpr (std::is_same_v<V, DynamicValue>) {
          return std::visit(
              [](const auto& held) -> std::optional<platform::FormatArg> {
                using H = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<H, std::monostate>)
                  return platform::FormatArg::Nil();
                else if constexpr (std::is_same_v<H, bool>)
                  return std::nullopt;
                else
                  return platform::FormatArg(held);
              },
              *target);
        } else if constexpr (std::is_same_v<V, bool>) {
          return std::nullopt;
        } else {
          return platform::FormatArg(*target);
        }
      },
      destination);
}

bool CurrentBool(const Destination& destination) {
  // Only feeds the [Y/n] hint: a destination that is not a boolean, or a DynamicValue holding
  // something else, counts as false.
  if (auto* b = std::get_if<bool*>(&destination)) return **b;
  if (auto* d = std::get_if<DynamicValue*>(&destination)) {
    if (auto* b = std::get_if<bool>(*d)) return *b;
  }
  return false;
}

std::string RetryMessage(const Error& error) {
  // Known input errors get their retry text through i18n::T; any other error, such as one returned
  // by a validator, is shown with its own message.
  switch (error.kind) {
    case kInputEmpty:
      return i18n::T("Please enter value.");
    case kInputNotNumber:
      return i18n::T("Please enter a valid number.");
    case kInputNotFloat:
      return i18n::T("Please enter a valid floating number.");
    case kInputNotYesNo:
      return i18n::T("Please enter 'y', 'n', 'yes' or 'no'.");
    default:
      return error.message;
  }
}

// Untranslated, an input that ends gives "Could not read from input: EOF".
Error ReadFailure(const Error& cause) {
  return Error(i18n::T("Could not read from input: ") + cause.message);
}

// Hidden input: the terminal mode to restore should a signal end the process.
struct termios g_saved_mode;
// Set by ReadHiddenLine before it installs the handlers, so the handler restores the mode just
// saved for the descriptor being read; it is -1 until the first hidden read.
int g_hidden_fd = -1;

// The SIGINT and SIGTERM handler: it restores the saved mode and leaves at once with _exit(2), so
// stream buffers are not flushed and atexit handlers do not run.
extern "C" void RestoreModeAndExit(int) {
  tcsetattr(g_hidden_fd, TCSANOW, &g_saved_mode);
  _exit(2);
}

}  // namespace

// Each error carries a kind that RetryMessage switches on; callers using no_loop receive these
// errors, message included, as they are.
Error InputEmptyError() { return Error("input is empty", kInputEmpty); }
Error InputNotNumberError() { return Error("input is not a number", kInputNotNumber); }
Error InputNotFloatError() { return Error("input is not a floating point number", kInputNotFloat); }
Error InputNotYesNoError() {
  return Error("input must be 'y', 'n', 'yes' or 'no'", kInputNotYesNo);
}
Error InputOutOfRangeError() { return Error("input is out of range", kInputOutOfRange); }

Result<std::string> ReadHiddenLine(int fd) {
  struct termios mode;
  // When tcgetattr fails, for instance on a descriptor that is not a terminal, neither handlers
  // nor mode have been changed yet.
  if (tcgetattr(fd, &mode) != 0) return Error(std::strerror(errno));
  g_saved_mode = mode;
  g_hidden_fd = fd;
  struct sigaction restore {};
  restore.sa_handler = RestoreModeAndExit;
  sigemptyset(&restore.sa_mask);
  struct sigaction old_int {
  }, old_term{};
  // The old handlers are kept to be put back after the read. sa_flags is zero, so SA_RESTART is
  // not set and a read can return EINTR, which the loop below handles.
  sigaction(SIGINT, &restore, &old_int);
  sigaction(SIGTERM, &restore, &old_term);

  struct termios hidden = mode;
  // Only ECHO is cleared; canonical mode stays, so the terminal still delivers the whole line on
  // Enter with its usual line editing.
  hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(fd, TCSANOW, &hidden);

  std::string line;
  Error failure;
  bool failed = false;
  for (;;) {
    char c;
    ssize_t n = ::read(fd, &c, 1);
    // A read interrupted by some other caught signal is retried rather than reported as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure = Error(std::strerror(errno));
      failed = true;
      break;
    }
    if (n == 0) {
      // Input that ends before a line feed discards what was typed, as ReadLine does.
      failure = Error(kEndOfInput);
      failed = true;
      break;
    }
    if (c == '\n') break;
    line += c;
  }

  // The mode and both old handlers are restored on every way out of the loop, before the result is
  // looked at.
  tcsetattr(fd, TCSANOW, &mode);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  if (failed) return failure;
  // A hidden answer (a password) keeps its blanks; only the line end goes.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               PromptStreams streams)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      streams_(streams) {}

// A non-empty choices list switches to numbered selection, where only a string destination works.
Status Prompt::Resolve(Destination destination) {
  return choices_.empty() ? ResolveSingle(destination) : ResolveChoices(destination);
}

Result<std::string> Prompt::ShowAndRead(const std::string& question) {
  std::ostream& out = *streams_.output;
  Write(out, question + PromptColor(">") + " ");
  // An input_fd below 0 means no descriptor is known, and such input is always treated as a pipe
  // or file.
  const bool console = streams_.input_fd >= 0 && isatty(streams_.input_fd) == 1;
  Result<std::string> answer = Error();
  if (options_.hide_input) {
    answer = console ? ReadHiddenLine(streams_.input_fd) : ReadLine(*streams_.input);
    // The newline is written because echo was off, or because the input came from a pipe, so the
    // user's Enter did not move the output to a new line.
    Write(out, "\n");
  } else if (console) {
    // The terminal's own echo already shows the answer and its line end.
    answer = ReadLine(*streams_.input);
  } else {
    answer = ReadLine(*streams_.input);
    // The answer from a pipe or file shows, so the exchange reads as typed.
    Write(out, (answer.ok() ? *answer : std::string()) + "\n");
  }
  return answer;
}

Status Prompt::ResolveSingle(Destination destination) {
  // The destination is checked before any question is shown, so a bad call never consumes input.
  if (IsNull(destination)) return Error(message_ + " (invalid destination: nil)");
  if (auto* d = std::get_if<DynamicValue*>(&destination);
      d && std::holds_alternative<std::monostate>(**d)) {
    return Error(message_ +
                 " (invalid destination: pointer to an interface of an unknown type <nil>)");
  }
  std::string question = message_;
  // A boolean destination holding true on a prompt that is not required gets " [Y/n]". An int
  // holding 3 on a prompt that is not required gets "message (3)". A required non-boolean prompt
  // shows no default.
  if (!options_.hide_default) {
    auto current = CurrentValue(destination);
    if (!current) {
      question += options_.required ? " [y/n]" : (CurrentBool(destination) ? " [Y/n]" : " [y/N]");
    } else if (!options_.required) {
      question = platform::Sprintf("%s (%v)", message_, *current);
    }
  }
  for (;;) {
    auto answer = ShowAndRead(question);
    if (!answer.ok()) return ReadFailure(answer.error());
    Status attempt;
    // A non-empty answer is validated first and converted only if the validator accepts it; an
    // empty answer to an optional prompt succeeds and leaves the destination as it was.
    if (!answer->empty()) {
      if (options_.validate) attempt = options_.validate(*answer);
      if (attempt.ok()) attempt = Convert(*answer, destination);
    } else if (options_.required) {
      attempt = InputEmptyError();
    }
    if (attempt.ok()) return {};
    // With no_loop the first failure goes back to the caller; otherwise the retry text is shown
    // and the question is asked again, until a read fails or an answer is accepted.
    if (options_.no_loop) return attempt;
    Write(*streams_.output, FailureColor(RetryMessage(attempt.error())) + "\n");
  }
}

Status Prompt::ResolveChoices(Destination destination) {
  // Only a std::string* can take a choice; any other alternative is refused with its %T name from
  // DestinationTypeName.
  auto* target = std::get_if<std::string*>(&destination);
  if (!target) {
    return Error(platform::Sprintf("%s (unsupported destination type: %s)", message_,
                                   DestinationTypeName(destination)));
  }
  if (*target == nullptr) return Error(message_ + " (invalid destination: nil)");
  std::string question = message_;
  // Choices are numbered from 1: {"a","b"} appends "\n1. a\n2. b".
  for (size_t i = 0; i < choices_.size(); ++i)
    question += platform::Sprintf("\n%d. %s", i + 1, choices_[i]);
  question += i18n::T("\nEnter a number");
  if (!options_.hide_default && !options_.required) {
    size_t current = 0;
    for (size_t i = 0; i < choices_.size(); ++i) {
      // If choices repeat, the last match wins; a current value not among the choices shows " ()".
      if (choices_[i] == **target) current = i + 1;
    }
    question += current > 0 ? platform::Sprintf(" (%d)", current) : std::string(" ()");
  }
  const int64_t count = static_cast<int64_t>(choices_.size());
  for (;;) {
    auto answer = ShowAndRead(question);
    if (!answer.ok()) return ReadFailure(answer.error());
    Status attempt;
    int64_t chosen = 0;
    if (!answer->empty()) {
      // ParseSigned accepts "+2" and rejects "2.0". A valid number outside 1..count, such as 0 or
      // 3 with two choices, is an out-of-range error.
      auto n = ParseSigned(*answer);
      if (!n.ok()) {
        attempt = n.error();
      } else if (*n < 1 || *n > count) {
        attempt = InputOutOfRangeError();
      } else {
        chosen = *n;
      }
    } else if (options_.required) {
      attempt = InputEmptyError();
    }
    if (attempt.ok()) {
      // chosen stays 0 for an empty optional answer, so the current string is kept.
      if (chosen > 0) **target = choices_[static_cast<size_t>(chosen - 1)];
      return {};
    }
    if (options_.no_loop) return attempt;
    // Every failure here, including not-a-number and empty input, gets the same range message,
    // unlike ResolveSingle's message for each error.
    Write(*streams_.output, FailureColor(i18n::T("Please enter a number between 1 to {{.Count}}.",
                                                 {{"Count", count}})) +
                                "\n");
  }
}

std::unique_ptr<Prompt> NewPrompt(std::string message, PromptOptions options) {
  // Built on standard input and output, with STDIN_FILENO so that ShowAndRead can tell whether the
  // input is a terminal.
  return std::make_unique<Prompt>(
      std::move(message), std::vector<std::string>{}, std::move(options),
      PromptStreams{&platform::StdIn(), STDIN_FILENO, &platform::StdOut()});
}

// Uses the same streams as NewPrompt; a non-empty choices list makes Resolve take the numbered
// path.
std::unique_ptr<Prompt> NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         PromptOptions options) {
  return std::make_unique<Prompt>(
      std::move(message), std::move(choices), std::move(options),
      PromptStreams{&platform::StdIn(), STDIN_FILENO, &platform::StdOut()});
}

}  // namespace corvel::sdk::terminal
