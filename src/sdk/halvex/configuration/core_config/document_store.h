// The locking, lazy loading and saving shared by the host and CF stores.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

#include "platform/record.h"
#include "platform/result.h"
#include "sdk/halvex/configuration/persistor.h"

namespace corvel::sdk::configuration::core_config {

using ErrorHandler = std::function<void(const platform::Error&)>;

// The longest a token renewal holds the lock of the host's file where the
// host sets no HTTP time-out: the bound of its request to the token service,
// which it makes under that lock, and so of its wait for the lock.
inline constexpr std::chrono::seconds kRenewalBound{30};

// How long a first read that met a text that does not decode waits for the
// file's lock before it names the file. Such a text is most likely a save
// being written in place, begun at the end of the holder's work: the
// holder lets go once that write, its flush and the release are done, in
// far less. A lock held longer is most likely not a save's (a stopped
// command, another user's), and waiting on it would only hide the file's
// fault; but it may be one slower than that, so the failure then says to
// run the command again before it says to mend the file.
inline constexpr std::chrono::seconds kTornReadBound{5};

// One document behind a read/write lock. The document is loaded once, at the
// first operation; reads share the lock; a change holds it exclusively until
// its save has finished. Failures go to the error handler, called with the
// lock held. After a failed load nothing is saved, so a file that exists but
// does not decode is never overwritten.
//
// The first load takes no lock. Where it finds a text that does not decode,
// which may be one torn by a save being written in place (a renewal's, made
// under the file's lock), the file is read once more under that lock, waited
// for at most kTornReadBound, and only a text that still does not decode
// fails the load. A lock that another process held past the bound fails it
// too, naming the file and the lock: that process may yet make the text
// whole, so the command is to be run again once it is done, and the file's
// remedy holds only where the text still does not decode then. A lock that
// could not be taken for another cause fails it naming the file with its
// remedy, and then the lock.
//
// `Data` provides `raw` (a RawMap) and the free function
// `PrepareFullWrite(Data&)`, run after each full-write change.
template <class Data>
class DocumentStore {
 public:
  // `make_data(persistor)` gives the document before its load.
  template <class MakeData>
  DocumentStore(std::unique_ptr<Persistor> persistor, ErrorHandler on_error, MakeData make_data)
      : persistor_(std::move(persistor)),
        on_error_(std::move(on_error)),
        make_data_(std::move(make_data)),
        data_(make_data_(*persistor_)) {}

  template <class F>
  auto Read(F reader) {
    std::shared_lock guard(lock_);
    Init();
    return reader(static_cast<const Data&>(data_));
  }

  // Who could have written the document's file as loaded (see
  // Persistor::Writers).
  std::optional<file_helpers::Writers> Writers() {
    return Read([this](const Data&) { return persistor_->Writers(); });
  }

  // A copy of one field.
  template <class V>
  V Get(V Data::*field) {
    return Read([field](const Data& d) { return d.*field; });
  }

  // Sets one field by a full write.
  template <class V>
  void Put(V Data::*field, const V& value) {
    Write([field, &value](Data& d) { d.*field = value; });
  }

  // Changes the document and saves all of its fields.
  template <class F>
  void Write(F change) {
    std::unique_lock guard(lock_);
    Init();
    change(data_);
    PrepareFullWrite(data_);
    (void)Save(data_);
  }

  // Changes the document (field and key-map entry) and saves the key map.
  template <class F>
  void WriteRaw(F change) {
    std::unique_lock guard(lock_);
    Init();
    change(data_);
    (void)Save(data_.raw);
  }

  // Prepares the save of a change begun under WriteRawLocked, with room for
  // the file and the given number of bytes more; see there.
  using ReadySave = std::function<platform::Status(std::size_t margin)>;

  // A raw write for a change that other processes sharing the file make too,
  // so that each change starts from the last one saved: under the
  // persistor's lock of the file (waited for at most `wait`) the document is
  // read afresh, `change(data, ready)` runs on it and gives whether to save
  // the key map, and that save ends before the lock is let go. Before a step
  // that cannot be undone (a renewal that retires the old token), `change`
  // calls `ready(margin)`, which prepares the save with room for the file
  // and `margin` more bytes and fails where it could not be made; a change that
  // finds nothing to do saves nothing and never asks. Gives the failure of
  // the lock, of the read (reported too), of `change` or of the save
  // (reported too); `change` failing saves nothing. `*locked` tells whether
  // the file's lock was held: where the file system has none, the change ran
  // without it.
  template <class F>
  platform::Status WriteRawLocked(std::chrono::milliseconds wait, F change,
                                  bool* locked = nullptr) {
    std::unique_lock guard(lock_);
    Init();
    if (load_failed_) return Save(data_.raw);  // refused and reported, as every save then
    platform::Result<file_helpers::FileLock> file_lock = persistor_->Lock(wait);
    if (!file_lock.ok()) return file_lock.error();
    if (locked != nullptr) *locked = file_lock->get() >= 0;
    if (platform::Status loaded = LoadAfresh(); !loaded.ok()) {
      Report(loaded.error());
      return loaded;
    }
    const ReadySave ready = [this](std::size_t margin) { return persistor_->PrepareSave(margin); };
    platform::Result<bool> changed = change(data_, ready);
    if (!changed.ok() || !*changed) {
      persistor_->DropPreparedSave();
      if (!changed.ok()) return changed.error();
      return {};
    }
    return Save(data_.raw);
  }

  // Reads the document afresh from its file, for a change that another
  // process may have saved meanwhile. A failure keeps the document as it
  // was and is only given back.
  platform::Status Reread() {
    std::unique_lock guard(lock_);
    Init();
    if (load_failed_) {
      return platform::Error("configuration not read: its file could not be loaded");
    }
    return LoadAfresh();
  }

 private:
  // Replaces the document by the file's content, read now; a failure keeps
  // it as it was. The lock is held.
  platform::Status LoadAfresh() {
    Data fresh = make_data_(*persistor_);
    platform::Status loaded = persistor_->Load(fresh);
    if (loaded.ok()) data_ = std::move(fresh);
    return loaded;
  }

  void Init() {
    std::call_once(init_once_, [this] {
      platform::Status loaded = persistor_->Load(data_);
      if (!loaded.ok() && loaded.error().kind == platform::record::kDecodeError) {
        platform::Result<file_helpers::FileLock> file_lock = persistor_->Lock(kTornReadBound);
        if (file_lock.ok()) {
          loaded = LoadAfresh();
        } else if (file_lock.error().kind == file_helpers::kLockHeld) {
          loaded = persistor_->UndecodedWhileHeld(data_, file_lock.error());
        } else {
          loaded = platform::Error(loaded.error().message + "; " + file_lock.error().message,
                                   loaded.error().kind);
        }
      }
      if (!loaded.ok()) {
        load_failed_ = true;
        Report(loaded.error());
      }
    });
  }

  platform::Status Save(const DataInterface& document) {
    platform::Status saved =
        load_failed_ ? platform::Error("configuration not saved: its file could not be loaded")
                     : persistor_->Save(document);
    if (!saved.ok()) Report(saved.error());
    return saved;
  }

  void Report(const platform::Error& error) {
    if (on_error_) on_error_(error);
  }

  std::unique_ptr<Persistor> persistor_;
  ErrorHandler on_error_;
  std::function<Data(const Persistor&)> make_data_;
  Data data_;
  std::once_flag init_once_;
  bool load_failed_ = false;
  std::shared_mutex lock_;
};

}  // namespace corvel::sdk::configuration::core_config
