// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvel::test {

class TempDir {
 public:
  // A fresh folder under $TMPDIR (or /tmp), mode 0700. Removed by the
  // destructor, or at the exit of the process that made it when that process
  // ends without unwinding (exit() in a death test's child).
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `path()` joined with a relative path.
  std::string Join(std::string_view relative) const;

  // Writes `content` to the relative path, making missing folders (0700).
  void WriteFile(std::string_view relative, std::string_view content, int mode = 0600) const;
  // The file's bytes; fails the test (and returns "") when it cannot be read.
  std::string ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // The file's permission bits (e.g. 0600), or -1 when it does not exist.
  int Mode(std::string_view relative) const;

 private:
  std::string path_;
};

// Reads a whole file into *out; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* out);

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

// Sets or clears attribute flags of a file or folder as chattr does
// (FS_IMMUTABLE_FL, FS_APPEND_FL); false, errno set, where the file system or
// this process cannot.
bool SetAttributes(const std::string& path, int flags, bool on);

}  // namespace corvel::test
