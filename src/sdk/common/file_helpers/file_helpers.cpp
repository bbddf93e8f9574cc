// File-system steps of the configuration stores.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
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

Result<uid_t> AsFolderOwner(int folder, const std::function<void()>& make) {
  struct stat st;
  const uid_t own = ::geteuid();
  if (::fstat(folder, &st) != 0 || st.st_uid == own) {
    make();
    return own;
  }
  // Each call gives the identity it replaced; an id the kernel refuses
  // (-1) changes nothing, so it reads the identity in force. Only this
  // thread's identity changes.
  constexpr auto kRead = static_cast<uid_t>(-1);
  const auto old_gid = static_cast<gid_t>(::setfsgid(st.st_gid));
  const auto old_uid = static_cast<uid_t>(::setfsuid(st.st_uid));
  const bool taken = static_cast<uid_t>(::setfsuid(kRead)) == st.st_uid &&
                     static_cast<gid_t>(::setfsgid(static_cast<gid_t>(kRead))) == st.st_gid;
  if (taken) make();
  ::setfsuid(old_uid);
  ::setfsgid(old_gid);
  if (static_cast<uid_t>(::setfsuid(kRead)) != old_uid ||
      static_cast<gid_t>(::setfsgid(static_cast<gid_t>(kRead))) != old_gid) {
    return Error("cannot take back this process's own file-system identity");
  }
  if (taken) return st.st_uid;
  make();
  return own;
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
