// File-system steps of the configuration stores.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

namespace corvel::sdk::file_helpers {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;
using platform::Status;

namespace {

Error SystemError(const std::string& what, const std::string& path, int err) {
  int kind = 0;
  if (err == ENOENT) kind = kNotFound;
  if (err == EACCES || err == EPERM) kind = kPermissionDenied;
  return Error(what + " " + path + ": " + std::strerror(err), kind);
}

// The file a write to `path` should replace: the target of a symbolic link,
// so that the link itself survives the rename.
std::string ResolveLink(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
  fs::path target = fs::read_symlink(path, ec);
  if (ec) return path;
  if (target.is_relative()) target = fs::path(path).parent_path() / target;
  return target.lexically_normal().string();
}

class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

Result<std::string> ReadFile(const std::string& path, std::size_t limit) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open", path, errno);
  FdCloser closer(fd);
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
    if (bounded && bytes.size() > limit) {
      return Error("the file " + path + " holds more than " + std::to_string(limit) + " bytes",
                   kTooLarge);
    }
  }
  return bytes;
}

Status MakeDirs(const std::string& path, mode_t mode) {
  if (path.empty()) return {};
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return Error("cannot create folder " + path + ": a file of that name exists");
  }
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty() && parent != fs::path(path)) {
    Status s = MakeDirs(parent.string(), mode);
    if (!s.ok()) return s;
  }
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
    return SystemError("cannot create folder", path, errno);
  }
  return {};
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

// A temporary file of WriteFileAtomic, made and locked. The lock is held until
// the file has been renamed into place, so that another save can tell a
// file in use from one that a killed process left behind.
struct LockedTemp {
  int fd = -1;
  std::string name;
};

Result<LockedTemp> MakeLockedTemp(const std::string& pattern, const std::string& target) {
  for (int attempt = 0;; ++attempt) {
    LockedTemp temp{-1, pattern};
    temp.fd = ::mkostemp(temp.name.data(), O_CLOEXEC);
    if (temp.fd < 0) return SystemError("cannot write", target, errno);
    // Without locks (some network file systems) the file is still written;
    // leftovers are then never taken for someone else's.
    if (::flock(temp.fd, LOCK_EX) != 0) return temp;
    // Another save may have taken the fresh file for a leftover and removed
    // it before the lock was ours: make a new one.
    struct stat st;
    if (::fstat(temp.fd, &st) == 0 && st.st_nlink == 0 && attempt < 3) {
      ::close(temp.fd);
      continue;
    }
    return temp;
  }
}

// Removes the temporary files of earlier saves of `file_name` in `folder`
// that no live process holds: those a killed or failed save left behind.
void RemoveLeftovers(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    const std::string path = it->path().string();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    FdCloser closer(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // in use, or no locks here
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      ::unlink(path.c_str());
    }
  }
}

}  // namespace

Status WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t new_mode,
                       const WriteStep& write) {
  const std::string target = ResolveLink(path);
  mode_t mode = new_mode;
  struct stat st;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed) mode = st.st_mode & 07777;

  fs::path folder = fs::path(target).parent_path();
  const std::string prefix = "." + fs::path(target).filename().string() + ".tmp-";
  auto made = MakeLockedTemp((folder / (prefix + "XXXXXX")).string(), target);
  if (!made.ok()) return made.error();
  const std::string temp_name = made->name;
  FdCloser closer(made->fd);
  const int fd = made->fd;

  auto fail = [&](Error error) -> Status {
    ::unlink(temp_name.c_str());
    return Error("cannot write " + target + ": " + error.message, error.kind);
  };
  // Keep the owner too where we may (a superuser saving a user's file).
  if (existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    (void)!::fchown(fd, st.st_uid, st.st_gid);
  }
  if (::fchmod(fd, mode) != 0) return fail(Error(std::strerror(errno)));
  Status written = write(fd, bytes);
  if (!written.ok()) return fail(written.error());
  if (::fsync(fd) != 0) return fail(Error(std::string("flush failed: ") + std::strerror(errno)));
  // Renamed while still open and locked; closed (and unlocked) after.
  if (::rename(temp_name.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp_name.c_str());
    return SystemError("cannot replace", target, err);
  }
  ::close(closer.Release());
  // Make the rename itself durable; a failure here loses nothing already written.
  int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    (void)::fsync(dir_fd);
    ::close(dir_fd);
  }
  RemoveLeftovers(folder, prefix);
  return {};
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// Closing the lock file lets go of the lock.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string LockFilePath(const std::string& path) { return ResolveLink(path) + ".lock"; }

namespace {

std::string Span(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 != 0) return std::to_string(wait.count()) + " ms";
  const long long seconds = wait.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

Result<FileLock> LockFor(const std::string& path, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const std::string target = ResolveLink(path);
  const std::string lock_path = target + ".lock";
  // The lock file is never removed: a process waiting on a removed one
  // would lock a file nobody else finds.
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && (errno == EACCES || errno == EPERM)) {
    // flock needs no write access (except where it is emulated by record
    // locks, as on NFS, hence the read-write try first).
    fd = ::open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A lock file this process may not open (another user's, 0600) must
    // not cost the renewal: it goes on unlocked, as where flock is missing.
    if (fd < 0) return FileLock();
  }
  if (fd < 0) {
    const int err = errno;
    return Error("cannot open the lock file " + lock_path + ": " + std::strerror(err), kLockFailed);
  }
  FileLock lock(fd);
  // The lock file belongs to whom the file belongs, as the saves keep it: a
  // superuser's command on a user's home must not leave a lock file that the
  // user cannot open. Where this process may not give it away, it stays.
  // Only a file of this process's own with no other name is given away: a
  // hard link that the user made to some file of the superuser's is not.
  struct stat guarded, held;
  if (::stat(target.c_str(), &guarded) == 0 && ::fstat(fd, &held) == 0 &&
      S_ISREG(held.st_mode) && held.st_nlink == 1 && held.st_uid == ::geteuid() &&
      (held.st_uid != guarded.st_uid || held.st_gid != guarded.st_gid)) {
    (void)!::fchown(fd, guarded.st_uid, guarded.st_gid);
  }
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) return FileLock();
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return Error(lock_path + " stayed locked by another process for " + Span(wait), kLockFailed);
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace corvel::sdk::file_helpers
