// Reading, appending to and locking a file found through its folder held open.
#include "sdk/common/file_helpers/held_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "sdk/common/file_helpers/held_file_parts.h"
#include "sdk/common/file_helpers/owned_file.h"

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

using StepForTesting = std::function<void(int, const std::string&)>;

StepForTesting& Step(TestStep at) {
  // One for each step, the last being kWrittenInPlace; never destroyed: walks may run at exit.
  static auto* steps = new StepForTesting[static_cast<int>(TestStep::kWrittenInPlace) + 1];
  return steps[static_cast<int>(at)];
}

// The span of a wait, as people say it.
std::string Span(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 != 0) return std::to_string(wait.count()) + " ms";
  const long long seconds = wait.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// Whether the process file system shows this process's open files, through
// which a file held is opened again.
bool ProcessFilesShown() {
  struct statfs fs;
  return ::statfs("/proc/self/fd", &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

void RunStep(TestStep at, int folder, const std::string& name) {
  if (const StepForTesting& step = Step(at)) step(folder, name);
}

void SetStepForTesting(TestStep at, std::function<void(int folder, const std::string& name)> step) {
  Step(at) = std::move(step);
}

Writers WritersOf(const HeldFile::ReadStatus& read) {
  Writers writers;
  writers.file_owner = read.file.st_uid;
  writers.folder_owner = read.folder.st_uid;
  writers.file_mode = read.file.st_mode;
  writers.folder_mode = read.folder.st_mode;
  writers.users.push_back(read.file.st_uid);
  if (read.folder.st_uid != read.file.st_uid) writers.users.push_back(read.folder.st_uid);
  constexpr mode_t kGroupOrOthers = S_IWGRP | S_IWOTH;
  writers.anyone =
      (read.file.st_mode & kGroupOrOthers) != 0 ||
      ((read.folder.st_mode & kGroupOrOthers) != 0 && !(read.folder.st_mode & S_ISVTX));
  return writers;
}

HeldFile::HeldFile(UniqueFd folder_fd, std::string folder, std::string name, UniqueFd file_fd)
    : folder_fd_(std::move(folder_fd)),
      file_fd_(std::move(file_fd)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      path_(JoinPath(folder_, name_)) {}

int AgainAsOwner(const struct stat& owned, const std::function<int()>& step,
                 std::optional<uid_t>* unreachable) {
  if (owned.st_uid == 0) return EACCES;
  int err = EACCES;
  Result<uid_t> as = AsUser(
      owned.st_uid, [&] { err = step(); }, owned.st_gid);
  const bool refused = err == EACCES && WhoIsShownAs(owned.st_uid) != ShownOwner::kThisUser;
  if ((!as.ok() || refused) && unreachable != nullptr) *unreachable = owned.st_uid;
  return err;
}

int AgainAsFileOwner(int folder, const std::string& name, int err, const std::function<int()>& step,
                     std::optional<uid_t>* unreachable) {
  struct stat named;
  if (err != EACCES || !Superuser() ||
      LookInFolder(folder, [&] {
        return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
      }) != 0) {
    return err;
  }
  return AgainAsOwner(named, step, unreachable);
}

int LookInFolder(int at, const std::function<int()>& step, std::optional<uid_t>* unreachable) {
  const int err = step();
  struct stat folder;
  if (err != EACCES || !Superuser() || ::fstat(at, &folder) != 0) return err;
  return AgainAsOwner(folder, step, unreachable);
}

std::string ModeRemedy(mode_t mode, mode_t needs, const std::string& chmod) {
  return (mode & needs) != needs ? chmod : "; a security policy refuses it";
}

std::string FolderRemedy(int folder, const std::string& path, std::string_view subject, int err,
                         mode_t needs, std::optional<uid_t> unreachable) {
  if (unreachable) return RunAsRemedy(*unreachable);
  struct stat st;
  if ((err != EACCES && err != EPERM) || ::fstat(folder, &st) != 0) return "";
  const std::string chmod = "; to use it, run: chmod u+rwx " + path;
  const uid_t self = ::geteuid();
  if (self == 0) {
    // No capability reaches a folder of an owner outside this user
    // namespace, and acting as the user shown may be acting as another.
    if (WhoIsShownAs(st.st_uid) != ShownOwner::kThisUser) return RunAsRemedy(st.st_uid);
    if (!HasCapability(CAP_DAC_OVERRIDE)) {
      return "; run the command with " + CapabilityName(CAP_DAC_OVERRIDE);
    }
    // Refused with every right: as the folder's owner, or by a policy.
    return ModeRemedy(st.st_mode, needs, chmod);
  }
  if (st.st_uid == self) return ModeRemedy(st.st_mode, needs, chmod);
  const std::string owned =
      "; " + std::string(subject) + " belongs to user " + std::to_string(st.st_uid) + ": ";
  // Only a folder the superuser left in a folder of the caller's is taken
  // over: another user's holds that user's login. Told by the path: the
  // caller may not even look into the folder.
  struct stat above;
  if (st.st_uid == 0 && ::stat(ParentPath(path).c_str(), &above) == 0 && above.st_uid == self) {
    return owned + "to use it, run: sudo chown -R " + std::to_string(self) + " " + path;
  }
  // The variable that the home is taken from first, where it is set.
  const char* named = std::getenv("ORVANECLOUD_HOME");
  return owned + "set " +
         (named != nullptr && *named != '\0' ? "ORVANECLOUD_HOME" : "HALVEX_HOME") +
         " to a folder of your own";
}

std::string HeldFile::Remedy(int err, mode_t needs, std::optional<uid_t> unreachable) const {
  return FolderRemedy(folder_fd_.get(), folder_, "it", err, needs, unreachable);
}

std::string HeldFile::ReadRemedy(int err, std::optional<uid_t> unreachable) const {
  if (unreachable || Superuser()) return Remedy(err, S_IXUSR, unreachable);
  struct stat file, folder;
  if ((err != EACCES && err != EPERM) ||
      ::fstatat(folder_fd_.get(), name_.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstat(folder_fd_.get(), &folder) != 0) {
    return "";
  }
  const uid_t self = ::geteuid();
  // The caller's own file is read, and then replaced or written in place.
  if (file.st_uid == self) {
    return ModeRemedy(file.st_mode, S_IRUSR | S_IWUSR, "; to use it, run: chmod u+rw " + path_);
  }
  // Another's file in a folder of the caller's own: nothing of the caller's
  // to change.
  if (folder.st_uid == self) return "";
  return FolderRemedy(folder_fd_.get(), folder_, folder_, err, S_IXUSR, std::nullopt);
}

Error HeldFile::CannotWriteIn(int err) const {
  return Error("cannot write in the folder " + folder_ + ": " + std::strerror(err) +
                   Remedy(err, S_IWUSR | S_IXUSR),
               kCannotSave);
}

Result<std::string> HeldFile::Read(std::size_t limit, ReadStatus* status) const {
  // Non-blocking, so that a pipe swapped in is refused instead of waited on.
  UniqueFd fd;
  std::optional<uid_t> unreachable;
  const auto open = [&] {
    fd = UniqueFd(
        ::openat(folder_fd_.get(), name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return fd.get() < 0 ? errno : 0;
  };
  const int looked = LookInFolder(folder_fd_.get(), open, &unreachable);
  // A file of another user's that the folder's owner may not read either
  // (the user's, in a folder an older run of the superuser's left): read as
  // the file's owner.
  const int err = AgainAsFileOwner(folder_fd_.get(), name_, looked, open, &unreachable);
  if (err != 0) {
    Error failed = SystemError("cannot open", path_, err);
    failed.message += ReadRemedy(err, unreachable);
    return failed;
  }
  RunStep(TestStep::kReading, folder_fd_.get(), name_);
  ReadStatus read;
  if (::fstat(fd.get(), &read.file) != 0 || ::fstat(folder_fd_.get(), &read.folder) != 0) {
    return SystemError("cannot read", path_, errno);
  }
  if (!S_ISREG(read.file.st_mode)) return Error(path_ + " is not a regular file");
  if (static_cast<std::uintmax_t>(read.file.st_size) > limit) return TooLarge(path_, limit);
  Result<std::string> bytes = ReadOpenFile(fd.get(), path_, limit);
  if (bytes.ok() && status != nullptr) *status = read;
  return bytes;
}

Result<UniqueFd> HeldFile::OpenToAppend(mode_t new_mode) const {
  const int folder = folder_fd_.get();
  auto failed = [&](int err) { return Error("open " + path_ + ": " + ErrnoText(err)); };
  constexpr int kAppend = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // The very file held, whatever its name holds now: opened through the
  // process file system where it is mounted; else by its name in the
  // folder held, a link there not followed, and kept only where it is the
  // file held.
  auto reopen = [&](int held) -> Result<UniqueFd> {
    struct stat judged, opened;
    if (::fstat(held, &judged) != 0) return failed(errno);
    const std::string by_process = "/proc/self/fd/" + std::to_string(held);
    UniqueFd fd(ProcessFilesShown() ? ::open(by_process.c_str(), kAppend)
                                    : ::openat(folder, name_.c_str(), kAppend | O_NOFOLLOW));
    if (fd.get() < 0) return failed(errno);
    if (::fstat(fd.get(), &opened) != 0) return failed(errno);
    if (opened.st_dev != judged.st_dev || opened.st_ino != judged.st_ino) {
      return Error("open " + path_ + ": another file took its place after it was found");
    }
    return fd;
  };
  RunStep(TestStep::kFoundToAppend, folder, name_);
  if (file_fd_.get() >= 0) return reopen(file_fd_.get());
  struct stat above;
  if (::fstat(folder, &above) != 0) return failed(errno);
  const Owner owner = NewFileOwner(above);
  Result<MadeFile> made = MakeFor(owner, false, [&](const Settle& settle) {
    UniqueFd fd(::openat(folder, name_.c_str(), kAppend | O_CREAT | O_EXCL | O_NOFOLLOW, new_mode));
    if (fd.get() < 0 || settle(fd.get())) return fd.Release();
    ::unlinkat(folder, name_.c_str(), 0);
    errno = 0;
    return -1;
  });
  if (!made.ok()) {
    return Error("cannot create " + path_ + " for user " + std::to_string(owner.uid) +
                     ", who owns its folder: " + made.error().message,
                 made.error().kind);
  }
  if (made->fd.get() >= 0) return std::move(made->fd);
  if (made->err != EEXIST) return failed(made->err);
  // Made by another process meanwhile: judged as it is found now, and a
  // link put there is not followed.
  UniqueFd held;
  struct stat st;
  if (const int held_err = Hold(folder, name_, &held, &st); held_err != 0) return failed(held_err);
  if (S_ISLNK(st.st_mode)) return failed(ELOOP);
  if (auto refused = Unusable(path_, st.st_mode, true)) return *refused;
  return reopen(held.get());
}

bool HeldFile::Is(int fd) const {
  struct stat found, open;
  return file_fd_.get() >= 0 && ::fstat(file_fd_.get(), &found) == 0 && ::fstat(fd, &open) == 0 &&
         found.st_dev == open.st_dev && found.st_ino == open.st_ino;
}

Result<FileLock> HeldFile::LockFolder(std::chrono::milliseconds wait) const {
  int fd = -1;
  std::optional<uid_t> unreachable;
  const int err = LookInFolder(
      folder_fd_.get(),
      [&] {
        fd = ::openat(folder_fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        return fd < 0 ? errno : 0;
      },
      &unreachable);
  if (err != 0) {
    return Error("cannot open the folder " + folder_ + " to lock it: " + std::strerror(err) +
                     Remedy(err, S_IRUSR | S_IXUSR, unreachable),
                 kLockFailed);
  }
  FileLock lock(fd);
  const int locked = LockWithin(fd, wait);
  if (locked == 0) return lock;
  // No lock to be had here (EBADF, ENOLCK, EINVAL...): the caller goes on
  // without one.
  if (locked != EWOULDBLOCK && locked != EINTR) return FileLock();
  return Error(folder_ + " stayed locked by another process for " + Span(wait), kLockHeld);
}

}  // namespace corvel::sdk::file_helpers
