// File-system steps of the configuration stores: existence, reading, folder
// creation and atomic replacement of a file.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::sdk::file_helpers {

// Error kinds of this folder's failures.
inline constexpr int kNotFound = 1;
inline constexpr int kPermissionDenied = 2;

// True when the status of `path` can be read (a file or folder is reachable).
bool FileExists(const std::string& path);

// The whole file. Errors carry kNotFound or kPermissionDenied where the
// system says so.
platform::Result<std::string> ReadFile(const std::string& path);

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

}  // namespace corvel::sdk::file_helpers
