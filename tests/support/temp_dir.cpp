// A temporary folder for one test, removed with everything in it at the end.
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace corvel::test {

namespace fs = std::filesystem;

namespace {

// Makes everything below `path` removable (a test may have taken permissions
// away), then removes it.
void RemoveTree(const std::string& path) {
  // Errors are kept in ec, so a failure ends the walk or the removal quietly rather than throwing.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Owner bits are added before the iterator advances, since advancing is what opens that
    // folder; a folder a test left at mode 0 would otherwise stop the walk.
    if (it->is_directory(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path, ec);
}

// The folders this process made and has not removed yet. A process that ends
// through exit() without unwinding (a death test's child, a program stopped
// with its status) removes them at its exit; a forked child leaves its
// parent's folders alone.
struct LiveFolders {
  std::mutex mu;
  // Maps each path to the id of the process that made it; a forked child inherits the map but has
  // a different id.
  std::map<std::string, pid_t> owners;

  static LiveFolders& Get() {
    // Never deleted, so it still exists when the exit handler registered here runs.
    static LiveFolders* live = [] {
      auto* l = new LiveFolders;
      std::atexit([] { Get().RemoveOwn(); });
      return l;
    }();
    return *live;
  }
  void Add(const std::string& path) {
    std::lock_guard lock(mu);
    owners[path] = ::getpid();
  }
  void Forget(const std::string& path) {
    std::lock_guard lock(mu);
    owners.erase(path);
  }
  void RemoveOwn() {
    std::lock_guard lock(mu);
    // Only this process's own folders are removed; every entry, a parent's included, is then
    // dropped.
    for (const auto& [path, pid] : owners)
      if (pid == ::getpid()) RemoveTree(path);
    owners.clear();
  }
};

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR gives /tmp/corvel-test-XXXXXX.
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/corvel-test-XXXXXX";
  // mkdtemp rewrites the X characters in place, so it needs a writable, NUL-terminated copy.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = buf.data();
  LiveFolders::Get().Add(path_);
}

TempDir::~TempDir() {
  RemoveTree(path_);
  // Forgotten after the removal so the exit handler does not repeat it.
  LiveFolders::Get().Forget(path_);
}

std::string TempDir::Join(std::string_view relative) const {
  // An empty relative path gives the folder itself, without a trailing slash.
  if (relative.empty()) return path_;
  return path_ + "/" + std::string(relative);
}

void TempDir::WriteFile(std::string_view relative, std::string_view content, int mode) const {
  fs::path p = Join(relative);
  std::error_code ec;
  if (p.has_parent_path()) {
    fs::path parent = p.parent_path();
    std::vector<fs::path> missing;
    // For a/b/f with neither a nor a/b present, this gathers a/b then a, and the next loop makes
    // them in reverse order, outermost first.
    for (fs::path q = parent; !q.empty() && !fs::exists(q, ec); q = q.parent_path())
      missing.push_back(q);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) ::mkdir(it->c_str(), 0700);
  }
  {
    // The stream is closed at the end of this block, so all bytes are flushed before the mode is
    // set.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) ADD_FAILURE() << "cannot write " << p;
  }
  ::chmod(p.c_str(), static_cast<mode_t>(mode));
}

std::string TempDir::ReadFile(std::string_view relative) const {
  std::string out;
  if (!ReadWholeFile(Join(relative), &out)) ADD_FAILURE() << "cannot read " << Join(relative);
  return out;
}

bool TempDir::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(Join(relative), ec);
}

int TempDir::Mode(std::string_view relative) const {
  struct stat st {};
  if (::stat(Join(relative).c_str(), &st) != 0) return -1;
  // 07777 keeps the set-id and sticky bits too; any stat failure, not only a missing file, gives
  // -1.
  return static_cast<int>(st.st_mode & 07777);
}

bool ReadWholeFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file still returns true, with *out empty.
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted bytewise so the order does not depend on the directory.
  std::sort(names.begin(), names.end());
  return names;
}

bool SetAttributes(const std::string& path, int flags, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int now = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &now) == 0;
  // The current flags are read and written back changed, so bits outside flags keep their values.
  now = on ? now | flags : now & ~flags;
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
  // Saves errno from the failing call, since close may change it.
  const int err = errno;
  ::close(fd);
  errno = err;
  return done;
}

}  // namespace corvel::test
