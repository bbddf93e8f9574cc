// A file reached once through every link on its way, then read, locked and
// replaced through its folder held open.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"

namespace corvel::sdk::file_helpers {

// The file is found as the kernel finds it: every symbolic link on the way
// followed, folder links included, ".." taken in the folder reached. But a
// link is followed only where that cannot turn a write of this process
// against it: a link owned by another user than this process's (effective)
// user, other than the superuser, must point to something of its own
// owner's; a link whose target is missing is followed to create it only by
// the link's own user. Finding fails otherwise, naming the link, and nothing
// is written. Missing folders of `path` itself (never of a link's text) are
// made with `folder_mode`. Found once, the file is read, locked and replaced
// in the folder then reached, so that a link swapped in afterwards is never
// followed.
class HeldFile {
 public:
  static platform::Result<HeldFile> Find(const std::string& path, mode_t folder_mode);

  // The folder reached and the file's path in it, for messages.
  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }

  // The whole file, up to `limit` bytes (see ReadFile). Only a regular file
  // is read; a missing one fails with kNotFound.
  platform::Result<std::string> Read(
      std::size_t limit = std::numeric_limits<std::size_t>::max()) const;

  // Replaces the file with `bytes` so that a reader sees the old file or the
  // new one, never a part: a temporary file in the same folder is written,
  // flushed and renamed over it. An existing file keeps its mode and, where
  // this process may, its owner; a new file gets `new_mode`. On failure the
  // old file is untouched and the temporary file removed. After a successful
  // replacement the temporary files that killed saves of the same file left
  // (those no live process holds) are removed too.
  platform::Status Replace(std::string_view bytes, mode_t new_mode,
                           const WriteStep& write = WriteAll) const;

  // Whether Replace may succeed: the folder is writable for this process (not
  // on a read-only file system either), and in a folder with the sticky bit
  // the file is this process's to replace. Fails with kCannotSave, naming the
  // folder.
  platform::Status CheckReplaceable() const;

  // An exclusive lock on the folder itself (opened for reading, as flock
  // needs no more), so that no lock file is made, owned or left behind. Waits
  // at most `wait` while another process holds it, then fails with
  // kLockFailed. On a file system without such locks it is granted empty.
  platform::Result<FileLock> LockFolder(std::chrono::milliseconds wait) const;

 private:
  HeldFile(UniqueFd folder_fd, std::string folder, std::string name);

  UniqueFd folder_fd_;  // O_PATH
  std::string folder_;
  std::string name_;
  std::string path_;
};

}  // namespace corvel::sdk::file_helpers
