// File-system steps of the configuration stores: existence, reading, folder
// creation and atomic replacement of a file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::sdk::file_helpers {

// Error kinds of this folder's failures.
inline constexpr int kNotFound = 1;
inline constexpr int kPermissionDenied = 2;
inline constexpr int kLockFailed = 3;  // a lock file that could not be locked in time
inline constexpr int kTooLarge = 4;    // more bytes than the reader's bound

// True when the status of `path` can be read (a file or folder is reachable).
bool FileExists(const std::string& path);

// The whole file, read in chunks (its stated size is never trusted, so a
// special file that never ends is read only up to the bound). Errors carry
// kNotFound or kPermissionDenied where the system says so, and kTooLarge
// when the file holds more than `limit` bytes.
platform::Result<std::string> ReadFile(const std::string& path,
                                       std::size_t limit = std::numeric_limits<std::size_t>::max());

// Creates `path` with every missing parent, each new folder with `mode`;
// existing folders are left as they are.
platform::Status MakeDirs(const std::string& path, mode_t mode);

// Writes `bytes` to an open file descriptor; the seam tests use to fail a
// write halfway.
using WriteStep = std::function<platform::Status(int fd, std::string_view bytes)>;

// Writes all bytes, retrying short writes.
platform::Status WriteAll(int fd, std::string_view bytes);

// Replaces the file at `path` with `bytes` so that a reader sees the old file
// or the new one, never a part: a temporary file in the same folder is
// written, flushed and renamed over `path`. An existing file keeps its mode
// (and a symbolic link its target); a new file gets `new_mode`. The folder
// must exist. On failure the old file is untouched and the temporary file
// removed. After a successful replacement, the temporary files of earlier
// saves of the same file that no live process holds any more (left by a save
// that was killed) are removed too.
platform::Status WriteFileAtomic(const std::string& path, std::string_view bytes, mode_t new_mode,
                                 const WriteStep& write = WriteAll);

// An exclusive advisory lock (flock) on an open lock file; let go when
// destroyed. An empty one holds nothing.
class FileLock {
 public:
  FileLock() = default;
  explicit FileLock(int fd) : fd_(fd) {}
  FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  int fd_ = -1;
};

// The lock file that guards changes of the file at `path`: beside it (beside
// a symbolic link's target), named after it with ".lock" added.
std::string LockFilePath(const std::string& path);

// Locks the lock file of `path` exclusively (the lock file is made with mode
// 0600 when missing, and given the owner and group of the file at `path`
// where this process may), waiting at most `wait` while another process
// holds it. Fails with kLockFailed when the wait runs out or the lock file
// cannot be opened. On a file system without such locks, and for a lock
// file that this process has no permission to open, the lock is granted
// empty, as the saves work without one too.
platform::Result<FileLock> LockFor(const std::string& path, std::chrono::milliseconds wait);

}  // namespace corvel::sdk::file_helpers
