// File-system steps of the configuration stores: existence, reading, writing
// and locks (held_file.h finds, reads and replaces a store's file).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace corvel::sdk::file_helpers {

// Error kinds of this folder's failures.
inline constexpr int kNotFound = 1;
inline constexpr int kPermissionDenied = 2;
inline constexpr int kLockFailed = 3;  // a lock that could not be taken in time
inline constexpr int kTooLarge = 4;    // more bytes than the reader's bound
inline constexpr int kCannotSave = 5;  // a folder that takes no new file

// True when the status of `path` can be read (a file or folder is reachable).
bool FileExists(const std::string& path);

// The system's text for `err` in the lower-case form of the host's messages
// ("no such file or directory").
std::string ErrnoText(int err);

// "<what> <path>: <the system's text for err>", of kind kNotFound or
// kPermissionDenied where `err` says so.
platform::Error SystemError(const std::string& what, const std::string& path, int err);

// The whole file, read in chunks (its stated size is never trusted, so a
// special file that never ends is read only up to the bound). Errors carry
// kNotFound or kPermissionDenied where the system says so, and kTooLarge
// when the file holds more than `limit` bytes.
platform::Result<std::string> ReadFile(const std::string& path,
                                       std::size_t limit = std::numeric_limits<std::size_t>::max());

// The failure of a file that holds more than `limit` bytes (kTooLarge).
platform::Error TooLarge(const std::string& path, std::size_t limit);

// ReadFile on a file already open; `path` names it in messages.
platform::Result<std::string> ReadOpenFile(int fd, const std::string& path, std::size_t limit);

// Writes `bytes` to an open file descriptor; the seam tests use to fail a
// write halfway.
using WriteStep = std::function<platform::Status(int fd, std::string_view bytes)>;

// Writes all bytes, retrying short writes.
platform::Status WriteAll(int fd, std::string_view bytes);

// The owner of a file: its user and group.
struct FileOwner {
  uid_t uid;
  gid_t gid;
};

// This thread's file-system identity taken as another user's for the life of
// the object, where this process may take it (the superuser may): that
// user's id and group as the file-system user and group, and no
// supplementary groups, so that what runs meanwhile reaches and creates only
// what that user may. The identity in force before is given back when the
// object ends, on every path (an exception too); a process that could not
// take it back ends at once, rather than go on as another user.
class ActingAs {
 public:
  explicit ActingAs(FileOwner user);
  ~ActingAs();
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

  // Whether the identity was taken; where it was not, nothing changed.
  bool taken() const { return taken_; }
  // Gives the identity back now; the failure to.
  platform::Status GiveBack();

 private:
  void GiveBackOrEnd();

  bool taken_ = false;
  bool held_ = false;  // something to give back
  uid_t uid_;
  gid_t gid_;
  std::vector<gid_t> groups_;
};

// The user whose identity this thread acts with on files: the effective
// user, or the one an ActingAs took.
uid_t FileSystemUser();

// Runs `make` with the owner of the folder held by `folder` as this thread's
// file-system identity (see ActingAs), where that owner is another user than
// this process's effective user and this process may take another user's
// identity: what `make` creates there is that user's from its first moment,
// so nothing needs to be given away after it exists, and it creates only
// what that user may. Elsewhere `make` runs as this thread acts already (also
// where it acts as another user: that user's steps stay theirs). Gives the
// user `make` ran as, or the failure to take back this process's own.
platform::Result<uid_t> AsFolderOwner(int folder, const std::function<void()>& make);

// An open file descriptor, closed when destroyed.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  int Release();

 private:
  int fd_ = -1;
};

// An exclusive advisory lock (flock) held through an open file or folder,
// let go when it is closed. An empty one holds nothing.
using FileLock = UniqueFd;

}  // namespace corvel::sdk::file_helpers
