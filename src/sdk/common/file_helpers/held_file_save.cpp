// Replacing a held file: the save prepared before a change that cannot be
// undone, then committed.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "sdk/common/file_helpers/held_file.h"
#include "sdk/common/file_helpers/held_file_in_place.h"
#include "sdk/common/file_helpers/held_file_parts.h"
#include "sdk/common/file_helpers/owned_file.h"
#include "sdk/common/file_helpers/signal_watch.h"

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// A temporary file of Replace, made and locked. The lock is held until the
// file has been renamed into place, so that another save can tell a file in
// use from one that a killed process left behind.
struct LockedTemp {
  UniqueFd fd;
  std::string name;
  int err = 0;          // the system's, where none could be made
  std::string failure;  // why none could be made, where this process cannot act as its owner
  int kind = kCannotSave;
  bool group_kept = true;
  Maker maker;  // who made it, and so renames or removes it

  // None made, for the system's `err`.
  static LockedTemp Failed(int err) {
    LockedTemp temp;
    temp.err = err;
    return temp;
  }
};

constexpr size_t kTempSuffix = 6;

// Makes the temporary file in `folder` for `owner` (see MakeFor), watched
// where `watched` (see watch) from the moment it exists.
LockedTemp MakeLockedTemp(int folder, const std::string& prefix, bool watched, const Owner& owner,
                          bool owners_later) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    LockedTemp temp;
    temp.name = prefix;
    for (size_t i = 0; i < kTempSuffix; ++i) temp.name += kLetters[pick(random)];
    if (temp.name.size() > NAME_MAX) return LockedTemp::Failed(ENAMETOOLONG);
    if (watched) watch::Name(temp.name);
    const Create create = [&](const Settle& settle) {
      int fd = -1;
      int err = 0;
      watch::Change(watched, [&] {
        fd = ::openat(folder, temp.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        err = errno;
        if (fd < 0) return false;
        if (!settle(fd)) {
          ::unlinkat(folder, temp.name.c_str(), 0);
          ::close(fd);
          fd = -1;
          err = 0;
          return false;
        }
        RunStep(TestStep::kTempMade, folder, temp.name);
        return true;
      });
      errno = err;
      return fd;
    };
    Result<MadeFile> made = MakeFor(owner, owners_later, create);
    if (!made.ok()) {
      temp.failure = made.error().message;
      temp.kind = made.error().kind;
      return temp;
    }
    temp.fd = std::move(made->fd);
    temp.group_kept = made->group_kept;
    temp.maker = made->maker;
    if (temp.fd.get() < 0) {
      if (made->err == EEXIST) continue;
      temp.err = made->err;
      return temp;
    }
    // Waited for with the signals open: a user may hold the lock of a file
    // in their own folder for ever. Without locks (some network file
    // systems) the file is still written; leftovers are then never taken
    // for someone else's.
    int locked;
    while ((locked = ::flock(temp.fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return temp;
    // Another save may have taken the fresh file for a leftover and removed
    // it before the lock was ours: make a new one.
    struct stat st;
    if (::fstat(temp.fd.get(), &st) == 0 && st.st_nlink == 0) {
      watch::Change(watched, [] { return false; });
      continue;
    }
    return temp;
  }
  return LockedTemp::Failed(EEXIST);
}

// Removes the temporary files named `prefix` and a suffix in `folder` that no
// live process holds: those a killed or failed save left behind. Gives
// EACCES where this identity was refused the folder or one of them, which
// another may remove.
int RemoveLeftovers(int folder, const std::string& prefix) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return errno;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return errno;
  }
  bool refused = false;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempSuffix || !name.starts_with(prefix)) continue;
    UniqueFd fd(::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) {
      refused |= errno == EACCES;
      continue;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use, or no locks here
    struct stat held, named;
    if (::fstat(fd.get(), &held) == 0 &&
        ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode) && held.st_ino == named.st_ino && held.st_dev == named.st_dev &&
        ::unlinkat(folder, entry->d_name, 0) != 0) {
      refused |= errno == EACCES;
    }
  }
  ::closedir(entries);
  return refused ? EACCES : 0;
}

}  // namespace

std::string_view Unchangeable(int folder, const std::string& name) {
  const auto named = [](bool immutable, bool append_only) -> std::string_view {
    if (immutable) return "immutable";
    if (append_only) return "append-only";
    return {};
  };
  struct statx st {};
  const auto status = [&] {
    const int how = name.empty() ? AT_EMPTY_PATH : AT_SYMLINK_NOFOLLOW;
    return ::statx(folder, name.c_str(), how, STATX_BASIC_STATS, &st) == 0 ? 0 : errno;
  };
  constexpr auto kTold = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
  if (LookInFolder(folder, status) == 0 && (st.stx_attributes_mask & kTold) == kTold) {
    return named((st.stx_attributes & STATX_ATTR_IMMUTABLE) != 0,
                 (st.stx_attributes & STATX_ATTR_APPEND) != 0);
  }
  // Else the flags of the file opened as a read opens it.
  UniqueFd fd;
  const auto open = [&] {
    fd = UniqueFd(::openat(folder, name.empty() ? "." : name.c_str(),
                           O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    return fd.get() < 0 ? errno : 0;
  };
  const int looked = LookInFolder(folder, open);
  if (!name.empty()) (void)AgainAsFileOwner(folder, name, looked, open, nullptr);
  int flags = 0;
  if (fd.get() < 0 || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return {};
  return named((flags & FS_IMMUTABLE_FL) != 0, (flags & FS_APPEND_FL) != 0);
}

std::string ChattrRemedy(std::string_view attribute, const std::string& path) {
  if (attribute.empty()) return "";
  return std::string("; run as the superuser: chattr ") +
         (attribute == "immutable" ? "-i " : "-a ") + path;
}

HeldFile::Prepared::Prepared(UniqueFd folder)
    : folder_(std::move(folder)), watched_(watch::Begin(folder_.get())) {}

HeldFile::Prepared::Prepared(UniqueFd file, InPlace) : fd_(std::move(file)), in_place_(true) {}

HeldFile::Prepared::Prepared(Prepared&& other) noexcept
    : folder_(std::move(other.folder_)),
      fd_(std::move(other.fd_)),
      name_(std::move(other.name_)),
      mode_(other.mode_),
      maker_(other.maker_),
      in_place_(other.in_place_),
      watched_(std::exchange(other.watched_, false)) {}

HeldFile::Prepared& HeldFile::Prepared::operator=(Prepared&& other) noexcept {
  if (this != &other) {
    Drop();
    folder_ = std::move(other.folder_);
    fd_ = std::move(other.fd_);
    name_ = std::move(other.name_);
    mode_ = other.mode_;
    maker_ = other.maker_;
    in_place_ = other.in_place_;
    watched_ = std::exchange(other.watched_, false);
  }
  return *this;
}

HeldFile::Prepared::~Prepared() { Drop(); }

void HeldFile::Prepared::Drop() {
  if (fd_.get() >= 0 && !in_place_) {
    watch::Change(watched_, [&] {
      (void)maker_.Run(
          [&] { return ::unlinkat(folder_.get(), name_.c_str(), 0) == 0 ? 0 : errno; });
      return false;
    });
  }
  Settled();
}

void HeldFile::Prepared::Settled() {
  fd_ = UniqueFd();
  if (std::exchange(watched_, false)) watch::End();
}

Result<HeldFile::Prepared> HeldFile::Prepare(mode_t new_mode, std::size_t margin,
                                             const ReadStatus* read) const {
  const int folder = folder_fd_.get();
  struct stat above;
  if (::fstat(folder, &above) != 0) return CannotWriteIn(errno);
  auto refused = [&](const std::string& cause) {
    return Error("cannot write in the folder " + folder_ + ": " + cause, kCannotSave);
  };
  struct stat st;
  bool existed = false;
  bool mounted = false;
  // Looked at in one go, as the folder's owner where the superuser may not.
  (void)LookInFolder(folder, [&] {
    const int looked = ::fstatat(folder, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    existed = looked == 0 && S_ISREG(st.st_mode);
    mounted = existed && MountedAlone(folder, name_);
    return looked == ENOENT ? 0 : looked;
  });
  const std::string prefix = "." + name_ + ".tmp-";
  if (mounted) {
    // Written in place, it makes no file of its own; what killed saves left
    // goes all the same.
    (void)LookInFolder(folder, [&] { return RemoveLeftovers(folder, prefix); });
    return PrepareInPlace(margin, read);
  }
  // Neither can be replaced, not even by the superuser: a rename over such
  // a file, or in such a folder, fails.
  if (existed) {
    if (std::string_view attribute = Unchangeable(folder, name_); !attribute.empty()) {
      return Error("cannot replace " + path_ + ": the file is " + std::string(attribute) +
                       ChattrRemedy(attribute, path_),
                   kCannotSave);
    }
  }
  if (std::string_view attribute = Unchangeable(folder, ""); !attribute.empty()) {
    return refused("the folder is " + std::string(attribute) + ChattrRemedy(attribute, folder_));
  }
  // In a folder with the sticky bit, only the file's owner, the folder's or
  // the superuser may rename over the file.
  const uid_t euid = ::geteuid();
  if (euid != 0 && existed && st.st_uid != euid && (above.st_mode & S_ISVTX) &&
      above.st_uid != euid) {
    const std::string owner = "user " + std::to_string(st.st_uid);
    return Error("cannot replace " + path_ + ": it belongs to " + owner + ", and its folder " +
                     folder_ + " has the sticky bit, so that only " + owner +
                     ", the folder's owner or the superuser may replace it" +
                     RunAsRemedy(st.st_uid),
                 kCannotSave);
  }

  const int folder_copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (folder_copy < 0) return refused(std::strerror(errno));
  // Watched before its file exists: a signal that ends the process at any
  // step from here on leaves nothing behind.
  Prepared prepared{UniqueFd(folder_copy)};
  // The file read keeps its owner, group and mode; a new one is the
  // folder owner's.
  const Owner owner = read != nullptr ? Owner{read->file.st_uid, read->file.st_gid, true,
                                              read->file.st_uid == above.st_uid}
                                      : NewFileOwner(above);
  mode_t mode = read != nullptr ? read->file.st_mode & 07777 : new_mode;
  // The superuser that gives the file away takes later steps on it as its
  // owner only with CAP_FOWNER: its mode, and its rename in a folder of
  // another user's with the sticky bit.
  const bool owners_later =
      mode != 0600 || ((above.st_mode & S_ISVTX) && above.st_uid != FileSystemUser());
  LockedTemp temp = MakeLockedTemp(folder_copy, prefix, prepared.watched_, owner, owners_later);
  if (temp.kind == kCannotActAs) {
    const std::string user = "user " + std::to_string(owner.uid);
    if (read != nullptr) {
      return Error("cannot replace " + path_ + ": it belongs to " + user + ", and " + temp.failure,
                   kCannotSave);
    }
    return Error(
        "cannot create " + path_ + " for " + user + ", who owns its folder: " + temp.failure,
        kCannotActAs);
  }
  if (temp.err != 0) return CannotWriteIn(temp.err);
  // A group that the file read could not keep gains no right to it.
  if (!temp.group_kept) mode &= ~S_IRWXG;
  prepared.fd_ = std::move(temp.fd);
  prepared.name_ = std::move(temp.name);
  prepared.mode_ = mode;
  prepared.maker_ = temp.maker;
  // What killed saves left would take the room this one needs: removed by
  // the identity that could make a file here (this one, which it holds
  // locked, is skipped).
  (void)prepared.maker_.Run([&] {
    RemoveLeftovers(folder, prefix);
    return 0;
  });
  const int fd = prepared.fd_.get();
  if (margin > 0) {
    const std::size_t room =
        (read != nullptr ? static_cast<std::size_t>(read->file.st_size) : 0) + margin;
    if (const int err = ReserveRoom(fd, room, false); err != 0) {
      return refused(std::string(std::strerror(err)) + ": the save needs room for " +
                     std::to_string(room) + " bytes");
    }
    if (::fsync(fd) != 0) return refused(std::strerror(errno));
  }
  return prepared;
}

Status HeldFile::Commit(Prepared prepared, std::string_view bytes, const WriteStep& write) const {
  const int folder = folder_fd_.get();
  const int fd = prepared.fd_.get();
  auto fail = [&](const Error& error) -> Status {
    return Error("cannot write " + path_ + ": " + error.message, error.kind);
  };
  // Written from its start, what is left past the bytes cut off, and
  // flushed.
  auto write_whole = [&]() -> Status {
    if (::lseek(fd, 0, SEEK_SET) != 0) return fail(Error(std::strerror(errno)));
    Status written = write(fd, bytes);
    if (!written.ok()) return fail(written.error());
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
      return fail(Error(std::strerror(errno)));
    }
    if (!ModeAsOwner(fd, prepared.mode_)) {
      return fail(Error(std::strerror(errno)));
    }
    if (::fsync(fd) != 0) return fail(Error(std::string("flush failed: ") + std::strerror(errno)));
    return {};
  };
  if (prepared.in_place_) return CommitInPlace(fd, bytes, write);
  // Given its mode only once all its bytes are there.
  if (Status written = write_whole(); !written.ok()) return written;
  // Renamed while still open and locked; closed (and unlocked) after.
  int err = 0;
  watch::Change(prepared.watched_, [&] {
    RunStep(TestStep::kRenaming, folder, prepared.name_);
    err = prepared.maker_.Run([&] {
      return ::renameat(folder, prepared.name_.c_str(), folder, name_.c_str()) == 0 ? 0 : errno;
    });
    return err != 0;
  });
  // A mount of its own that Prepare could not tell: the answer is written
  // in place, under the same locks, rather than lost.
  if (err == EBUSY) return CommitInPlace(-1, bytes, write);
  if (err != 0) {
    Error failed = SystemError("cannot replace", path_, err);
    // An attribute taken on since Prepare looked: the file's, else its folder's.
    if (err == EPERM) {
      std::string remedy = ChattrRemedy(Unchangeable(folder, name_), path_);
      failed.message += remedy.empty() ? ChattrRemedy(Unchangeable(folder, ""), folder_) : remedy;
    }
    return failed;
  }
  prepared.Settled();
  // Make the rename itself durable; a failure here loses nothing already written.
  UniqueFd synced;
  (void)prepared.maker_.Run([&] {
    synced = UniqueFd(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return 0;
  });
  if (synced.get() >= 0) (void)::fsync(synced.get());
  return {};
}

Status HeldFile::Replace(std::string_view bytes, mode_t new_mode, const ReadStatus* read,
                         const WriteStep& write) const {
  Result<Prepared> prepared = Prepare(new_mode, 0, read);
  if (!prepared.ok()) return prepared.error();
  return Commit(std::move(*prepared), bytes, write);
}

}  // namespace corvel::sdk::file_helpers
