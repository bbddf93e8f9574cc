// The storage of one JSON configuration document on disk.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/file_helpers/held_file.h"

namespace corvel::sdk::configuration {

// A configuration document as the persistor sees it.
class DataInterface {
 public:
  virtual ~DataInterface() = default;
  virtual platform::Result<std::string> Marshal() const = 0;
  virtual platform::Status Unmarshal(std::string_view bytes) = 0;
  // Whether the document holds a login, which its file lost takes with it:
  // the remedy of a file that does not decode then says to log in again.
  virtual bool HoldsLogin() const { return false; }
};

class Persistor {
 public:
  virtual ~Persistor() = default;
  virtual bool Exists() const = 0;
  // Reads the document; a missing file is created from the document's
  // current content, unless this process cannot make it as the owner of
  // its folder (file_helpers::kCannotActAs), where nothing is made and the
  // document keeps its content. A file that exists but does not decode is
  // left as it is, and its failure, of kind platform::record::kDecodeError,
  // names the file and the remedy. No lock is taken.
  virtual platform::Status Load(DataInterface& document) = 0;
  // Replaces the file with the document, atomically: the new file is made
  // as the owner of the file last loaded, with its mode (see
  // file_helpers::HeldFile::Prepare); before any load, as a new file.
  virtual platform::Status Save(const DataInterface& document) = 0;
  // The exclusive lock that processes sharing the file take around a change
  // that must see the file's latest content (read, change, save). Waits at
  // most `wait` for another holder, then fails with file_helpers::kLockHeld;
  // fails with file_helpers::kLockFailed where it cannot be taken for
  // another cause.
  virtual platform::Result<file_helpers::FileLock> Lock(std::chrono::milliseconds wait) = 0;
  // The failure of the last Load, which met a text that does not decode,
  // where the file could not be read again under its lock because another
  // process held that lock past the wait (`held`, of kind
  // file_helpers::kLockHeld): that process may be saving the file, so the
  // command is to be run again once it is done, and the remedy is named for
  // a text that still does not decode then. Of kind
  // platform::record::kDecodeError.
  virtual platform::Error UndecodedWhileHeld(const DataInterface& document,
                                             const platform::Error& held) const = 0;
  // Makes the next Save ready as far as it can go without the document,
  // with room for the current file and `margin` more bytes, so that a change
  // that cannot be undone (a token renewal) is begun only where its save can
  // be made. Fails with file_helpers::kCannotSave, naming the cause.
  virtual platform::Status PrepareSave(std::size_t margin) = 0;
  // Drops the save prepared and not made, if any.
  virtual void DropPreparedSave() = 0;
  // Who could have written the file as last loaded (see
  // file_helpers::WritersOf); none before a load, or where the document was
  // not read from a file of its own.
  virtual std::optional<file_helpers::Writers> Writers() const { return std::nullopt; }
};

// The file is found at the first load, save or lock, through every link on
// its way (see file_helpers::HeldFile), its missing folders made; every step
// after works on the file then found. The lock is one on its folder.
class DiskPersistor : public Persistor {
 public:
  // An empty `file_path` (no home folder found) fails every load and save.
  explicit DiskPersistor(std::string file_path,
                         file_helpers::WriteStep write = file_helpers::WriteAll)
      : file_path_(std::move(file_path)), write_(std::move(write)) {}

  bool Exists() const override;
  platform::Status Load(DataInterface& document) override;
  platform::Status Save(const DataInterface& document) override;
  platform::Result<file_helpers::FileLock> Lock(std::chrono::milliseconds wait) override;
  platform::Error UndecodedWhileHeld(const DataInterface& document,
                                     const platform::Error& held) const override;
  platform::Status PrepareSave(std::size_t margin) override;
  void DropPreparedSave() override;
  std::optional<file_helpers::Writers> Writers() const override;
  const std::string& file_path() const { return file_path_; }

 private:
  platform::Result<const file_helpers::HeldFile*> File();
  const file_helpers::HeldFile::ReadStatus* LastRead() const { return read_ ? &*read_ : nullptr; }

  std::string file_path_;
  file_helpers::WriteStep write_;
  std::optional<file_helpers::HeldFile> file_;
  std::optional<file_helpers::HeldFile::Prepared> prepared_;
  // What the last load read; none where it found no file. A save is made
  // as the owner of the file read, with its mode.
  std::optional<file_helpers::HeldFile::ReadStatus> read_;
  // Why the text the last load read does not decode; none where it decoded
  // or where no text was read.
  std::optional<std::string> undecoded_;
};

// The most bytes a configuration file is read up to, far above any real one:
// a larger file is refused unread.
inline constexpr std::size_t kMaxConfigBytes = 4 << 20;

}  // namespace corvel::sdk::configuration
