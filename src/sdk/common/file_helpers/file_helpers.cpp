// File-system steps of the configuration stores.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

Error SystemError(const std::string& what, const std::string& path, int err) {
  int kind = 0;
  if (err == ENOENT) kind = kNotFound;
  if (err == EACCES || err == EPERM) kind = kPermissionDenied;
  return Error(what + " " + path + ": " + std::strerror(err), kind);
}

std::string ErrnoText(int err) {
  std::string text = std::strerror(err);
  // "Permission denied" is lowered, an initialism ("I/O error") kept.
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

Result<std::string> ReadFile(const std::string& path, std::size_t limit) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return SystemError("cannot open", path, errno);
  return ReadOpenFile(fd.get(), path, limit);
}

Error TooLarge(const std::string& path, std::size_t limit) {
  return Error("the file " + path + " holds more than " + std::to_string(limit) + " bytes",
               kTooLarge);
}

Result<std::string> ReadOpenFile(int fd, const std::string& path, std::size_t limit) {
  const bool bounded = limit != std::numeric_limits<std::size_t>::max();
  std::string bytes;
  char buf[65536];
  for (;;) {
    // One byte past the bound tells a file of exactly `limit` bytes from a longer one.
    std::size_t want = sizeof buf;
    if (bounded) want = std::min(want, limit + 1 - bytes.size());
    ssize_t n = ::read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError("cannot read", path, errno);
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bounded && bytes.size() > limit) return TooLarge(path, limit);
  }
  return bytes;
}

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error(std::string("write failed: ") + std::strerror(errno));
    if (n == 0) return Error("write failed: no progress");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

namespace {

constexpr auto kReadId = static_cast<uid_t>(-1);

// This thread's supplementary groups. The system call itself, not the C
// library's setgroups, which sets them in every thread of the process.
int SetThreadGroups(const std::vector<gid_t>& groups) {
#ifdef SYS_setgroups32
  return static_cast<int>(::syscall(SYS_setgroups32, groups.size(), groups.data()));
#else
  return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
#endif
}

std::vector<gid_t> ThreadGroups() {
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<size_t>(std::max(n, 0)));
  const int read = groups.empty() ? 0 : ::getgroups(n, groups.data());
  groups.resize(static_cast<size_t>(std::max(read, 0)));
  return groups;
}

gid_t FileSystemGroup() { return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(kReadId))); }

}  // namespace

uid_t FileSystemUser() { return static_cast<uid_t>(::setfsuid(kReadId)); }

// Each setfs* call gives the identity it replaced; an id the kernel refuses
// (-1) changes nothing, so it reads the identity in force.
ActingAs::ActingAs(FileOwner user)
    : uid_(FileSystemUser()), gid_(FileSystemGroup()), groups_(ThreadGroups()) {
  // Only a process that may set its groups may take another identity; one
  // that may not has changed nothing.
  if (SetThreadGroups({}) != 0) return;
  ::setfsgid(user.gid);
  ::setfsuid(user.uid);
  held_ = true;
  taken_ = FileSystemUser() == user.uid && FileSystemGroup() == user.gid;
  if (!taken_) GiveBackOrEnd();
}

ActingAs::~ActingAs() { GiveBackOrEnd(); }

void ActingAs::GiveBackOrEnd() {
  if (GiveBack().ok()) return;
  static constexpr char kStuck[] = "cannot take back this process's own file-system identity\n";
  (void)!::write(STDERR_FILENO, kStuck, sizeof kStuck - 1);
  ::_exit(2);
}

Status ActingAs::GiveBack() {
  if (!std::exchange(held_, false)) return {};
  ::setfsuid(uid_);
  ::setfsgid(gid_);
  const bool groups_back = SetThreadGroups(groups_) == 0 && ThreadGroups() == groups_;
  if (!groups_back || FileSystemUser() != uid_ || FileSystemGroup() != gid_) {
    return Error("cannot take back this process's own file-system identity");
  }
  return {};
}

Result<uid_t> AsFolderOwner(int folder, const std::function<void()>& make) {
  struct stat st;
  const uid_t self = FileSystemUser();
  // Acting as another user already, the step stays that user's.
  if (self != ::geteuid() || ::fstat(folder, &st) != 0 || st.st_uid == self) {
    make();
    return self;
  }
  ActingAs owner({st.st_uid, st.st_gid});
  make();
  if (!owner.taken()) return self;
  if (Status back = owner.GiveBack(); !back.ok()) return back.error();
  return st.st_uid;
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::Release() { return std::exchange(fd_, -1); }

}  // namespace corvel::sdk::file_helpers
