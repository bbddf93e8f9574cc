// File-system steps of the configuration stores.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

Result<std::string> ReadFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open", path, errno);
  FdCloser closer(fd);
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemError("cannot read", path, errno);
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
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

Status WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t new_mode,
                       const WriteStep& write) {
  const std::string target = ResolveLink(path);
  mode_t mode = new_mode;
  struct stat st;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed) mode = st.st_mode & 07777;

  fs::path folder = fs::path(target).parent_path();
  std::string temp_name =
      (folder / ("." + fs::path(target).filename().string() + ".tmp-XXXXXX")).string();
  int fd = ::mkostemp(temp_name.data(), O_CLOEXEC);
  if (fd < 0) return SystemError("cannot write", target, errno);
  FdCloser closer(fd);

  auto fail = [&](Error error) -> Status {
    ::close(closer.Release());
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
  if (::close(closer.Release()) != 0) {
    int err = errno;
    ::unlink(temp_name.c_str());
    return SystemError("cannot write", target, err);
  }
  if (::rename(temp_name.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp_name.c_str());
    return SystemError("cannot replace", target, err);
  }
  // Make the rename itself durable; a failure here loses nothing already written.
  int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    (void)::fsync(dir_fd);
    ::close(dir_fd);
  }
  return {};
}

}  // namespace corvel::sdk::file_helpers
