// File-system steps of the configuration stores: existence, reading, writing
// and locks (held_file.h finds, reads and replaces a store's file).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace corvel::sdk::file_helpers {

// Error kinds of this folder's failures.
inline constexpr int kNotFound = 1;
inline constexpr int kPermissionDenied = 2;
inline constexpr int kLockFailed = 3;  // a lock that could not be taken
inline constexpr int kTooLarge = 4;    // more bytes than the reader's bound
inline constexpr int kCannotSave = 5;  // a folder that takes no new file
// This process cannot make a file or folder as the user it must belong to.
inline constexpr int kCannotActAs = 6;
// A lock that another process held past the wait, told apart from the
// other kLockFailed as that process may yet let it go; a caller that handles
// kLockFailed handles it too.
inline constexpr int kLockHeld = 7;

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

// What the user database holds of a user: the primary group and the home
// folder (empty where none is given).
struct UserEntry {
  gid_t group;
  std::string home;
};
// None where the database has no entry for `user`.
std::optional<UserEntry> LookUpUser(uid_t user);

// This thread's file-system identity taken as another user's for the life of
// the object, where this process may take it (the superuser may): that
// user's id, the primary group the user database gives it, and no
// supplementary groups, so that what runs meanwhile reaches and creates
// only what that user may, and what it creates gets the group a file made
// by that user gets. Never the group of a file or folder: a file's group
// need not be one its owner is in. A user the database does not know is
// taken only where `unknown_group` is given, with that group alone (the
// group of what is made in a folder of such a user: see AsFolderOwner).
// The identity in force before is given back when the object ends, on
// every path (an exception too); a process that could not take it back
// ends at once, rather than go on as another user.
class ActingAs {
 public:
  explicit ActingAs(uid_t user, std::optional<gid_t> unknown_group = std::nullopt);
  ~ActingAs();
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

  // Whether the identity was taken, read back from the kernel; where it was
  // not, nothing changed.
  bool taken() const { return taken_; }
  // Where it was not taken: whether this process may take another user's
  // identity at all (where it may not, the kernel's checks already hold it
  // to its own rights).
  bool permitted() const { return permitted_; }
  // Why `user`'s identity was not taken, for messages: the capability this
  // process lacks, or the missing entry of the user database.
  std::string WhyNot(uid_t user) const;
  // The same without the user: "this process lacks CAP_SETUID", say.
  std::string Cause() const;

 private:
  // Gives back the identity held, or ends the process.
  void GiveBack();

  bool taken_ = false;
  bool permitted_ = false;
  bool known_ = false;  // the user database has an entry for the user, or a group was given
  bool held_ = false;   // something to give back
  uid_t uid_;
  gid_t gid_;
  std::vector<gid_t> groups_;
};

// The user whose identity this thread acts with on files: the effective
// user, or the one an ActingAs took.
uid_t FileSystemUser();

// Whether this process holds `capability` (CAP_CHOWN, say) in its
// effective set, and its name for messages.
bool HasCapability(int capability);
std::string CapabilityName(int capability);

// Runs `make` as `user` (see ActingAs) where that is another user than the
// one this thread acts as: what `make` creates is that user's from its
// first moment, so nothing needs to be given away after it exists, and it
// creates only what that user may. Where this thread already acts as
// another user than this process's, `make` runs as it does (that user's
// steps stay theirs); so it does in a process that is not the superuser
// and may not take another user's identity at all, which the kernel holds
// to its own rights. Gives the user `make` ran as; fails, without running
// it, with kCannotActAs, where this process could not take that user's
// identity: a superuser that lacks a capability never makes as itself what
// is that user's. A user the user database does not know is acted as with
// `unknown_group` where it is given (see ActingAs).
platform::Result<uid_t> AsUser(uid_t user, const std::function<void()>& make,
                               std::optional<gid_t> unknown_group = std::nullopt);

// AsUser with the owner of the folder held by `folder`: what `make` creates
// there is the folder owner's, with the group the kernel gives that user's
// files there; for a user the database does not know, the folder's group.
platform::Result<uid_t> AsFolderOwner(int folder, const std::function<void()>& make);

// The users who could have written a file, and so chose what it says (see
// WritersOf in held_file.h).
struct Writers {
  std::vector<uid_t> users;  // each once
  bool anyone = false;       // its group or others too
  // What they were found from, for messages: the file and its folder (their
  // paths where known), with their owners and modes.
  std::string file;
  std::string folder;
  uid_t file_owner = 0;
  uid_t folder_owner = 0;
  mode_t file_mode = 0;
  mode_t folder_mode = 0;
};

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

// Takes the exclusive advisory lock (flock) of the open file `fd`, trying
// again, for `wait` at most, while another holds it or a try is
// interrupted. Gives 0 once it is held, else the errno of the last try:
// EWOULDBLOCK or EINTR when the wait ran out, anything else where no such
// lock is to be had (a file system without one).
int LockWithin(int fd, std::chrono::milliseconds wait);

}  // namespace corvel::sdk::file_helpers
