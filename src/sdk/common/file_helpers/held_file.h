// A file reached once through every link on its way, then read, locked and
// replaced through its folder held open.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/file_helpers/owned_file.h"

namespace corvel::sdk::file_helpers {

// The file is found as the kernel finds it: every symbolic link on the way
// followed, folder links included, ".." taken in the folder reached. But a
// link is followed only where that cannot turn a write of this process
// against it: a link owned by another user than this process's (effective)
// user, other than the superuser, must point to something of its own
// owner's; a link whose target is missing is followed to create it only by
// the link's own user. Finding fails otherwise, naming the link, and nothing
// is written. Missing folders of `path` itself (never of a link's text) are
// made with `folder_mode`, each as the owner of the folder above (see
// AsFolderOwner: where this process cannot act as that user, finding fails
// with kCannotActAs and nothing is made); a folder made so must still be that user's when it is
// opened, and a later find reaches under its name only that folder, or
// fails: the owner of the folder above may rename what it holds. Found
// once, the file is read, locked and replaced in the folder then reached,
// so that a link swapped in afterwards is never followed.
//
// Each part is opened once, without access (O_PATH), and judged by what is
// held: a link's owner and text, a file's owner and kind are those of what
// was opened, never of a name looked up again.
//
// A file may also be found to append to it (a trace): then no folder is
// made, and a character device or a FIFO is taken as well as a regular file.
// A link of the process file system (/proc/self/fd/2, which /dev/stderr
// names) leads to an open file rather than to a path: it is followed as the
// kernel follows it, judged by the owner of what it reaches. The file found
// to append to is held, and opened later through what is held.
class HeldFile {
 public:
  static platform::Result<HeldFile> Find(const std::string& path, mode_t folder_mode);
  static platform::Result<HeldFile> FindToAppend(const std::string& path);

  // The folder reached and the file's path in it, for messages.
  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }

  // What a read found: the status of the file read, taken from the
  // descriptor read, and of the folder that holds it.
  struct ReadStatus {
    struct stat file;
    struct stat folder;
  };

  // The whole file, up to `limit` bytes (see ReadFile; a file whose size is
  // already above it fails unread), and in `status`, where given, what was
  // read. Only a regular file is read; a missing one fails with kNotFound.
  // The superuser that may not look into the folder (see LookInFolder) reads as
  // the folder's owner; where that user may not read the file either, as the
  // file's owner; or fails saying what to do: whom to run the command as, or
  // the capability it lacks. Another user that may not read the file is told
  // what to do too (see ReadRemedy).
  platform::Result<std::string> Read(std::size_t limit = std::numeric_limits<std::size_t>::max(),
                                     ReadStatus* status = nullptr) const;

  // The file found opened for reading and appending, through what was held
  // when it was found, without ever blocking on it (a FIFO nobody drains
  // loses what does not fit; a write that would wait fails). Where the
  // process file system is not mounted, the file is opened by its name in
  // the folder held, a link there not followed, and only where that is the
  // file held. A file missing then is made with `new_mode`, exclusively, as
  // the owner of its folder's (see Prepare: the superuser gives it to that
  // user, or makes it as them); one that another process made meanwhile is
  // judged as it is found then, and a link there is not followed.
  platform::Result<UniqueFd> OpenToAppend(mode_t new_mode) const;

  // Whether the file found is the one open as `fd`.
  bool Is(int fd) const;
  // Whether the file was found to append to through a link of the process
  // file system (/proc/self/fd/2, which /dev/stderr names): an open file of
  // a process, not a file named by a path of its own.
  bool ThroughProcessLink() const { return through_process_link_; }

  // A replacement made ready as far as it can go without its bytes: a
  // temporary file in the folder, made as its owner, with room allocated
  // and flushed. Dropped unmade, it removes its file.
  class Prepared {
   public:
    Prepared(Prepared&&) noexcept;
    Prepared& operator=(Prepared&&) noexcept;
    ~Prepared();

   private:
    friend class HeldFile;
    // Watched from here on, before its file is made in `folder`.
    explicit Prepared(UniqueFd folder);
    // The file itself, open for writing, to be written in place.
    struct InPlace {};
    Prepared(UniqueFd file, InPlace);
    void Drop();
    // Done with: renamed into place or removed.
    void Settled();

    UniqueFd folder_;  // O_PATH, the folder it lies in
    UniqueFd fd_;
    std::string name_;
    mode_t mode_ = 0600;     // given once its bytes are written
    Maker maker_;            // who made it, and so renames or removes it
    bool in_place_ = false;  // `fd_` is the file itself: nothing to rename or remove
    bool watched_ = false;   // removed by a signal that ends the process
  };

  // Prepares the replacement of the file whose bytes were `read` (none: the
  // file is new), with room for that file and `margin` more bytes where
  // `margin` is above 0, so that a change that cannot be undone is begun
  // only where its save can be made: the folder takes a new file (not on a
  // read-only or full file system either), neither the file nor the folder
  // is immutable or append-only, and in a folder with the sticky bit the
  // file is this process's to replace. Fails with kCannotSave, naming the
  // folder or file and the cause (and, for want of room, the room needed);
  // where the room cannot be reserved for another cause than its lack (see
  // ReserveRoom), none is, and the save goes on.
  // The temporary files that killed saves of the same file left (those no
  // live process holds) are removed first. Whether the file is immutable or
  // append-only is learned as far as Read reaches it.
  //
  // The new file belongs from before any other user may open it to the
  // owner of the file read, with its group, mode 0600 until its bytes are
  // written, then the mode of the file read; so it does where the name now
  // holds another file: what was read is never given another owner. The
  // superuser makes it as itself and gives it to them at once, or makes it
  // as that user where it cannot give it (see AsUser); where it can do
  // neither, the save is refused, saying what it lacks. Any other process
  // makes it as itself, as any program's save does, with the group of the
  // file read where it is a member of that group. A group the new file
  // cannot keep gets no rights to it. A new file is the folder owner's,
  // with `new_mode`; where the superuser can make it as that user in no way,
  // it fails with kCannotActAs.
  //
  // A file that is a mount of its own (a file bind-mounted alone, as
  // MountedAlone tells it) cannot be renamed over: it is written in place,
  // its room reserved here, and it keeps its owner, group and mode; one that
  // cannot be written either (a read-only mount) is refused here, saying
  // what to do.
  //
  // Every step the save takes in the folder is taken by an identity that
  // can, found here, before any change that cannot be undone: the
  // temporary file is renamed and removed (and the leftovers of killed
  // saves removed) by the identity that made it, the folder looked into as
  // LookInFolder does. A save that cannot be made so is refused here.
  //
  // From before the temporary file exists until it is renamed or removed,
  // SIGINT, SIGTERM and SIGHUP remove it before they end the process (those
  // the process ignores stay ignored), as the identity that made it.
  platform::Result<Prepared> Prepare(mode_t new_mode, std::size_t margin = 0,
                                     const ReadStatus* read = nullptr) const;

  // Replaces the file with `bytes` so that a reader sees the old file or the
  // new one, never a part: the prepared file is written from its start (past
  // its room where the disk has more), cut to length, flushed and renamed
  // over the file. On failure the old file is untouched and the temporary
  // file removed. A file that cannot be replaced is written in place, under
  // the same locks, with SIGINT, SIGTERM and SIGHUP held meanwhile: one
  // prepared so, and one whose rename the kernel refuses with EBUSY (a
  // mount of its own that Prepare could not tell, or made since). The whole
  // text goes in one write from the file's start, padded with blanks to at
  // least the file's length, then is flushed and cut to length: a process
  // stopped at any step leaves the old text or the new one (blanks after
  // it at most), and a write that fails puts the old text back. Only a
  // crash, or SIGKILL between two pages of the kernel's copy of a text
  // longer than a page, can leave a part of each. A failure for an
  // attribute taken on since Prepare looked says how to take it off.
  platform::Status Commit(Prepared prepared, std::string_view bytes,
                          const WriteStep& write = WriteAll) const;

  // Prepare (no room reserved: the bytes are at hand) and Commit in one.
  platform::Status Replace(std::string_view bytes, mode_t new_mode,
                           const ReadStatus* read = nullptr,
                           const WriteStep& write = WriteAll) const;

  // An exclusive lock on the folder itself (opened for reading, as flock
  // needs no more, and as LookInFolder looks), so that no lock file is made, owned
  // or left behind. Waits
  // at most `wait` while another process holds it, then fails with
  // kLockHeld; a folder that cannot be opened fails with kLockFailed. Where
  // the folder cannot be locked at all (a file system without such locks) it
  // is granted empty.
  platform::Result<FileLock> LockFolder(std::chrono::milliseconds wait) const;

 private:
  enum class Use {
    kStore,   // a regular file, read and replaced; missing folders made
    kAppend,  // a regular file, a character device or a FIFO, appended to
  };
  HeldFile(UniqueFd folder_fd, std::string folder, std::string name, UniqueFd file_fd);
  // The steps of a file that cannot be replaced, written in place instead
  // (held_file_in_place.cpp). CommitInPlace opens the file itself where
  // `fd` is -1.
  platform::Result<Prepared> PrepareInPlace(std::size_t margin, const ReadStatus* read) const;
  platform::Result<UniqueFd> OpenInPlace(struct stat* st) const;
  platform::Status CommitInPlace(int fd, std::string_view bytes, const WriteStep& write) const;
  // `unreachable`: the owner of the file, whom the superuser could not act as.
  platform::Error InPlaceRefusal(const std::string& cause, int err,
                                 std::optional<uid_t> unreachable = std::nullopt) const;
  // What to do, for a message, where a step in the folder that needs the
  // owner's bits `needs` of its mode was refused with `err` (see
  // FolderRemedy): "; " and the remedy, or "".
  std::string Remedy(int err, mode_t needs, std::optional<uid_t> unreachable = std::nullopt) const;
  // What to do, for a message, where the read of the file was refused with
  // `err`: to the superuser, as Remedy tells for the lookup in the folder
  // (its owner's x); of the caller's own file, its owner's read and write,
  // which a store needs (see ModeRemedy); of a file of another user's in a
  // folder not the caller's, what FolderRemedy tells of that folder; else "".
  std::string ReadRemedy(int err, std::optional<uid_t> unreachable) const;
  // The refusal of a file that could not be made in the folder.
  platform::Error CannotWriteIn(int err) const;
  static platform::Result<HeldFile> Find(const std::string& path, std::optional<mode_t> folder_mode,
                                         Use use);

  UniqueFd folder_fd_;  // O_PATH
  UniqueFd file_fd_;    // O_PATH, the file found to append to, where it existed
  std::string folder_;
  std::string name_;
  std::string path_;
  bool through_process_link_ = false;
};

// Who could have written the file that was read, and so chose what it
// says: its owner; the owner of its folder, who may replace it; and anyone,
// where the file, or the folder without the sticky bit, may be written by
// its group or by others.
Writers WritersOf(const HeldFile::ReadStatus& read);

// The moments at which tests act as another process would meanwhile, each
// given the folder held and the name in it:
enum class TestStep {
  kFolderMade,      // Find made the folder `name`, and opens it again next
  kReading,         // Read opened `name`, and takes the status of what it opened next
  kFoundToAppend,   // OpenToAppend begins: `name` was found (or found missing)
  kTempMade,        // Prepare made its file `name` and gave it its owner, the ending signals held
  kRenaming,        // Commit renames its file `name` next, the signals held
  kWrittenInPlace,  // Commit's one write of the new text over `name` itself returned, the
                    // signals held; its flush and cut come next
};
// Runs `step` at that moment; empty (the default) runs nothing.
void SetStepForTesting(TestStep at, std::function<void(int folder, const std::string& name)> step);

}  // namespace corvel::sdk::file_helpers
