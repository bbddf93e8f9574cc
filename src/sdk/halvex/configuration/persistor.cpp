// Loading and saving one configuration document on disk.
#include "sdk/halvex/configuration/persistor.h"

#include <filesystem>

namespace corvel::sdk::configuration {

using platform::Error;
using platform::Status;
namespace fh = file_helpers;

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

Error NoHome() { return Error("the home folder is unknown: set HOME or ORVANECLOUD_HOME"); }

}  // namespace

bool DiskPersistor::Exists() const { return !file_path_.empty() && fh::FileExists(file_path_); }

Status DiskPersistor::Load(DataInterface& document) {
  if (file_path_.empty()) return NoHome();
  Status made = fh::MakeDirs(std::filesystem::path(file_path_).parent_path().string(), kFolderMode);
  if (!made.ok()) return made;
  platform::Result<std::string> bytes = fh::ReadFile(file_path_);
  if (!bytes.ok()) {
    if (bytes.error().kind == fh::kNotFound) return Save(document);
    return bytes.error();
  }
  Status decoded = document.Unmarshal(*bytes);
  if (!decoded.ok())
    return Error(file_path_ + ": " + decoded.error().message, decoded.error().kind);
  return {};
}

Status DiskPersistor::Save(const DataInterface& document) {
  if (file_path_.empty()) return NoHome();
  platform::Result<std::string> bytes = document.Marshal();
  if (!bytes.ok()) return bytes.error();
  return fh::WriteFileAtomic(file_path_, *bytes, kFileMode, write_);
}

platform::Result<fh::FileLock> DiskPersistor::Lock(std::chrono::milliseconds wait) {
  if (file_path_.empty()) return NoHome();
  Status made = fh::MakeDirs(std::filesystem::path(file_path_).parent_path().string(), kFolderMode);
  if (!made.ok()) return Error(made.error().message, fh::kLockFailed);
  return fh::LockFor(file_path_, wait);
}

}  // namespace corvel::sdk::configuration
