// Making a file that belongs to a given user from its first moment.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>

#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"

namespace corvel::sdk::file_helpers {

// The owner and group that a file made for a user is to have.
struct Owner {
  uid_t uid;
  gid_t gid;
  // The group is that of a file read: where the file cannot be given it,
  // it gets no group rights. Otherwise it is the group the kernel gives a
  // new file of that user's, which only the superuser gives.
  bool group_read = false;
  // The file is made in a folder of that user's, where a user the user
  // database does not know is acted as with `gid` (see ActingAs): there the
  // group reaches nothing, the owner's rights on the folder deciding.
  bool in_own_folder = true;
};

// The owner and group of a file that the owner of the folder `above`
// makes there: the folder's group where it has the set-group-ID bit, or
// where the user database does not know its owner; the owner's primary
// group otherwise.
Owner NewFileOwner(const struct stat& above);

// Whether this thread works on files as the superuser itself.
bool Superuser();

// Gives the file open as `fd` the group `group`, where the identity in force
// may (its owner, a member of the group): whether it has it now.
bool Regroup(int fd, gid_t group);

// Keeps a new file, open as `fd`, where `settle` says so; otherwise
// removes it (the caller's way) and the maker tries another way.
using Settle = std::function<bool(int fd)>;
// Makes the file exclusively, mode 0600, as the identity in force, runs
// `settle` on it and keeps it where that gives true, removing it otherwise:
// its descriptor, or -1 with errno set (0 where `settle` refused it).
using Create = std::function<int(const Settle& settle)>;

// The identity that made a file for its owner: this process's own, or the
// owner's, where the superuser could not make the file there and give it.
// Every later step on the file in its folder (rename, remove) is taken by
// the same identity: where the superuser could not make the file there, it
// cannot rename or remove it there either.
struct Maker {
  bool as_owner = false;  // false: this process's own identity
  uid_t uid = 0;
  std::optional<gid_t> unknown_group;  // as AsUser takes it

  // Runs `step`, which gives 0 or an errno, as the maker; EPERM where that
  // identity can no longer be taken.
  int Run(const std::function<int()>& step) const;
};

// A file made for a user, or why none was made.
struct MadeFile {
  UniqueFd fd;
  int err = 0;
  bool group_kept = true;  // false: it has another group, so no group rights
  Maker maker;
};

// Makes a file by `create` that belongs to `owner` before any other user
// may open it, and never as the superuser's in a place of another user's.
// The superuser makes it as itself, mode 0600, and gives it to the owner
// and group at once (CAP_CHOWN: no entry in the user database is needed,
// and the owner need not be able to write in the folder), but only where
// the kernel says it holds CAP_CHOWN, and CAP_FOWNER where it takes a later
// step on the file given away (`owners_later`: changing its mode, or
// renaming it in a folder with the sticky bit), before it makes anything:
// so no file of its own is ever left in another user's folder. Where it
// may not, or the kernel refuses it the file or the give, it makes it as the
// owner (AsUser); where it can do neither, it fails with kCannotActAs,
// saying why and what to do ("run the command as user N", or with the
// capabilities it lacked), with nothing left behind. Any other process
// makes it as itself, as any program's save does, and gives it the group of
// a file read where it is a member of that group.
platform::Result<MadeFile> MakeFor(const Owner& owner, bool owners_later, const Create& create);

// Who an owner that this process sees as `uid` may be. The kernel shows
// every owner that the map of this process's user namespace leaves out as
// the overflow uid: where the map leaves anyone out, that uid stands for
// them too, and for this namespace's own user of that uid only where the
// map holds it. The initial namespace maps every uid: there the overflow uid
// is a user of its own (nobody).
enum class ShownOwner {
  kThisUser,           // the namespace's user `uid`
  kThisUserOrOutside,  // that user, or any owner outside the namespace
  kOutside,            // an owner outside the namespace: no user here has `uid`
};
ShownOwner WhoIsShownAs(uid_t uid);

// The remedy, for a message, of a step that only user `uid` can take: "; run
// the command as user N"; where `uid` may stand for an owner outside this
// user namespace (see WhoIsShownAs), it names that owner too, or, where it
// can be no user here, no user to run as, and says so.
std::string RunAsRemedy(uid_t uid);

// Gives the file open as `fd` the mode `mode` where it has another; as the
// file's owner where the superuser may not (without CAP_FOWNER).
bool ModeAsOwner(int fd, mode_t mode);

}  // namespace corvel::sdk::file_helpers
