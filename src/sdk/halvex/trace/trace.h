// The program-wide trace printer: off, standard error, or a file.
#pragma once

#include <chrono>
#include <functional>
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

  // Writes a text made in pieces (a dump masked as SanitizeTo writes it):
  // `make` gives each piece, in order, to the writer it is called with. As
  // Write, a line feed is added unless the text ends with one. Here the
  // pieces are gathered and written in one Write; a printer on a file writes
  // each as it comes, so that the text is never held whole.
  using PieceWriter = std::function<void(std::string_view)>;
  virtual void WriteInPieces(const std::function<void(const PieceWriter&)>& make) {
    if (!Enabled()) return;
    std::string text;
    make([&](std::string_view piece) { text.append(piece); });
    Write(text);
  }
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
// A printer that `locks` writes each text (a call of Write or WriteInPieces)
// with the file's lock (flock) held, which every such printer on the file
// takes, so that no write of another process tracing to the same file comes
// between its pieces. The lock is waited for `lock_wait` at most: where
// another holder keeps it longer (a stopped command) or the file has no such
// lock (or refuses it), the text is written without it, and so is every
// later one. A trace file that is a regular file locks, also where it is
// standard error too, named by a path of its own (`HALVEX_TRACE=log cmd
// 2>>log`), since other commands may trace to it. Standard error alone does
// not, whether the trace setting is "true" or names standard error itself
// (/dev/stderr, /proc/self/fd/2, a link to one of them): the commands of one
// pipeline share its open file, so that its lock would keep none of them
// apart, and whoever holds a lock on the file it leads to (a wrapper, `flock
// log cmd 2>>log`, or any user who may read the file) would hold up every
// command. Nor does a file that is not a regular file (a FIFO, /dev/null, a
// terminal), which anyone who may open it may lock.
class FdLogger : public PrinterCloser {
 public:
  // Longer than a holder keeps the lock for the dump of a large answer,
  // which it masks while it holds the lock.
  static constexpr std::chrono::milliseconds kLockWait{10000};

  // `owned`: Close closes the descriptor (never done for standard error).
  // `locks`: each text is written with the file's lock held, as above.
  FdLogger(int fd, bool owned, bool locks, std::chrono::milliseconds lock_wait = kLockWait);
  ~FdLogger() override;
  void Write(std::string_view text) override;
  // Each piece escaped and written as it comes, the locks held throughout.
  void WriteInPieces(const std::function<void(const PieceWriter&)>& make) override;
  platform::Status Close() override;

 private:
  // Runs `write` with the file's lock held where it is taken; mu_ is held.
  void Locked(const std::function<void()>& write);

  std::mutex mu_;
  int fd_;
  bool owned_;
  std::chrono::milliseconds lock_wait_;
  bool locking_;  // whether texts are written under the file's lock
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
// folder. A regular file is written under its lock (see FdLogger), also
// where it is standard error (`fallback_fd`) too, named by a path of its
// own (`log`, standard error appended to it), which writes to standard
// error. A path that leads to standard error's file through a link of the
// process file system (/dev/stderr, /dev/fd/2, /proc/self/fd/2) writes to
// standard error without the lock, as standard error alone is written, and
// a file that is not a regular file is written without it too. A path
// named in a configuration file is followed with the rights of every user
// who could have written that file (`named_by`): as this process where
// those are only this process's user and the superuser; as the one other
// user where there is one (see file_helpers::ActingAs), so that it reaches
// only what that user may write; not at all where there are more, or where
// this process cannot act as that user. When it cannot be opened: a
// printer on `fallback_fd`, unlocked as standard error alone, on which the
// translated "An error occurred when creating log file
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

// The masking of trace dumps and of the debug lines that quote a failure.
// A dump (a text whose first line is an HTTP request or status line) is
// masked in two parts: its header block, up to and with the empty line that
// ends it, as text; then its body, as JSON where the project's JSON reader
// reads it whole, else as text. Any other text is masked as JSON where it
// is JSON, else as text.
//
// A text: every value registered (as MaskSecrets); the values of
// Authorization and X-Auth... header lines (any letter case; the rest of
// the line, a carriage return included); form and query values of password,
// token, apikey and passcode (any letter case, also as the end of a longer
// name, refresh_token, each \uXXXX in the name read as its character), each
// up to its end: an "&", a blank, a quote or the end of a line; a value in
// single quotes up to its own closing quote, and one in double quotes up to
// the next quote escaped as many times as its opening one, whatever follows
// it, its quotes kept, or else to the end of its line; one that begins with
// an even run of backslashes (escaped backslashes) and a quote, the run and
// the quoted text through its closing quote, whole; and JSON members
// written in the text whose key (any text without a double quote, each
// \uXXXX in it read as its character) holds one of these words, not
// followed by "_" in the key (so token_type stays), or a form value of
// one: the value, whatever its kind, becomes the placeholder in quotes
// ("key":"[PRIVATE DATA HIDDEN]", the blanks around the ":" dropped, the
// quotes escaped as the key's opening one is); a member's value begins as
// a JSON value does, so a quoted URL followed by other text is no member.
// A quote after an odd run of backslashes is a quote too, escaped as many
// times as the run's length has trailing one bits: once by \", twice by
// \\\" (\" escaped again), once by \\\\\" (an escaped backslash, then \");
// so JSON escaped into prose or into a text that is no JSON (\"key\":
// \"value\") reads as JSON.
//
// JSON: each string, key or value, decoded, is masked as a text, but that a
// quoted value in it runs to its closing quote or to the string's end
// whatever lines it spans, or as JSON where it is JSON itself, and so on
// at every depth of JSON in strings, each string of that JSON decoded in
// its turn (down to the 8th level of strings, the body's own the first,
// where the strings decoded on the way down to one, its own among them, fit
// in the body's size, or 1 MiB; beyond, a string is masked as a text as it
// stands in the JSON that holds it); each is written back escaped in
// place: every byte but those of the masked parts stays, and a masked part
// of the decoded text takes the whole escapes it touches, so that the dump
// stays JSON. A number that holds a registered value becomes the
// placeholder in quotes. A member whose key names a secret as above:
// "key":"[PRIVATE DATA HIDDEN]", whatever the value.
//
// Values that overlap or touch become one placeholder. Time linear in the
// text, whatever it holds; containers are followed without recursion, and
// JSON in strings a few calls a level, 8 levels at most; the strings
// decoded below the first level are held no longer than they are masked.
std::string Sanitize(std::string_view text);

// Sanitize, written to `write` in pieces of about 64 KiB, each cut where
// terminal::VisibleDump may escape the pieces apart (never within a UTF-8
// sequence, between a carriage return and its line feed, or within an
// escape sequence); a text of less than that in one call. The masked text is
// never held whole: beside the text, the masking holds a bit a byte, and
// for a JSON body the decoded text of its strings and the copies of strings
// decoded within them held at once, each at most the body's size: about
// twice the body in all.
void SanitizeTo(std::string_view text, const std::function<void(std::string_view)>& write);

// SanitizeTo of a dump given in parts, so that a large body need not be
// copied into one text: `head` the request or status line and the header
// lines with the empty line after them, `body`, and `tail` after it (masked
// as text).
void SanitizeDumpTo(std::string_view head, std::string_view body, std::string_view tail,
                    const std::function<void(std::string_view)>& write);

inline constexpr std::string_view kPrivateDataPlaceholder = "[PRIVATE DATA HIDDEN]";

}  // namespace corvel::sdk::trace
