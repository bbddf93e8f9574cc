// Trace printers: discarding, standard error, or appending to a file; the program-wide Logger.
#include "sdk/halvex/trace/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sdk/common/file_helpers/file_helpers.h"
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

// The text of an errno value in the lower-case form of the host's messages.
std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
      !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// Makes the trace file at `path`, 0600 (traces can hold account data), as
// the owner of the folder it goes in: the superuser's trace in a user's
// folder is that user's from the start. Gives the open file, or -1 and the
// cause in `err`.
int CreateTraceFile(const std::string& path, int& err) {
  const size_t slash = path.rfind('/');
  const std::string folder_path =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  file_helpers::UniqueFd folder(::open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) {
    err = errno;
    return -1;
  }
  int fd = -1;
  err = 0;
  platform::Result<uid_t> maker = file_helpers::AsFolderOwner(folder.get(), [&] {
    fd = ::openat(folder.get(), name.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    err = errno;
  });
  if (!maker.ok()) {
    if (fd >= 0) ::close(fd);
    err = EPERM;
    return -1;
  }
  return fd;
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

FdLogger::FdLogger(int fd, bool owned) : fd_(fd), owned_(owned) {}

FdLogger::~FdLogger() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

void FdLogger::Write(std::string_view text) {
  // A trace quotes what servers sent; read on a terminal, it must not drive it.
  std::string line = terminal::VisibleDump(text);
  if (line.empty() || line.back() != '\n') line += '\n';
  std::lock_guard lock(mu_);
  if (fd_ < 0) return;
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // write errors are ignored
    p += n;
    left -= static_cast<size_t>(n);
  }
}

platform::Status FdLogger::Close() {
  std::lock_guard lock(mu_);
  if (!owned_ || fd_ < 0) return {};
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return platform::Error("close: " + ErrnoText(errno));
  return {};
}

std::shared_ptr<Printer> NewLogger(std::string_view setting) {
  std::string lowered = Lower(setting);
  if (lowered.empty() || lowered == "false") return std::make_shared<NullLogger>();
  if (lowered == "true") return NewStdLogger();
  return NewFileLogger(setting);
}

std::shared_ptr<PrinterCloser> NewStdLogger() {
  // Standard error is never closed: a later open could take its number and
  // receive the trace.
  return std::make_shared<FdLogger>(STDERR_FILENO, false);
}

std::shared_ptr<PrinterCloser> NewFileLogger(std::string_view path, int fallback_fd) {
  std::string p(path);
  int fd = ::open(p.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  int err = errno;
  if (fd < 0 && err == ENOENT) fd = CreateTraceFile(p, err);
  if (fd >= 0) return std::make_shared<FdLogger>(fd, true);
  std::string error = "open " + p + ": " + ErrnoText(err);
  auto fallback = std::make_shared<FdLogger>(fallback_fd, false);
  fallback->Write(i18n::T("An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                          {{"Path", p}, {"Error", error}}));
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
