// Loading and saving one configuration document on disk.
#include "sdk/halvex/configuration/persistor.h"

#include "platform/record.h"

namespace corvel::sdk::configuration {

using platform::Error;
using platform::Result;
using platform::Status;
namespace fh = file_helpers;

namespace {

// These are owner-only POSIX modes: 0700 gives read, write and search on the folder; 0600 gives
// read and write on the file.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// The failure of the file `path`, whose text does not decode for `cause`:
// the file and the cause, then `before_remedy`, then the remedy.
Error Undecoded(const std::string& path, const std::string& cause, const DataInterface& document,
                const std::string& before_remedy = "") {
  // For path "/h/c.json", cause "bad" and no before_remedy, with a document holding a login, the
  // message is "/h/c.json: bad; mend or remove /h/c.json and log in again".
  return Error(path + ": " + cause + "; " + before_remedy + "mend or remove " + path +
                   (document.HoldsLogin() ? " and log in again" : ""),
               platform::record::kDecodeError);
}

}  // namespace

Result<const fh::HeldFile*> DiskPersistor::File() {
  // An empty path fails on every call without touching the disk.
  if (file_path_.empty()) return Error("the home folder is unknown: set HOME or ORVANECLOUD_HOME");
  // The file is found once and cached in file_; every later load, save or lock reuses it.
  if (!file_) {
    Result<fh::HeldFile> found = fh::HeldFile::Find(file_path_, kFolderMode);
    if (!found.ok()) return found.error();
    file_.emplace(std::move(*found));
  }
  return &*file_;
}

// This does not call File(), so checking for the file never makes any folder.
bool DiskPersistor::Exists() const { return !file_path_.empty() && fh::FileExists(file_path_); }

Status DiskPersistor::Load(DataInterface& document) {
  // Resetting here keeps a decode failure from an earlier load out of UndecodedWhileHeld.
  undecoded_.reset();
  // Where this process cannot make the file's folder as its owner's, it
  // makes nothing: the document keeps its content, as on an empty home.
  Result<const fh::HeldFile*> file = File();
  // With kCannotActAs, the load succeeds and the document keeps its in-memory content.
  if (!file.ok()) return file.error().kind == fh::kCannotActAs ? Status() : file.error();
  fh::HeldFile::ReadStatus read;
  Result<std::string> bytes = (*file)->Read(kMaxConfigBytes, &read);
  if (!bytes.ok()) {
    if (bytes.error().kind != fh::kNotFound) return bytes.error();
    // read_ is cleared so that LastRead() is null and the Save below makes a new file from the
    // document's current content.
    read_.reset();
    Status saved = Save(document);
    if (!saved.ok() && saved.error().kind == fh::kCannotActAs) return {};
    return saved;
  }
  // read_ is set before decoding, so even a text that fails to decode fixes the owner and mode of
  // the next save.
  read_ = read;
  Status decoded = document.Unmarshal(*bytes);
  if (!decoded.ok()) {
    undecoded_ = decoded.error().message;
    return Undecoded((*file)->path(), *undecoded_, document);
  }
  return {};
}

Error DiskPersistor::UndecodedWhileHeld(const DataInterface& document, const Error& held) const {
  // undecoded_ is set only after File() succeeded, so file_ is present whenever the call below
  // runs.
  if (!undecoded_) return held;  // no load met such a text
  // For held message "locked", the output reads "path: cause; locked: it may be saving the file;
  // ... then, mend or remove path".
  return Undecoded(file_->path(), *undecoded_, document,
                   held.message +
                       ": it may be saving the file; run the command again once it is done, and "
                       "only where the text still does not decode then, ");
}

Status DiskPersistor::Save(const DataInterface& document) {
  Result<const fh::HeldFile*> file = File();
  if (!file.ok()) return file.error();
  Result<std::string> bytes = document.Marshal();
  // A marshal failure returns before prepared_ is touched, so a prepared save survives it.
  if (!bytes.ok()) return bytes.error();
  if (!prepared_) return (*file)->Replace(*bytes, kFileMode, LastRead(), write_);
  // The prepared save is taken out and reset before Commit, so it is used at most once, even when
  // Commit fails.
  fh::HeldFile::Prepared prepared = std::move(*prepared_);
  prepared_.reset();
  return (*file)->Commit(std::move(prepared), *bytes, write_);
}

Result<fh::FileLock> DiskPersistor::Lock(std::chrono::milliseconds wait) {
  Result<const fh::HeldFile*> file = File();
  // Any failure to find the file is relabelled kLockFailed, as Lock's callers expect.
  if (!file.ok()) return Error(file.error().message, fh::kLockFailed);
  return (*file)->LockFolder(wait);
}

Status DiskPersistor::PrepareSave(std::size_t margin) {
  // An earlier preparation is dropped first, so a failed PrepareSave leaves none behind.
  prepared_.reset();
  Result<const fh::HeldFile*> file = File();
  if (!file.ok()) return Error(file.error().message, fh::kCannotSave);
  Result<fh::HeldFile::Prepared> prepared = (*file)->Prepare(kFileMode, margin, LastRead());
  if (!prepared.ok()) return prepared.error();
  prepared_.emplace(std::move(*prepared));
  return {};
}

void DiskPersistor::DropPreparedSave() { prepared_.reset(); }

std::optional<fh::Writers> DiskPersistor::Writers() const {
  // There is nothing to report before a load has read a file, or when the file was never found.
  if (!read_ || !file_) return std::nullopt;
  fh::Writers writers = fh::WritersOf(*read_);
  writers.file = file_->path();
  writers.folder = file_->folder();
  return writers;
}

}  // namespace corvel::sdk::configuration
