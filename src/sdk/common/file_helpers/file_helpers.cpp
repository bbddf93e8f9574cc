// File-system steps of the configuration stores.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

Error SystemError(const std::string& what, const std::string& path, int err) {
  // Any other errno keeps kind 0, which is none of this folder's kinds.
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
  // With the default bound, the largest size_t, limit + 1 would wrap to 0, so an unbounded read
  // never caps its chunk.
  const bool bounded = limit != std::numeric_limits<std::size_t>::max();
  std::string bytes;
  char buf[65536];
  for (;;) {
    // One byte past the bound tells a file of exactly `limit` bytes from a longer one.
    std::size_t want = sizeof buf;
    // With limit 10 and 4 bytes read, want is min(65536, 7) = 7; an eleventh byte arriving means
    // the file is too large.
    if (bounded) want = std::min(want, limit + 1 - bytes.size());
    ssize_t n = ::read(fd, buf, want);
    // An interrupted read is tried again, not reported.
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
    // A write that takes nothing while bytes remain would loop forever, so it fails instead.
    if (n == 0) return Error("write failed: no progress");
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

int LockWithin(int fd, std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps a change of the wall clock from stretching or cutting the wait.
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    const int err = errno;
    const Clock::time_point now = Clock::now();
    // EINTR is retried like a held lock; any other errno returns at once, even before the
    // deadline.
    if ((err != EWOULDBLOCK && err != EINTR) || now >= deadline) return err;
    // Pauses go 1, 2, 4, 8, 16, 32, then 50 ms each time, and never sleep past the deadline.
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

namespace {

// The value both FileSystemUser and FileSystemGroup pass so that the call only reports the
// identity in force.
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
  // getgroups(0, nullptr) gives the count; if the count changes before the second call, that call
  // fails and the max with 0 leaves the list empty.
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<size_t>(std::max(n, 0)));
  const int read = groups.empty() ? 0 : ::getgroups(n, groups.data());
  groups.resize(static_cast<size_t>(std::max(read, 0)));
  return groups;
}

// Each setfs* call gives the identity it replaced; an id the kernel refuses
// (-1) changes nothing, so it reads the identity in force.
gid_t FileSystemGroup() { return static_cast<gid_t>(::setfsgid(static_cast<gid_t>(kReadId))); }

}  // namespace

uid_t FileSystemUser() { return static_cast<uid_t>(::setfsuid(kReadId)); }

std::optional<UserEntry> LookUpUser(uid_t user) {
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // 16384 bytes are used where sysconf gives no size.
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // On ERANGE the buffer doubles up to 1 MiB; past that, found stays null and the user reads as
  // unknown.
  while (::getpwuid_r(user, &entry, buf.data(), buf.size(), &found) == ERANGE &&
         buf.size() < (1u << 20)) {
    buf.resize(buf.size() * 2);
  }
  if (found == nullptr) return std::nullopt;
  // A null home folder becomes the empty string.
  return UserEntry{found->pw_gid, found->pw_dir != nullptr ? found->pw_dir : ""};
}

ActingAs::ActingAs(uid_t user, std::optional<gid_t> unknown_group)
    : uid_(FileSystemUser()), gid_(FileSystemGroup()), groups_(ThreadGroups()) {
  const std::optional<UserEntry> entry = LookUpUser(user);
  const std::optional<gid_t> group = entry ? std::optional<gid_t>(entry->group) : unknown_group;
  // Only a process that may set its groups may take another identity; one
  // that may not has changed nothing.
  if (SetThreadGroups({}) != 0) return;
  permitted_ = true;
  // Set before any switch, so every later path, including a refused switch, goes through GiveBack.
  held_ = true;
  known_ = group.has_value();
  if (known_) {
    ::setfsgid(*group);
    ::setfsuid(user);
    // The setfs* calls report no failure, so success is read back from the kernel.
    taken_ = FileSystemUser() == user && FileSystemGroup() == *group && ThreadGroups().empty();
  }
  // The groups were cleared even where the user was not taken, so they are restored now.
  if (!taken_) GiveBack();
}

ActingAs::~ActingAs() { GiveBack(); }

std::string ActingAs::WhyNot(uid_t user) const {
  return "cannot act as user " + std::to_string(user) + ": " + Cause();
}

std::string ActingAs::Cause() const {
  // Permitted, but the user is unknown and no unknown_group was given.
  if (permitted_ && !known_) return "the user database has no entry for it";
  std::string lacking;
  for (const int capability : {CAP_SETUID, CAP_SETGID}) {
    if (HasCapability(capability)) continue;
    lacking += (lacking.empty() ? "" : " and ") + CapabilityName(capability);
  }
  // Both capabilities are held, yet the read-back did not match.
  if (lacking.empty()) return "the system kept this process's own identity";
  return "this process lacks " + lacking;
}

void ActingAs::GiveBack() {
  // The exchange makes GiveBack act once: after the constructor's call the destructor's does
  // nothing.
  if (!std::exchange(held_, false)) return;
  ::setfsuid(uid_);
  ::setfsgid(gid_);
  // Success is again checked by reading every part back, not by return codes alone.
  if (SetThreadGroups(groups_) == 0 && ThreadGroups() == groups_ && FileSystemUser() == uid_ &&
      FileSystemGroup() == gid_) {
    return;
  }
  // Plain write and _exit, so no buffered output or exit handlers run under the other user's
  // identity.
  static constexpr char kStuck[] = "cannot take back this process's own file-system identity\n";
  (void)!::write(STDERR_FILENO, kStuck, sizeof kStuck - 1);
  ::_exit(2);
}

bool HasCapability(int capability) {
  // Version 3 takes two data blocks: capabilities 0 to 31 in the first, 32 to 63 in the second, so
  // capability 33 is bit 1 of data[1].
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  // A pid of 0 in the header asks about the caller; a failed query reads as not held.
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

std::string CapabilityName(int capability) {
  switch (capability) {
    case CAP_CHOWN:
      return "CAP_CHOWN";
    case CAP_DAC_OVERRIDE:
      return "CAP_DAC_OVERRIDE";
    case CAP_DAC_READ_SEARCH:
      return "CAP_DAC_READ_SEARCH";
    case CAP_FOWNER:
      return "CAP_FOWNER";
    case CAP_SETGID:
      return "CAP_SETGID";
    case CAP_SETUID:
      return "CAP_SETUID";
    default:
      // Capabilities without a case are named by number.
      return "capability " + std::to_string(capability);
  }
}

Result<uid_t> AsUser(uid_t user, const std::function<void()>& make,
                     std::optional<gid_t> unknown_group) {
  const uid_t self = FileSystemUser();
  // Acting as another user already, the step stays that user's.
  if (user == self || self != ::geteuid()) {
    make();
    return self;
  }
  ActingAs as(user, unknown_group);
  if (!as.taken()) {
    // What the superuser made as itself would lock the user out of it.
    if (as.permitted() || ::geteuid() == 0) return Error(as.WhyNot(user), kCannotActAs);
    make();
    return self;
  }
  make();
  return user;
}

Result<uid_t> AsFolderOwner(int folder, const std::function<void()>& make) {
  struct stat st;
  // A folder whose status cannot be read gets make run as the current file-system user.
  if (::fstat(folder, &st) != 0) {
    make();
    return FileSystemUser();
  }
  // The folder's group is what a user unknown to the database is given.
  return AsUser(st.st_uid, make, st.st_gid);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // The self-move check keeps a descriptor from being closed and then kept.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

// -1 is left behind, so the destructor closes nothing.
int UniqueFd::Release() { return std::exchange(fd_, -1); }

}  // namespace corvel::sdk::file_helpers
