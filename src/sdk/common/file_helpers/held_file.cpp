// Finding a file through the links on its way, and reading, locking and
// replacing it through its folder held open.
#include "sdk/common/file_helpers/held_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// The kernel's own bound on the links met in resolving one path.
constexpr int kMaxLinks = 40;

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  return joined += name;
}

// The path of the folder above a folder reached by its real path ("" is the
// working folder).
std::string ParentPath(const std::string& path) {
  if (path == "/") return path;
  if (path.empty() || path == ".." || path.ends_with("/..")) return JoinPath(path, "..");
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder reached, held open without access (O_PATH), and its path.
struct Place {
  UniqueFd fd;
  std::string path;
};

// Opens the folder `name` in `at`; a link there is not followed.
Result<Place> OpenPlace(int at, const char* name, std::string path) {
  const int fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open the folder", path, errno);
  return Place{UniqueFd(fd), std::move(path)};
}

// A path split before its last part: "a/b/c" -> {"a/b/", "c"}.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool NamesAFile(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

// Resolves paths as the kernel does, part by part, deciding at each symbolic
// link whether this process may follow it to write.
class Walker {
 public:
  explicit Walker(mode_t folder_mode) : folder_mode_(folder_mode) {}

  // The folder that `text` names, read from the folder `from` (a link's text
  // is read from the folder that holds the link). Missing folders are made
  // where `may_create`.
  Result<Place> Folder(const Place& from, std::string_view text, bool may_create) {
    Result<Place> at = text.starts_with('/') ? OpenPlace(AT_FDCWD, "/", "/")
                                             : OpenPlace(from.fd.get(), ".", from.path);
    while (at.ok() && !text.empty()) {
      const size_t slash = text.find('/');
      const std::string part(text.substr(0, slash));
      text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        at = OpenPlace(at->fd.get(), "..", ParentPath(at->path));
      } else {
        at = Step(*at, part, may_create);
      }
    }
    return at;
  }

  // The text of the link `name` in `at`, counted against the kernel's bound.
  Result<std::string> ReadLink(const Place& at, const std::string& name, const std::string& path) {
    if (++links_ > kMaxLinks) return SystemError("cannot follow", path, ELOOP);
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(at.fd.get(), name.c_str(), text.data(), text.size());
    if (n < 0) return SystemError("cannot read the link", path, errno);
    if (static_cast<size_t>(n) == text.size()) {
      return SystemError("cannot read the link", path, ENAMETOOLONG);
    }
    text.resize(static_cast<size_t>(n));
    return text;
  }

  // A link of another user decides where a write of this process lands: it
  // is followed only when its owner owns what it points to, or is the
  // superuser. `target_owner` is empty for a target that does not exist,
  // which only the link's own user follows to create.
  Status Trust(const std::string& link, uid_t link_owner, std::optional<uid_t> target_owner,
               const std::string& target) const {
    if (link_owner == euid_) return {};
    if (!target_owner) {
      return Error("the symbolic link " + link + " is not followed: it belongs to user " +
                   std::to_string(link_owner) + " and " + target +
                   ", which it points to, does not exist; only that user's commands create it");
    }
    if (link_owner == 0 || link_owner == *target_owner) return {};
    return Error("the symbolic link " + link + " is not followed: it belongs to user " +
                 std::to_string(link_owner) + ", but " + target +
                 ", which it points to, belongs to user " + std::to_string(*target_owner));
  }

 private:
  // The folder `name` in `at`, following it when it is a link.
  Result<Place> Step(const Place& at, const std::string& name, bool may_create) {
    const std::string path = JoinPath(at.path, name);
    struct stat st;
    if (::fstatat(at.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      if (err != ENOENT || !may_create) return SystemError("cannot open the folder", path, err);
      if (::mkdirat(at.fd.get(), name.c_str(), folder_mode_) != 0 && errno != EEXIST) {
        return SystemError("cannot create the folder", path, errno);
      }
      return OpenPlace(at.fd.get(), name.c_str(), path);
    }
    if (!S_ISLNK(st.st_mode)) return OpenPlace(at.fd.get(), name.c_str(), path);
    Result<std::string> text = ReadLink(at, name, path);
    if (!text.ok()) return text.error();
    // Nothing is made along a link's text: the kernel makes no folder either.
    Result<Place> target = Folder(at, *text, false);
    if (!target.ok()) return target;
    struct stat reached;
    if (::fstat(target->fd.get(), &reached) != 0) {
      return SystemError("cannot open the folder", target->path, errno);
    }
    if (Status trusted = Trust(path, st.st_uid, reached.st_uid, target->path); !trusted.ok()) {
      return trusted.error();
    }
    return target;
  }

  const uid_t euid_ = ::geteuid();
  const mode_t folder_mode_;
  int links_ = 0;
};

// The span of a wait, as people say it.
std::string Span(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 != 0) return std::to_string(wait.count()) + " ms";
  const long long seconds = wait.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// A temporary file of Replace, made and locked. The lock is held until the
// file has been renamed into place, so that another save can tell a file in
// use from one that a killed process left behind.
struct LockedTemp {
  UniqueFd fd;
  std::string name;
  int error = 0;  // errno of the failure to make one
};

constexpr size_t kTempSuffix = 6;

LockedTemp MakeLockedTemp(int folder, const std::string& prefix) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    LockedTemp temp{UniqueFd(), prefix, 0};
    for (size_t i = 0; i < kTempSuffix; ++i) temp.name += kLetters[pick(random)];
    temp.fd = UniqueFd(::openat(folder, temp.name.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (temp.fd.get() < 0) {
      if (errno == EEXIST) continue;
      temp.error = errno;
      return temp;
    }
    // Without locks (some network file systems) the file is still written;
    // leftovers are then never taken for someone else's.
    if (::flock(temp.fd.get(), LOCK_EX) != 0) return temp;
    // Another save may have taken the fresh file for a leftover and removed
    // it before the lock was ours: make a new one.
    struct stat st;
    if (::fstat(temp.fd.get(), &st) == 0 && st.st_nlink == 0) continue;
    return temp;
  }
  return LockedTemp{UniqueFd(), "", EEXIST};
}

// Removes the temporary files named `prefix` and a suffix in `folder` that no
// live process holds: those a killed or failed save left behind.
void RemoveLeftovers(int folder, const std::string& prefix) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempSuffix || !name.starts_with(prefix)) continue;
    UniqueFd fd(::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use, or no locks here
    struct stat held, named;
    if (::fstat(fd.get(), &held) == 0 &&
        ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode) && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      ::unlinkat(folder, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

}  // namespace

HeldFile::HeldFile(UniqueFd folder_fd, std::string folder, std::string name)
    : folder_fd_(std::move(folder_fd)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      path_(JoinPath(folder_, name_)) {}

Result<HeldFile> HeldFile::Find(const std::string& path, mode_t folder_mode) {
  auto [folder_text, name_text] = SplitLast(path);
  if (!NamesAFile(name_text)) return Error(path + " names a folder, not a file");
  Walker walker(folder_mode);
  Result<Place> start = OpenPlace(AT_FDCWD, ".", "");
  if (!start.ok()) return start.error();
  Result<Place> folder = walker.Folder(*start, folder_text, true);
  std::string name(name_text);
  // The links met on the way from `path` to the file, each judged by what
  // is found at the end.
  struct Link {
    std::string path;
    uid_t owner;
  };
  std::vector<Link> links;
  std::optional<uid_t> owner;  // of the file found; none when it is missing
  for (;;) {
    if (!folder.ok()) return folder.error();
    const std::string at = JoinPath(folder->path, name);
    struct stat st;
    if (::fstatat(folder->fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int err = errno;
      if (err != ENOENT) return SystemError("cannot open", at, err);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) return Error(at + " is a folder, not a file");
      if (!S_ISREG(st.st_mode)) return Error(at + " is not a regular file");
      owner = st.st_uid;
      break;
    }
    Result<std::string> text = walker.ReadLink(*folder, name, at);
    if (!text.ok()) return text.error();
    links.push_back({at, st.st_uid});
    auto [text_folder, text_name] = SplitLast(*text);
    if (!NamesAFile(text_name)) return Error(at + " points to a folder, not a file");
    name = std::string(text_name);
    folder = walker.Folder(*folder, text_folder, false);
  }
  const std::string found = JoinPath(folder->path, name);
  for (const Link& link : links) {
    if (Status trusted = walker.Trust(link.path, link.owner, owner, found); !trusted.ok()) {
      return trusted.error();
    }
  }
  return HeldFile(std::move(folder->fd), std::move(folder->path), std::move(name));
}

Result<std::string> HeldFile::Read(std::size_t limit) const {
  // Non-blocking, so that a pipe swapped in is refused instead of waited on.
  UniqueFd fd(
      ::openat(folder_fd_.get(), name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return SystemError("cannot open", path_, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return SystemError("cannot read", path_, errno);
  if (!S_ISREG(st.st_mode)) return Error(path_ + " is not a regular file");
  return ReadOpenFile(fd.get(), path_, limit);
}

Status HeldFile::Replace(std::string_view bytes, mode_t new_mode, const WriteStep& write) const {
  const int folder = folder_fd_.get();
  mode_t mode = new_mode;
  struct stat st;
  const bool existed =
      ::fstatat(folder, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  if (existed) mode = st.st_mode & 07777;

  const std::string prefix = "." + name_ + ".tmp-";
  LockedTemp temp = MakeLockedTemp(folder, prefix);
  if (temp.error != 0) return SystemError("cannot write", path_, temp.error);
  const int fd = temp.fd.get();
  auto fail = [&](const Error& error) -> Status {
    ::unlinkat(folder, temp.name.c_str(), 0);
    return Error("cannot write " + path_ + ": " + error.message, error.kind);
  };
  // Keep the owner too where we may (a superuser saving a user's file): the
  // file given away is the one this save has just made.
  if (existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    (void)!::fchown(fd, st.st_uid, st.st_gid);
  }
  if (::fchmod(fd, mode) != 0) return fail(Error(std::strerror(errno)));
  Status written = write(fd, bytes);
  if (!written.ok()) return fail(written.error());
  if (::fsync(fd) != 0) return fail(Error(std::string("flush failed: ") + std::strerror(errno)));
  // Renamed while still open and locked; closed (and unlocked) after.
  if (::renameat(folder, temp.name.c_str(), folder, name_.c_str()) != 0) {
    const int err = errno;
    ::unlinkat(folder, temp.name.c_str(), 0);
    return SystemError("cannot replace", path_, err);
  }
  temp.fd = UniqueFd();
  // Make the rename itself durable; a failure here loses nothing already written.
  UniqueFd synced(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (synced.get() >= 0) (void)::fsync(synced.get());
  RemoveLeftovers(folder, prefix);
  return {};
}

Status HeldFile::CheckReplaceable() const {
  const int folder = folder_fd_.get();
  auto refused = [&](int err) {
    return Error("cannot write in the folder " + folder_ + ": " + std::strerror(err), kCannotSave);
  };
  // The one sure test of making the temporary file is making one.
  LockedTemp probe = MakeLockedTemp(folder, "." + name_ + ".tmp-");
  if (probe.error != 0) return refused(probe.error);
  ::unlinkat(folder, probe.name.c_str(), 0);
  // In a folder with the sticky bit, only the file's owner, the folder's or
  // the superuser may rename over the file.
  const uid_t euid = ::geteuid();
  struct stat in, file;
  if (euid != 0 && ::fstat(folder, &in) == 0 && (in.st_mode & S_ISVTX) && in.st_uid != euid &&
      ::fstatat(folder, name_.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 && file.st_uid != euid) {
    return refused(EPERM);
  }
  return {};
}

Result<FileLock> HeldFile::LockFolder(std::chrono::milliseconds wait) const {
  using Clock = std::chrono::steady_clock;
  const int fd = ::openat(folder_fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return Error("cannot open the folder " + folder_ + " to lock it: " + std::strerror(errno),
                 kLockFailed);
  }
  FileLock lock(fd);
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EWOULDBLOCK) return FileLock();
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return Error(folder_ + " stayed locked by another process for " + Span(wait), kLockFailed);
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace corvel::sdk::file_helpers
