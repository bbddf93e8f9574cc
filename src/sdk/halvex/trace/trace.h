// The program-wide trace printer: off, standard error, or a file.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format.h"
#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"

namespace corvel::sdk::trace {

// A trace printer. Print writes the values' default forms, with a blank
// between two neighbours only where neither is a text; Printf fills a format
// printf-style; Println separates the values by single blanks. Each call is
// one write, ended by a line feed unless the text already ends with one.
class Printer {
 public:
  virtual ~Printer() = default;

  template <class... A>
  void Print(const A&... a) {
    if (Enabled()) Write(platform::Sprint(a...));
  }
  template <class... A>
  void Printf(std::string_view format, const A&... a) {
    if (Enabled()) Write(platform::Sprintf(format, a...));
  }
  template <class... A>
  void Println(const A&... a) {
    if (Enabled()) Write(platform::Sprintln(a...));
  }

  // False for a printer that discards everything (callers may skip work).
  virtual bool Enabled() const { return true; }
  // Writes `text` in one write, adding a line feed unless it ends with one.
  virtual void Write(std::string_view text) = 0;
};

class PrinterCloser : public Printer {
 public:
  virtual platform::Status Close() = 0;
};

// Discards everything.
class NullLogger : public Printer {
 public:
  bool Enabled() const override { return false; }
  void Write(std::string_view) override {}
};

// A printer over a file descriptor; writes are serialised, write errors
// ignored. What it writes is escaped as terminal::VisibleDump escapes it.
class FdLogger : public PrinterCloser {
 public:
  // `owned`: Close closes the descriptor (never done for standard error).
  FdLogger(int fd, bool owned);
  ~FdLogger() override;
  void Write(std::string_view text) override;
  platform::Status Close() override;

 private:
  std::mutex mu_;
  int fd_;
  bool owned_;
};

// The setting, compared without letter case: "" or "false" a NullLogger,
// "true" standard error, anything else the file at that path (exactly as
// given). `named_by`: who could have written the configuration file that
// names the setting (see NewFileLogger); none where this process's own user
// names it.
std::shared_ptr<Printer> NewLogger(
    std::string_view setting, const std::optional<file_helpers::Writers>& named_by = std::nullopt);

// A printer on standard error.
std::shared_ptr<PrinterCloser> NewStdLogger();

// A printer appending to the file at `path`, found as a configuration file
// is (file_helpers::HeldFile::FindToAppend: no folder made, another user's
// link followed only to what that user owns) and opened without ever
// blocking; a missing file is made with mode 0600 as the owner of its
// folder. A path that reaches standard error (`fallback_fd`: /dev/stderr,
// say) writes to it. A path named in a configuration file is followed with
// the rights of every user who could have written that file (`named_by`):
// as this process where those are only this process's user and the
// superuser; as the one other user where there is one (see
// file_helpers::ActingAs), so that it reaches only what that user may
// write; not at all where there are more, or where this process cannot act
// as that user. When it cannot be opened: a printer on `fallback_fd`, on
// which the translated "An error occurred when creating log file
// '<path>':\n<error>\n\n" is written first.
std::shared_ptr<PrinterCloser> NewFileLogger(
    std::string_view path, int fallback_fd = 2,
    const std::optional<file_helpers::Writers>& named_by = std::nullopt);

// The program-wide trace printer: a NullLogger until SetLogger.
std::shared_ptr<Printer> Logger();
void SetLogger(std::shared_ptr<Printer> printer);

// `text` with every value registered with RegisterSecret (secrets.h) replaced
// by "[PRIVATE DATA HIDDEN]", wherever it stands and whatever stands before
// it (a "%" too), in every form a URL or a form may give it: each of its
// bytes as itself or as a percent escape, the hexadecimal digits in either
// case, a blank and a "+" standing for each other, as a form reads an
// unescaped "+" as a blank ("a/b c" as "a%2Fb+c", "a%2fb%2B%63" or
// "%61/b c"). A value that holds escapes of its own ("p%41ss") stands in
// its forms where none of those escapes is left to read ("p%2541ss",
// "p%%341ss"), and in the forms of what they stand for ("p%41ss", "pAss").
// Nothing else changes: the masking of what the program shows from a
// server's answer (failure texts, the error table). Time linear in the text,
// whatever the values.
std::string MaskSecrets(std::string_view text);

// MaskSecrets, then the patterns of HTTP text: the values of Authorization
// and X-Auth... header lines (any letter case; the rest of the line); form
// and query values of password, token, apikey and passcode (also as the end
// of a longer name, refresh_token), each up to its end: an "&", a blank, a
// quote or the end of a line, and a value in quotes up to its own closing
// quote (" to ", \" within a JSON string to \", ' to '), whatever its first
// byte, which stays, or else the end of the line. A value never takes the
// quotes and separators of the text around it, so that a dump of JSON stays
// JSON: a double quote right after the name ends an empty value only where
// it closes a JSON string that opened before the name (one whose opening
// quote begins a line or follows "{", "[", "," or ":") and JSON goes on
// after it (the line's end, "}", "]", or "," or ":" and a value); no value
// runs past the end of its JSON string, and none splits a backslash's
// escape. Then JSON members whose key (any text without a double quote)
// holds one of these words, not followed by "_" in the key (so token_type
// stays), whatever the value's kind; a member's value begins as a JSON value
// does, so a quoted URL followed by other text is no member. Time linear in
// the text, whatever it holds. The masking of trace dumps and the debug
// lines that quote a failure.
std::string Sanitize(std::string_view text);

inline constexpr std::string_view kPrivateDataPlaceholder = "[PRIVATE DATA HIDDEN]";

}  // namespace corvel::sdk::trace
