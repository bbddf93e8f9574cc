// The steps that the files of the held file share: paths, holding a part of
// a path, judging what is found, and the test steps.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "sdk/common/file_helpers/file_helpers.h"
#include "sdk/common/file_helpers/held_file.h"

namespace corvel::sdk::file_helpers {

// `name` in `folder`, one slash between them ("" is the working folder).
std::string JoinPath(const std::string& folder, std::string_view name);

// The path of the folder above a folder reached by its real path ("" is the
// working folder).
std::string ParentPath(const std::string& path);

// What to do, for a message, where the owner of what has the mode `mode`
// was refused a step that needs its owner's bits `needs` (S_IRUSR, S_IWUSR,
// S_IXUSR): `chmod`, where the mode lacks one of them; else no mode
// changes it, and a security policy (a security module such as Landlock, a
// system-call filter) refuses it.
std::string ModeRemedy(mode_t mode, mode_t needs, const std::string& chmod);

// What to do, for a message, where a step in the folder held by `folder`,
// at `path`, that needs the owner's bits `needs` of the folder's mode (see
// ModeRemedy) was refused with `err`: "; " and the remedy, or "". `subject`
// names the folder in the remedy ("it" where the message is about it).
// Where the superuser could not act as the owner (`unreachable`, see
// LookInFolder), that user runs the command. The superuser is told the
// capability it lacks, and whom to run as where the owner may lie outside
// its user namespace. Only a folder of the superuser's (an older superuser
// run left it) is taken over in a folder of the caller's own (its home):
// another user's holds that user's login, so the caller keeps one of their
// own.
std::string FolderRemedy(int folder, const std::string& path, std::string_view subject, int err,
                         mode_t needs, std::optional<uid_t> unreachable);

// Holds `name` in the folder `at` without access, and reads its status;
// gives the errno where it cannot. A link is held as itself, so that its
// owner and text are those of what is held, unless `follow` (a link of the
// process file system, followed once to what it stands for).
int Hold(int at, const std::string& name, UniqueFd* held, struct stat* st, bool follow = false);

// Why what `mode` describes, found at `at`, cannot be used, where it cannot:
// a file that is read and replaced is a regular file; one that is
// `appended` to may also be a character device or a FIFO.
std::optional<platform::Error> Unusable(const std::string& at, mode_t mode, bool appended);

// Runs `step`, a look into the folder `folder` that gives 0 or an errno (an
// open, a status, a listing, a lookup), as this process; and where the
// superuser is refused it in a folder of another user's (without
// CAP_DAC_READ_SEARCH, or on a network file system that takes it for
// nobody), again as the folder's owner, who may (see AsFolderOwner). Gives
// the errno of the last try; where that user could not be acted as,
// `*unreachable` is set to them.
int LookInFolder(int folder, const std::function<int()>& step,
                 std::optional<uid_t>* unreachable = nullptr);

// Runs `step`, which the superuser was refused (EACCES) on what `owned`
// describes, again as its owner, who may: gives the errno of that try, or
// EACCES where the owner is the superuser too, or cannot be acted as (then
// `*unreachable` is set to them); so it is where the owner may lie outside
// this user namespace (see WhoIsShownAs) and the user acted as, who may be
// another, was refused.
int AgainAsOwner(const struct stat& owned, const std::function<int()>& step,
                 std::optional<uid_t>* unreachable);

// Where `err` is the superuser's EACCES at `step` on the file `name` in
// `folder`: `step` again as the file's owner (AgainAsOwner), the file's
// status looked up as LookInFolder looks. Else, or where that status cannot
// be had, `err`.
int AgainAsFileOwner(int folder, const std::string& name, int err, const std::function<int()>& step,
                     std::optional<uid_t>* unreachable);

// The attribute that keeps `name` in the folder `folder` (the folder itself
// where `name` is empty) from being replaced or changed, by its name in
// messages ("immutable", "append-only"); "" when it has none (or cannot
// tell). Learned as far as a read of the file reaches: from statx, which
// opens nothing, where the file system tells these attributes there; else
// from the flags of the file opened for reading as HeldFile::Read opens it
// (LookInFolder, then AgainAsFileOwner).
std::string_view Unchangeable(int folder, const std::string& name);

// What to do about `attribute` (see Unchangeable) of `path`: "; " and the
// superuser's chattr that takes it off, which only the superuser may; ""
// for no attribute.
std::string ChattrRemedy(std::string_view attribute, const std::string& path);

// Runs the test step set for `at`, if any (see SetStepForTesting).
void RunStep(TestStep at, int folder, const std::string& name);

}  // namespace corvel::sdk::file_helpers
