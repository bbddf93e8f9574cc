// Trace printers: discarding, standard error, or appending to a file; the program-wide Logger.
#include "sdk/halvex/trace/trace.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/file_helpers/held_file.h"
#include "sdk/halvex/terminal/visible.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::trace {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// A mode as chmod takes it: "0664".
std::string Octal(mode_t mode) {
  std::string text = "0000";
  for (int i = 3; i >= 0; --i, mode >>= 3)
    text[static_cast<size_t>(i)] = static_cast<char>('0' + (mode & 7));
  return text;
}

// Who beside its owner may write what has `mode`, and the chmod argument
// that takes that right away.
std::pair<std::string, std::string> OpenToWrite(mode_t mode) {
  const bool group = mode & S_IWGRP, others = mode & S_IWOTH;
  if (group && others) return {"its group and every other user", "go-w"};
  if (group) return {"its group", "g-w"};
  return {"every other user", "o-w"};
}

// How the configuration file that names the trace is named in messages.
std::string Naming(const file_helpers::Writers& writers) {
  return "the configuration file " + writers.file + " that names it";
}

// The one user, other than this process's and the superuser, whose rights
// a path named by `writers` is followed with; none: this process's own.
// Where more than one user could have chosen the path, the message names
// the file, what lets them, and what takes that right away.
platform::Result<std::optional<uid_t>> FollowedAs(const file_helpers::Writers& writers) {
  constexpr mode_t kOpen = S_IWGRP | S_IWOTH;
  const std::string only_one =
      ", so more than one user may have chosen the path, and this command can act as only one; "
      "to have it followed, ";
  if (writers.anyone) {
    const bool file_open = writers.file_mode & kOpen;
    const mode_t mode = file_open ? writers.file_mode : writers.folder_mode;
    const auto [whom, bits] = OpenToWrite(mode);
    const std::string what = file_open ? writers.file : writers.folder;
    const std::string cause = file_open ? " may be written by " + whom
                                        : " lies in the folder " + writers.folder + ", which " +
                                              whom + " may write to replace it";
    return platform::Error(Naming(writers) + cause + " (mode " + Octal(mode & 07777) + ")" +
                           only_one + "run: chmod " + bits + " " + what);
  }
  std::optional<uid_t> other;
  for (const uid_t user : writers.users) {
    if (user == ::geteuid() || user == 0 || user == other) continue;
    if (other) {
      return platform::Error(Naming(writers) + " belongs to user " +
                             std::to_string(writers.file_owner) + ", and its folder " +
                             writers.folder + " to user " + std::to_string(writers.folder_owner) +
                             ", who may replace it" + only_one +
                             "keep the file in a folder of its owner's");
    }
    other = user;
  }
  return other;
}

// Why the path cannot be followed as `user`, who could have written the
// configuration file that names it.
platform::Error CannotActAs(const file_helpers::Writers& writers, uid_t user,
                            const std::string& cause) {
  const std::string as = "user " + std::to_string(user);
  if (user == writers.file_owner) {
    return platform::Error(Naming(writers) + " belongs to " + as +
                           ", and this command cannot act as that user: " + cause +
                           "; to have it followed, run the command as " + as);
  }
  return platform::Error(Naming(writers) + " lies in the folder " + writers.folder + " of " + as +
                         ", who may replace it, and this command cannot act as that user: " +
                         cause + "; to have it followed, run the command as " + as +
                         ", or keep the file in a folder of your own");
}

// Whether `fd` is open on a regular file. Only such a trace is written under
// its lock: a FIFO or a device (/dev/null, a terminal) is written as
// standard error is, since anyone who may open one (every user, /dev/null)
// may hold its lock.
bool OnRegularFile(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A trace file opened, and whether each text is written under its lock.
struct OpenedTrace {
  int fd;
  bool locks;
};

// The trace file at `path`, found and opened with the rights of whoever
// named it (see NewFileLogger); standard error (`stderr_fd`) where the path
// reaches it. Locked where it is a regular file, but for standard error
// named itself (a link of the process file system: /dev/stderr,
// /proc/self/fd/2), which is written as standard error alone is.
platform::Result<OpenedTrace> OpenTrace(const std::string& path,
                                        const std::optional<file_helpers::Writers>& named_by,
                                        int stderr_fd) {
  std::optional<file_helpers::ActingAs> acting;
  if (named_by) {
    platform::Result<std::optional<uid_t>> user = FollowedAs(*named_by);
    if (!user.ok()) return user.error();
    if (*user) {
      acting.emplace(**user);
      if (!acting->taken()) return CannotActAs(*named_by, **user, acting->Cause());
    }
  }
  platform::Result<file_helpers::HeldFile> file = file_helpers::HeldFile::FindToAppend(path);
  if (!file.ok()) return file.error();
  if (file->Is(stderr_fd)) {
    return OpenedTrace{stderr_fd, !file->ThroughProcessLink() && OnRegularFile(stderr_fd)};
  }
  // Traces can hold account data: the owner alone reads a new one.
  platform::Result<file_helpers::UniqueFd> fd = file->OpenToAppend(0600);
  if (!fd.ok()) return fd.error();
  const bool locks = OnRegularFile(fd->get());
  return OpenedTrace{fd->Release(), locks};
}

struct LoggerSlot {
  std::mutex mu;
  std::shared_ptr<Printer> printer = std::make_shared<NullLogger>();
};

LoggerSlot& Slot() {
  static LoggerSlot* slot = new LoggerSlot;
  return *slot;
}

}  // namespace

FdLogger::FdLogger(int fd, bool owned, bool locks, std::chrono::milliseconds lock_wait)
    : fd_(fd), owned_(owned), lock_wait_(lock_wait), locking_(locks) {}

FdLogger::~FdLogger() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void FdLogger::Locked(const std::function<void()>& write) {
  const bool locked = locking_ && file_helpers::LockWithin(fd_, lock_wait_) == 0;
  locking_ = locked;
  write();
  if (locked) (void)::flock(fd_, LOCK_UN);
}

void FdLogger::Write(std::string_view text) {
  // A trace quotes what servers sent; read on a terminal, it must not drive it.
  std::string line = terminal::VisibleDump(text);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::lock_guard lock(mu_);
  if (fd_ < 0) return;
  Locked([&] { (void)file_helpers::WriteAll(fd_, line); });  // write errors are ignored
}

void FdLogger::WriteInPieces(const std::function<void(const PieceWriter&)>& make) {
  std::lock_guard lock(mu_);
  if (fd_ < 0) return;
  Locked([&] {
    bool ok = true;
    char last = '\0';
    make([&](std::string_view piece) {
      if (!ok || piece.empty()) return;
      ok = file_helpers::WriteAll(fd_, terminal::VisibleDump(piece)).ok();
      last = piece.back();
    });
    if (ok && last != '\n') (void)file_helpers::WriteAll(fd_, "\n");
  });
}

platform::Status FdLogger::Close() {
  std::lock_guard lock(mu_);
  if (!owned_ || fd_ < 0) return {};
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return platform::Error("close: " + file_helpers::ErrnoText(errno));
  return {};
}

std::shared_ptr<Printer> NewLogger(std::string_view setting,
                                   const std::optional<file_helpers::Writers>& named_by) {
  std::string lowered = Lower(setting);
  if (lowered.empty() || lowered == "false") return std::make_shared<NullLogger>();
  if (lowered == "true") return NewStdLogger();
  return NewFileLogger(setting, STDERR_FILENO, named_by);
}

std::shared_ptr<PrinterCloser> NewStdLogger() {
  // Standard error is never closed: a later open could take its number and
  // receive the trace.
  return std::make_shared<FdLogger>(STDERR_FILENO, false, false);
}

std::shared_ptr<PrinterCloser> NewFileLogger(std::string_view path, int fallback_fd,
                                             const std::optional<file_helpers::Writers>& named_by) {
  std::string p(path);
  platform::Result<OpenedTrace> trace = OpenTrace(p, named_by, fallback_fd);
  if (trace.ok()) {
    return std::make_shared<FdLogger>(trace->fd, trace->fd != fallback_fd, trace->locks);
  }
  auto fallback = std::make_shared<FdLogger>(fallback_fd, false, false);
  fallback->Write(i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                          {{"Path", p}, {"Error", trace.error().message}}));
  return fallback;
}

std::shared_ptr<Printer> Logger() {
  std::lock_guard lock(Slot().mu);
  return Slot().printer;
}

void SetLogger(std::shared_ptr<Printer> printer) {
  std::lock_guard lock(Slot().mu);
  Slot().printer = printer ? std::move(printer) : std::make_shared<NullLogger>();
}

}  // namespace corvel::sdk::trace
