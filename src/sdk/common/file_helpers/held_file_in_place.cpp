// A held file that cannot be replaced, as a file mounted alone: told on
// every kernel, and written in place so that it is whole at every step.
#include "sdk/common/file_helpers/held_file_in_place.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "sdk/common/file_helpers/held_file.h"
#include "sdk/common/file_helpers/held_file_parts.h"
#include "sdk/common/file_helpers/signal_watch.h"

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

std::atomic<unsigned> signs_read{kEverySign};

// What one sign tells of a file.
enum class Told { kNo, kYes, kNothing };

Told Is(bool yes) { return yes ? Told::kYes : Told::kNo; }

Told ByStatx(int folder, const std::string& name) {
  struct statx file {};
  if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) != 0) {
    return Told::kNothing;
  }
  if (file.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
    return Is((file.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0);
  }
  struct statx above {};
  if (!(file.stx_mask & STATX_MNT_ID) ||
      ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &above) != 0 ||
      !(above.stx_mask & STATX_MNT_ID)) {
    return Told::kNothing;
  }
  return Is(above.stx_mnt_id != file.stx_mnt_id);
}

// The id of the mount that `name` in `at` (`at` itself where empty) lies
// in, as name_to_handle_at gives it; none where it does not.
std::optional<int> HandleMountId(int at, const std::string& name) {
  alignas(file_handle) unsigned char room[sizeof(file_handle) + MAX_HANDLE_SZ];
  auto* handle = reinterpret_cast<file_handle*>(room);
  handle->handle_bytes = MAX_HANDLE_SZ;
  int id = -1;
  // A handle too long for the room still comes with the mount id.
  if (::name_to_handle_at(at, name.c_str(), handle, &id, name.empty() ? AT_EMPTY_PATH : 0) != 0 &&
      errno != EOVERFLOW) {
    return std::nullopt;
  }
  return id;
}

Told ByHandle(int folder, const std::string& name) {
  const std::optional<int> file = HandleMountId(folder, name);
  const std::optional<int> above = HandleMountId(folder, "");
  if (!file || !above) return Told::kNothing;
  return Is(*file != *above);
}

// A path as mountinfo writes it, its octal escapes ("\040" for a blank) undone.
std::string Unescaped(std::string_view field) {
  std::string path;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      path += field[i];
    }
  }
  return path;
}

Told ByMountInfo(int folder, const std::string& name) {
  char link[PATH_MAX];
  const std::string held = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t length = ::readlink(held.c_str(), link, sizeof link);
  if (length <= 0 || static_cast<size_t>(length) == sizeof link || link[0] != '/') {
    return Told::kNothing;
  }
  std::string path(link, static_cast<size_t>(length));
  if (!path.ends_with('/')) path += '/';
  path += name;
  Result<std::string> mounts = ReadFile("/proc/self/mountinfo");
  if (!mounts.ok() || mounts->empty()) return Told::kNothing;
  // Each line: id, parent id, device, root, mount point, and more.
  std::string_view rest = *mounts;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (int field = 0; field < 4 && !line.empty(); ++field) {
      const size_t blank = line.find(' ');
      line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    }
    if (Unescaped(line.substr(0, line.find(' '))) == path) return Told::kYes;
  }
  return Told::kNo;
}

// A file on a read-only mount in a folder on a writable one lies on a mount
// of its own; anything else says nothing.
Told ByReadOnly(int folder, const std::string& name) {
  UniqueFd file(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct statvfs held, above;
  if (file.get() < 0 || ::fstatvfs(file.get(), &held) != 0 || ::fstatvfs(folder, &above) != 0 ||
      !(held.f_flag & ST_RDONLY) || (above.f_flag & ST_RDONLY)) {
    return Told::kNothing;
  }
  return Told::kYes;
}

// The same device says nothing: a file bound from the folder's own file
// system keeps it.
Told ByDevice(int folder, const std::string& name) {
  struct stat file, above;
  if (::fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstat(folder, &above) != 0 || file.st_dev == above.st_dev) {
    return Told::kNothing;
  }
  return Told::kYes;
}

}  // namespace

bool MountedAlone(int folder, const std::string& name) {
  static constexpr std::pair<MountSign, Told (*)(int, const std::string&)> kSigns[] = {
      {kStatxSign, ByStatx},       {kHandleSign, ByHandle}, {kMountInfoSign, ByMountInfo},
      {kReadOnlySign, ByReadOnly}, {kDeviceSign, ByDevice},
  };
  const unsigned read = signs_read.load();
  for (const auto& [sign, tell] : kSigns) {
    if (!(read & sign)) continue;
    if (const Told told = tell(folder, name); told != Told::kNothing) return told == Told::kYes;
  }
  return false;
}

void SetMountSignsForTesting(unsigned signs) { signs_read.store(signs); }

int ReserveRoom(int fd, std::size_t room, bool past_end) {
  const auto length = static_cast<off_t>(room);
  const int err = past_end ? (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0 ? 0 : errno)
                           : ::posix_fallocate(fd, 0, length);
  return err == ENOSPC || err == EDQUOT ? err : 0;
}

Error HeldFile::InPlaceRefusal(const std::string& cause, int err,
                               std::optional<uid_t> unreachable) const {
  std::string text = "cannot save " + path_ +
                     ": it is mounted on its own, so it cannot be replaced, and it cannot be "
                     "written: " +
                     cause;
  struct stat st;
  if (err == EROFS) {
    text += "; mount it read-write";
  } else if (unreachable) {
    text += RunAsRemedy(*unreachable);
  } else if (err == EPERM) {
    text += ChattrRemedy(Unchangeable(folder_fd_.get(), name_), path_);
  } else if (err == EACCES &&
             ::fstatat(folder_fd_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    // The superuser was refused as the owner too.
    text +=
        st.st_uid != FileSystemUser() && !Superuser()
            ? RunAsRemedy(st.st_uid)
            : ModeRemedy(st.st_mode, S_IRUSR | S_IWUSR,
                         "; give its owner the right to read and write it: chmod u+rw " + path_);
  }
  return Error(text, kCannotSave);
}

Result<UniqueFd> HeldFile::OpenInPlace(struct stat* st) const {
  const int folder = folder_fd_.get();
  UniqueFd file;
  // Open for reading too: a write that fails puts the text it read back.
  const auto open = [&] {
    file = UniqueFd(
        ::openat(folder, name_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    return file.get() < 0 || ::fstat(file.get(), st) != 0 ? errno : 0;
  };
  // The superuser that may not write a file of another user's (without
  // CAP_DAC_OVERRIDE, or on a network file system that takes it for
  // nobody) writes it as its owner.
  std::optional<uid_t> unreachable;
  const int err = AgainAsFileOwner(folder, name_, open(), open, &unreachable);
  if (err != 0) return InPlaceRefusal(ErrnoText(err), err, unreachable);
  if (!S_ISREG(st->st_mode)) return Error(path_ + " is not a regular file", kCannotSave);
  return file;
}

Result<HeldFile::Prepared> HeldFile::PrepareInPlace(std::size_t margin,
                                                    const ReadStatus* read) const {
  struct stat st;
  Result<UniqueFd> file = OpenInPlace(&st);
  if (!file.ok()) return file.error();
  if (margin > 0) {
    const std::size_t room =
        static_cast<std::size_t>(read != nullptr ? read->file.st_size : st.st_size) + margin;
    if (const int err = ReserveRoom(file->get(), room, true); err != 0) {
      return InPlaceRefusal(
          ErrnoText(err) + ": the save needs room for " + std::to_string(room) + " bytes", err);
    }
  }
  return Prepared(std::move(*file), Prepared::InPlace{});
}

Status HeldFile::CommitInPlace(int fd, std::string_view bytes, const WriteStep& write) const {
  UniqueFd opened;
  if (fd < 0) {
    struct stat st;
    Result<UniqueFd> file = OpenInPlace(&st);
    if (!file.ok()) return file.error();
    opened = std::move(*file);
    fd = opened.get();
  }
  // What the file holds now, put back whole where the new text cannot be.
  Result<std::string> before = ReadOpenFile(fd, path_, std::numeric_limits<std::size_t>::max());
  // `text` from the file's start, padded with blanks (which JSON allows
  // after a document) to at least the file's length, in one write: a
  // process stopped after it, or before the cut, leaves the whole text and
  // blanks, never a tail of the old text. Then flushed, cut to the text and
  // flushed again. `*written` tells whether every byte went.
  auto write_whole = [&](std::string_view text, const WriteStep& step, bool* written) -> Status {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Error(ErrnoText(errno));
    std::string padded(text);
    if (static_cast<off_t>(padded.size()) < st.st_size) {
      padded.resize(static_cast<std::size_t>(st.st_size), ' ');
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) return Error(ErrnoText(errno));
    Status done = step(fd, padded);
    *written = done.ok();
    if (!done.ok()) return done;
    if (::fsync(fd) != 0) return Error("flush failed: " + ErrnoText(errno));
    // A cut that fails leaves only blanks past the text.
    if (::ftruncate(fd, static_cast<off_t>(text.size())) == 0) (void)::fsync(fd);
    return {};
  };
  const WriteStep announced = [&](int to, std::string_view padded) {
    Status done = write(to, padded);
    RunStep(TestStep::kWrittenInPlace, folder_fd_.get(), name_);
    return done;
  };
  Status done;
  watch::Held([&] {
    bool written = false;
    done = write_whole(bytes, announced, &written);
    if (!written && before.ok()) (void)write_whole(*before, WriteAll, &written);
  });
  if (!done.ok()) {
    // An attribute taken on since the file was opened.
    return Error("cannot write " + path_ + ": " + done.error().message +
                     ChattrRemedy(Unchangeable(folder_fd_.get(), name_), path_),
                 done.error().kind);
  }
  return {};
}

}  // namespace corvel::sdk::file_helpers
