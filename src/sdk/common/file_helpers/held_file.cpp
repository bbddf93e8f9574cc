// Finding a file through the links on its way, and reading, locking and
// replacing it through its folder held open.
#include "sdk/common/file_helpers/held_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/capability.h>
#include <linux/falloc.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// The kernel's own bound on the links met in resolving one path.
constexpr int kMaxLinks = 40;

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  return joined += name;
}

// The path of the folder above a folder reached by its real path ("" is the
// working folder).
std::string ParentPath(const std::string& path) {
  if (path == "/") return path;
  if (path.empty() || path == ".." || path.ends_with("/..")) return JoinPath(path, "..");
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder reached, held open without access (O_PATH), and its path.
struct Place {
  UniqueFd fd;
  std::string path;
};

// Opens the folder `name` in `at`; a link there is not followed.
Result<Place> OpenPlace(int at, const char* name, std::string path) {
  const int fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return SystemError("cannot open the folder", path, errno);
  return Place{UniqueFd(fd), std::move(path)};
}

// Another hold of the same folder: nothing is looked up, so no right to
// search it is needed.
Result<Place> Copy(const Place& place) {
  const int fd = ::fcntl(place.fd.get(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return SystemError("cannot open the folder", place.path, errno);
  return Place{UniqueFd(fd), place.path};
}

// The working folder, where a relative path starts. Its name in messages is
// its real path where the system tells it.
Result<Place> WorkingFolder() {
  const int fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) return Place{UniqueFd(fd), ""};
  const int err = errno;
  std::string name(PATH_MAX, '\0');
  name = ::getcwd(name.data(), name.size()) != nullptr ? name.c_str() : ".";
  return SystemError("cannot open the working folder", name, err);
}

// The folders this process has made in folders of other users, each by the
// folder that holds it and its name there: such a user may rename what their
// folder holds, so a later walk that finds another folder under that name
// stops there.
class MadeFolders {
 public:
  void Add(const struct stat& above, const std::string& name, const struct stat& made) {
    std::lock_guard lock(mu_);
    Entry entry{above.st_dev, above.st_ino, name, made.st_dev, made.st_ino};
    for (Entry& e : made_) {
      if (e.Names(above, name)) {
        e = std::move(entry);  // made again: the first one is gone
        return;
      }
    }
    made_.push_back(std::move(entry));
  }
  // False where `found`, named `name` in `above`, is not the folder made there.
  bool Holds(const struct stat& above, const std::string& name, const struct stat& found) {
    std::lock_guard lock(mu_);
    for (const Entry& e : made_) {
      if (e.Names(above, name)) return e.dev == found.st_dev && e.ino == found.st_ino;
    }
    return true;
  }

 private:
  struct Entry {
    bool Names(const struct stat& in, const std::string& entry) const {
      return above_dev == in.st_dev && above_ino == in.st_ino && name == entry;
    }
    dev_t above_dev;
    ino_t above_ino;
    std::string name;
    dev_t dev;
    ino_t ino;
  };
  std::mutex mu_;
  std::vector<Entry> made_;
};

MadeFolders& Made() {
  static MadeFolders* made = new MadeFolders;  // never destroyed: walks may run at exit
  return *made;
}

Error NotTheFolderMade(const std::string& path, const std::string& cause) {
  return Error("the folder " + path + " that this command made was replaced: " + cause +
               "; nothing is written in it");
}

// A path split before its last part: "a/b/c" -> {"a/b/", "c"}.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool NamesAFile(std::string_view name) { return !name.empty() && name != "." && name != ".."; }

// Whether the folder held by `fd` is in the process file system, whose links
// (a process's open files, its working folder) the kernel follows to what
// they stand for, not by their text.
bool OnProcessFileSystem(int fd) {
  struct statfs fs;
  return ::fstatfs(fd, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Why what `mode` describes, found at `at`, cannot be used, where it cannot:
// a file that is read and replaced is a regular file; one that is
// `appended` to may also be a character device or a FIFO.
std::optional<Error> Unusable(const std::string& at, mode_t mode, bool appended) {
  if (S_ISDIR(mode)) return Error(at + " is a folder, not a file");
  if (S_ISREG(mode)) return std::nullopt;
  if (!appended) return Error(at + " is not a regular file");
  if (S_ISCHR(mode) || S_ISFIFO(mode)) return std::nullopt;
  return Error(at + " is neither a file nor a character device or a FIFO");
}

using StepForTesting = std::function<void(int, const std::string&)>;

StepForTesting& Step(TestStep at) {
  // One for each step, the last being kRenaming; never destroyed: walks may run at exit.
  static auto* steps = new StepForTesting[static_cast<int>(TestStep::kRenaming) + 1];
  return steps[static_cast<int>(at)];
}

void RunStep(TestStep at, int folder, const std::string& name) {
  if (const StepForTesting& step = Step(at)) step(folder, name);
}

// Holds `name` in the folder `at` without access, and reads its status;
// gives the errno where it cannot. A link is held as itself, so that its
// owner and text are those of what is held, unless `follow` (a link of the
// process file system, followed once to what it stands for).
int Hold(int at, const std::string& name, UniqueFd* held, struct stat* st, bool follow = false) {
  *held = UniqueFd(::openat(at, name.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (held->get() < 0 || ::fstat(held->get(), st) != 0) return errno;
  return 0;
}

// Resolves paths as the kernel does, part by part, deciding at each symbolic
// link whether this process may follow it to write.
class Walker {
 public:
  explicit Walker(mode_t folder_mode) : folder_mode_(folder_mode) {}

  // The folder that `text` names, read from the folder `from` (a link's text
  // is read from the folder that holds the link). Missing folders are made
  // where `may_create`.
  Result<Place> Folder(const Place& from, std::string_view text, bool may_create) {
    Result<Place> at = text.starts_with('/') ? OpenPlace(AT_FDCWD, "/", "/") : Copy(from);
    while (at.ok() && !text.empty()) {
      const size_t slash = text.find('/');
      const std::string part(text.substr(0, slash));
      text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        at = OpenPlace(at->fd.get(), "..", ParentPath(at->path));
      } else {
        at = Step(*at, part, may_create);
      }
    }
    return at;
  }

  // The text of the link held by `link`, counted against the kernel's bound.
  Result<std::string> ReadLink(int link, const std::string& path) {
    if (++links_ > kMaxLinks) return SystemError("cannot follow", path, ELOOP);
    std::string text(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(link, "", text.data(), text.size());
    if (n < 0) return SystemError("cannot read the link", path, errno);
    if (static_cast<size_t>(n) == text.size()) {
      return SystemError("cannot read the link", path, ENAMETOOLONG);
    }
    text.resize(static_cast<size_t>(n));
    return text;
  }

  // A link of another user decides where a write of this process lands: it
  // is followed only when its owner owns what it points to, or is the
  // superuser. `target_owner` is empty for a target that does not exist,
  // which only the link's own user follows to create.
  Status Trust(const std::string& link, uid_t link_owner, std::optional<uid_t> target_owner,
               const std::string& target) const {
    if (link_owner == euid_) return {};
    if (!target_owner) {
      return Error("the symbolic link " + link + " is not followed: it belongs to user " +
                   std::to_string(link_owner) + " and " + target +
                   ", which it points to, does not exist; only that user's commands create it");
    }
    if (link_owner == 0 || link_owner == *target_owner) return {};
    return Error("the symbolic link " + link + " is not followed: it belongs to user " +
                 std::to_string(link_owner) + ", but " + target +
                 ", which it points to, belongs to user " + std::to_string(*target_owner));
  }

 private:
  // The folder `name` in `at`, following it when it is a link.
  Result<Place> Step(const Place& at, const std::string& name, bool may_create) {
    const std::string path = JoinPath(at.path, name);
    struct stat st;
    UniqueFd held;
    if (const int err = Hold(at.fd.get(), name, &held, &st); err != 0) {
      if (err != ENOENT || !may_create) return SystemError("cannot open the folder", path, err);
      return Make(at, name, path);
    }
    if (!S_ISLNK(st.st_mode)) return Existing(at, name, path);
    Result<std::string> text = ReadLink(held.get(), path);
    if (!text.ok()) return text.error();
    // Nothing is made along a link's text: the kernel makes no folder either.
    Result<Place> target = Folder(at, *text, false);
    if (!target.ok()) return target;
    struct stat reached;
    if (::fstat(target->fd.get(), &reached) != 0) {
      return SystemError("cannot open the folder", target->path, errno);
    }
    if (Status trusted = Trust(path, st.st_uid, reached.st_uid, target->path); !trusted.ok()) {
      return trusted.error();
    }
    return target;
  }

  // Makes the folder `name` in `at`, as the user who owns `at`: in another
  // user's folder it is that user's from the start. Opened again by its
  // name, it must still be a folder of the user who made it.
  Result<Place> Make(const Place& at, const std::string& name, const std::string& path) {
    int err = 0;
    Result<uid_t> maker = AsFolderOwner(at.fd.get(), [&] {
      if (::mkdirat(at.fd.get(), name.c_str(), folder_mode_) != 0) err = errno;
    });
    // A folder is never given away: no race can then give away another.
    if (!maker.ok()) {
      return Error("cannot create the folder " + path + " as the owner of " + at.path + ": " +
                       maker.error().message,
                   maker.error().kind);
    }
    if (err == EEXIST) return Existing(at, name, path);  // made by another process meanwhile
    if (err != 0) return SystemError("cannot create the folder", path, err);
    RunStep(TestStep::kFolderMade, at.fd.get(), name);
    Result<Opened> made = Open(at, name, path);
    if (!made.ok()) return made.error();
    if (made->st.st_uid != *maker) {
      return NotTheFolderMade(path, "it belongs to user " + std::to_string(made->st.st_uid) +
                                        ", not to user " + std::to_string(*maker) +
                                        ", who made it");
    }
    if (made->above.st_uid != euid_) Made().Add(made->above, name, made->st);
    return std::move(made->place);
  }

  // The folder `name` in `at`, found there; where this process made a
  // folder of that name in `at` before, only that folder.
  Result<Place> Existing(const Place& at, const std::string& name, const std::string& path) {
    Result<Opened> found = Open(at, name, path);
    if (!found.ok()) return found.error();
    if (found->above.st_uid != euid_ && !Made().Holds(found->above, name, found->st)) {
      return NotTheFolderMade(path, "another folder has its name");
    }
    return std::move(found->place);
  }

  // The folder `name` in `at`, opened, with its status and that of `at`.
  struct Opened {
    Place place;
    struct stat above;
    struct stat st;
  };
  static Result<Opened> Open(const Place& at, const std::string& name, const std::string& path) {
    Result<Place> place = OpenPlace(at.fd.get(), name.c_str(), path);
    if (!place.ok()) return place.error();
    Opened opened{std::move(*place), {}, {}};
    if (::fstat(at.fd.get(), &opened.above) != 0 ||
        ::fstat(opened.place.fd.get(), &opened.st) != 0) {
      return SystemError("cannot open the folder", path, errno);
    }
    return opened;
  }

  const uid_t euid_ = ::geteuid();
  const mode_t folder_mode_;
  int links_ = 0;
};

// The span of a wait, as people say it.
std::string Span(std::chrono::milliseconds wait) {
  if (wait.count() % 1000 != 0) return std::to_string(wait.count()) + " ms";
  const long long seconds = wait.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The prepared file that SIGINT, SIGTERM or SIGHUP removes before the
// process ends by that signal, as it would have without a handler: a save
// stopped at any step (waiting for its file's lock, or on the token service)
// leaves nothing behind. The handlers are set before the file is made, and
// remove only what this process made: never a file of another process that
// held the chosen name. One file at a time; a signal that this process
// ignores stays ignored.
namespace watch {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the name holds, for the handler.
enum State : int {
  kIdle,      // nothing watched; the handlers are not set
  kNamed,     // no file of this process's
  kChanging,  // a file being made or removed, by a thread that blocks the signals
  kOurs,      // this process's file
};
std::atomic<int> state{kIdle};
int folder = -1;
char name[NAME_MAX + 1];
struct sigaction previous[std::size(kEndingSignals)];
bool installed[std::size(kEndingSignals)];

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void RemoveAndEnd(int signal) {
  int now = state.load();
  // Another thread is amid its step, which no signal interrupts: a moment.
  while (now == kChanging) now = state.load();
  if (now == kOurs) (void)::unlinkat(folder, name, 0);
  struct sigaction ending {};
  ending.sa_handler = SIG_DFL;
  sigemptyset(&ending.sa_mask);
  (void)::sigaction(signal, &ending, nullptr);
  // Blocked while this handler runs, the signal ends the process on return.
  (void)::raise(signal);
}

// Sets the handlers for a file yet to be made in `at`; false where another
// file is watched.
bool Begin(int at) {
  static_assert(std::atomic<int>::is_always_lock_free);
  int idle = kIdle;
  if (!state.compare_exchange_strong(idle, kNamed)) return false;
  folder = at;
  struct sigaction handler {};
  handler.sa_handler = RemoveAndEnd;
  handler.sa_mask = EndingSignals();
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    installed[i] = ::sigaction(kEndingSignals[i], nullptr, &previous[i]) == 0 &&
                   previous[i].sa_handler == SIG_DFL &&
                   ::sigaction(kEndingSignals[i], &handler, nullptr) == 0;
  }
  return true;
}

// Takes `file` (NAME_MAX bytes at most) as the name of the file to make.
void Name(const std::string& file) {
  state.store(kNamed);
  std::memcpy(name, file.c_str(), file.size() + 1);
}

// Runs `step` with the ending signals blocked in this thread: one that
// comes meanwhile ends the process only after it.
void Held(const std::function<void()>& step) {
  const sigset_t ending = EndingSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  step();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Runs `step`, which makes or removes the named file and tells whether the
// name then holds this process's file, with the signals blocked in this
// thread: one that comes meanwhile is handled after, knowing that. Where
// the file is not `watched`, `step` alone.
void Change(bool watched, const std::function<bool()>& step) {
  if (!watched) {
    step();
    return;
  }
  Held([&] {
    state.store(kChanging);
    state.store(step() ? kOurs : kNamed);
  });
}

// Once the file is renamed or removed.
void End() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (installed[i]) (void)::sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
  state.store(kIdle);
}

}  // namespace watch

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
Owner NewFileOwner(const struct stat& above) {
  if (above.st_mode & S_ISGID) return {above.st_uid, above.st_gid};
  const std::optional<UserEntry> entry = LookUpUser(above.st_uid);
  return {above.st_uid, entry ? entry->group : above.st_gid};
}

// Whether this thread works on files as the superuser itself.
bool Superuser() { return ::geteuid() == 0 && FileSystemUser() == 0; }

// Gives the file open as `fd` the group `group`, where the identity in force
// may (its owner, a member of the group): whether it has it now.
bool Regroup(int fd, gid_t group) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_gid == group) return true;
  return ::fchown(fd, static_cast<uid_t>(-1), group) == 0;
}

// Keeps a new file, open as `fd`, where `settle` says so; otherwise
// removes it (the caller's way) and the maker tries another way.
using Settle = std::function<bool(int fd)>;
// Makes the file exclusively, mode 0600, as the identity in force, runs
// `settle` on it and keeps it where that gives true, removing it otherwise:
// its descriptor, or -1 with errno set (0 where `settle` refused it).
using Create = std::function<int(const Settle& settle)>;

// A file made for a user, or why none was made.
struct MadeFile {
  UniqueFd fd;
  int err = 0;
  bool group_kept = true;  // false: it has another group, so no group rights
};

// Makes a file by `create` that belongs to `owner` before any other user
// may open it, and never as the superuser's in a place of another user's.
// The superuser makes it as itself, mode 0600, and gives it to the owner
// and group at once (CAP_CHOWN: no entry in the user database is needed,
// and the owner need not be able to write in the folder). Where it cannot
// give it, or could not change the given file's mode later (`mode_later`,
// CAP_FOWNER), or may not make it at all, it makes it as the owner
// (AsUser); where it can do neither, it fails with kCannotActAs, saying
// why, with nothing left behind. Any other process makes it as itself, as
// any program's save does, and gives it the group of a file read where it
// is a member of that group.
Result<MadeFile> MakeFor(const Owner& owner, bool mode_later, const Create& create) {
  MadeFile made;
  auto run = [&](const Settle& settle) {
    errno = 0;
    made.fd = UniqueFd(create(settle));
    made.err = made.fd.get() < 0 ? errno : 0;
  };
  const Settle regroup = [&](int fd) {
    made.group_kept = !owner.group_read || Regroup(fd, owner.gid);
    return true;
  };
  if (!Superuser()) {
    run(regroup);
    return made;
  }
  int give_err = 0;
  run([&](int fd) {
    if (::fchown(fd, owner.uid, owner.gid) == 0 && (!mode_later || ::fchmod(fd, 0600) == 0)) {
      return true;
    }
    give_err = errno;
    return false;
  });
  // Where the superuser may not even make it (without CAP_DAC_OVERRIDE in
  // a folder of the owner's), the owner may.
  const bool denied = made.fd.get() < 0 && (made.err == EACCES || made.err == EPERM);
  if (give_err == 0 && !denied) return made;
  Result<uid_t> as = AsUser(
      owner.uid, [&] { run(regroup); },
      owner.in_own_folder ? std::optional<gid_t>(owner.gid) : std::nullopt);
  if (as.ok() || denied) return made;
  std::string lacks = std::strerror(give_err);
  for (const int capability : {CAP_CHOWN, CAP_FOWNER}) {
    if (!HasCapability(capability)) {
      lacks = "this process lacks " + CapabilityName(capability);
      break;
    }
  }
  return Error("this command cannot give a new file to user " + std::to_string(owner.uid) + " (" +
                   lacks + "), and " + as.error().message,
               kCannotActAs);
}

// A temporary file of Replace, made and locked. The lock is held until the
// file has been renamed into place, so that another save can tell a file in
// use from one that a killed process left behind.
struct LockedTemp {
  UniqueFd fd;
  std::string name;
  std::string failure;  // why none could be made
  int kind = kCannotSave;
  bool group_kept = true;
};

constexpr size_t kTempSuffix = 6;

// Makes the temporary file in `folder` for `owner` (see MakeFor), watched
// where `watched` (see watch) from the moment it exists.
LockedTemp MakeLockedTemp(int folder, const std::string& prefix, bool watched, const Owner& owner,
                          bool mode_later) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    LockedTemp temp{UniqueFd(), prefix, ""};
    for (size_t i = 0; i < kTempSuffix; ++i) temp.name += kLetters[pick(random)];
    if (temp.name.size() > NAME_MAX) return LockedTemp{UniqueFd(), "", std::strerror(ENAMETOOLONG)};
    if (watched) watch::Name(temp.name);
    const Create create = [&](const Settle& settle) {
      int fd = -1;
      int err = 0;
      watch::Change(watched, [&] {
        fd = ::openat(folder, temp.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        err = errno;
        if (fd < 0) return false;
        if (!settle(fd)) {
          ::unlinkat(folder, temp.name.c_str(), 0);
          ::close(fd);
          fd = -1;
          err = 0;
          return false;
        }
        RunStep(TestStep::kTempMade, folder, temp.name);
        return true;
      });
      errno = err;
      return fd;
    };
    Result<MadeFile> made = MakeFor(owner, mode_later, create);
    if (!made.ok()) {
      return LockedTemp{UniqueFd(), "", made.error().message, made.error().kind};
    }
    temp.fd = std::move(made->fd);
    temp.group_kept = made->group_kept;
    if (temp.fd.get() < 0) {
      if (made->err == EEXIST) continue;
      temp.failure = std::strerror(made->err);
      return temp;
    }
    // Waited for with the signals open: a user may hold the lock of a file
    // in their own folder for ever. Without locks (some network file
    // systems) the file is still written; leftovers are then never taken
    // for someone else's.
    int locked;
    while ((locked = ::flock(temp.fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) return temp;
    // Another save may have taken the fresh file for a leftover and removed
    // it before the lock was ours: make a new one.
    struct stat st;
    if (::fstat(temp.fd.get(), &st) == 0 && st.st_nlink == 0) {
      watch::Change(watched, [] { return false; });
      continue;
    }
    return temp;
  }
  return LockedTemp{UniqueFd(), "", std::strerror(EEXIST)};
}

// Gives the file open as `fd` the mode `mode` where it has another; as the
// file's owner where the superuser may not (without CAP_FOWNER).
bool ModeAsOwner(int fd, mode_t mode) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0) return true;
  if (errno != EPERM || !Superuser()) return false;
  int err = 0;
  Result<uid_t> as = AsUser(
      st.st_uid, [&] { err = ::fchmod(fd, mode) == 0 ? 0 : errno; }, st.st_gid);
  errno = as.ok() ? err : EPERM;
  return as.ok() && err == 0;
}

// Whether the process file system shows this process's open files, through
// which a file held is opened again.
bool ProcessFilesShown() {
  struct statfs fs;
  return ::statfs("/proc/self/fd", &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// Whether `name` in `folder` is the root of a mount of its own, as a file
// bind-mounted alone into a container is: it cannot be renamed over, only
// written in place.
bool MountedAlone(int folder, const std::string& name) {
  struct statx file {};
  if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &file) != 0) return false;
  if (file.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
    return (file.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  struct statx above {};
  return (file.stx_mask & STATX_MNT_ID) &&
         ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &above) == 0 &&
         (above.stx_mask & STATX_MNT_ID) && above.stx_mnt_id != file.stx_mnt_id;
}

// The attributes that keep a file or folder from being replaced or changed,
// by their name in messages; "" when it has none (or cannot tell).
std::string_view Unchangeable(int fd) {
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return {};
  if (flags & FS_IMMUTABLE_FL) return "immutable";
  if (flags & FS_APPEND_FL) return "append-only";
  return {};
}

// Removes the temporary files named `prefix` and a suffix in `folder` that no
// live process holds: those a killed or failed save left behind.
void RemoveLeftovers(int folder, const std::string& prefix) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + kTempSuffix || !name.starts_with(prefix)) continue;
    UniqueFd fd(::openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use, or no locks here
    struct stat held, named;
    if (::fstat(fd.get(), &held) == 0 &&
        ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(named.st_mode) && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      ::unlinkat(folder, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

}  // namespace

void SetStepForTesting(TestStep at, std::function<void(int folder, const std::string& name)> step) {
  Step(at) = std::move(step);
}

Writers WritersOf(const HeldFile::ReadStatus& read) {
  Writers writers;
  writers.file_owner = read.file.st_uid;
  writers.folder_owner = read.folder.st_uid;
  writers.file_mode = read.file.st_mode;
  writers.folder_mode = read.folder.st_mode;
  writers.users.push_back(read.file.st_uid);
  if (read.folder.st_uid != read.file.st_uid) writers.users.push_back(read.folder.st_uid);
  constexpr mode_t kGroupOrOthers = S_IWGRP | S_IWOTH;
  writers.anyone =
      (read.file.st_mode & kGroupOrOthers) != 0 ||
      ((read.folder.st_mode & kGroupOrOthers) != 0 && !(read.folder.st_mode & S_ISVTX));
  return writers;
}

HeldFile::HeldFile(UniqueFd folder_fd, std::string folder, std::string name, UniqueFd file_fd)
    : folder_fd_(std::move(folder_fd)),
      file_fd_(std::move(file_fd)),
      folder_(std::move(folder)),
      name_(std::move(name)),
      path_(JoinPath(folder_, name_)) {}

Result<HeldFile> HeldFile::Find(const std::string& path, mode_t folder_mode) {
  return Find(path, folder_mode, Use::kStore);
}

Result<HeldFile> HeldFile::FindToAppend(const std::string& path) {
  return Find(path, std::nullopt, Use::kAppend);
}

Result<HeldFile> HeldFile::Find(const std::string& path, std::optional<mode_t> folder_mode,
                                Use use) {
  auto [folder_text, name_text] = SplitLast(path);
  if (!NamesAFile(name_text)) return Error(path + " names a folder, not a file");
  Walker walker(folder_mode.value_or(0));
  // Only a relative path has anything to do with the working folder, which
  // this process may not even be allowed to search.
  Result<Place> start = folder_text.starts_with('/') ? Result<Place>(Place{}) : WorkingFolder();
  if (!start.ok()) return start.error();
  Result<Place> folder = walker.Folder(*start, folder_text, folder_mode.has_value());
  std::string name(name_text);
  // The links met on the way from `path` to the file, each judged by what
  // is found at the end.
  struct Link {
    std::string path;
    uid_t owner;
  };
  std::vector<Link> links;
  std::optional<uid_t> owner;  // of the file found; none when it is missing
  UniqueFd file;               // the file found to append to, held
  const bool appended = use == Use::kAppend;
  for (;;) {
    if (!folder.ok()) return folder.error();
    const std::string at = JoinPath(folder->path, name);
    struct stat st;
    UniqueFd held;
    if (const int err = Hold(folder->fd.get(), name, &held, &st); err != 0) {
      if (err != ENOENT) return SystemError("cannot open", at, err);
      break;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (auto refused = Unusable(at, st.st_mode, appended)) return *refused;
      owner = st.st_uid;
      if (appended) file = std::move(held);
      break;
    }
    links.push_back({at, st.st_uid});
    if (appended && OnProcessFileSystem(folder->fd.get())) {
      // Followed once, and judged by what that reached.
      if (const int err = Hold(folder->fd.get(), name, &held, &st, true); err != 0) {
        return SystemError("cannot open", at, err);
      }
      if (auto refused = Unusable(at, st.st_mode, appended)) return *refused;
      owner = st.st_uid;
      file = std::move(held);
      break;
    }
    Result<std::string> text = walker.ReadLink(held.get(), at);
    if (!text.ok()) return text.error();
    auto [text_folder, text_name] = SplitLast(*text);
    if (!NamesAFile(text_name)) return Error(at + " points to a folder, not a file");
    name = std::string(text_name);
    folder = walker.Folder(*folder, text_folder, false);
  }
  const std::string found = JoinPath(folder->path, name);
  for (const Link& link : links) {
    if (Status trusted = walker.Trust(link.path, link.owner, owner, found); !trusted.ok()) {
      return trusted.error();
    }
  }
  return HeldFile(std::move(folder->fd), std::move(folder->path), std::move(name), std::move(file));
}

Result<std::string> HeldFile::Read(std::size_t limit, ReadStatus* status) const {
  // Non-blocking, so that a pipe swapped in is refused instead of waited on.
  UniqueFd fd(
      ::openat(folder_fd_.get(), name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) return SystemError("cannot open", path_, errno);
  RunStep(TestStep::kReading, folder_fd_.get(), name_);
  ReadStatus read;
  if (::fstat(fd.get(), &read.file) != 0 || ::fstat(folder_fd_.get(), &read.folder) != 0) {
    return SystemError("cannot read", path_, errno);
  }
  if (!S_ISREG(read.file.st_mode)) return Error(path_ + " is not a regular file");
  if (static_cast<std::uintmax_t>(read.file.st_size) > limit) return TooLarge(path_, limit);
  Result<std::string> bytes = ReadOpenFile(fd.get(), path_, limit);
  if (bytes.ok() && status != nullptr) *status = read;
  return bytes;
}

Result<UniqueFd> HeldFile::OpenToAppend(mode_t new_mode) const {
  const int folder = folder_fd_.get();
  auto failed = [&](int err) { return Error("open " + path_ + ": " + ErrnoText(err)); };
  constexpr int kAppend = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // The very file held, whatever its name holds now: opened through the
  // process file system where it is mounted; else by its name in the
  // folder held, a link there not followed, and kept only where it is the
  // file held.
  auto reopen = [&](int held) -> Result<UniqueFd> {
    struct stat judged, opened;
    if (::fstat(held, &judged) != 0) return failed(errno);
    const std::string by_process = "/proc/self/fd/" + std::to_string(held);
    UniqueFd fd(ProcessFilesShown() ? ::open(by_process.c_str(), kAppend)
                                    : ::openat(folder, name_.c_str(), kAppend | O_NOFOLLOW));
    if (fd.get() < 0) return failed(errno);
    if (::fstat(fd.get(), &opened) != 0) return failed(errno);
    if (opened.st_dev != judged.st_dev || opened.st_ino != judged.st_ino) {
      return Error("open " + path_ + ": another file took its place after it was found");
    }
    return fd;
  };
  RunStep(TestStep::kFoundToAppend, folder, name_);
  if (file_fd_.get() >= 0) return reopen(file_fd_.get());
  struct stat above;
  if (::fstat(folder, &above) != 0) return failed(errno);
  const Owner owner = NewFileOwner(above);
  Result<MadeFile> made = MakeFor(owner, false, [&](const Settle& settle) {
    UniqueFd fd(::openat(folder, name_.c_str(), kAppend | O_CREAT | O_EXCL | O_NOFOLLOW, new_mode));
    if (fd.get() < 0 || settle(fd.get())) return fd.Release();
    ::unlinkat(folder, name_.c_str(), 0);
    errno = 0;
    return -1;
  });
  if (!made.ok()) {
    return Error("cannot create " + path_ + " for user " + std::to_string(owner.uid) +
                     ", who owns its folder: " + made.error().message +
                     "; run the command as user " + std::to_string(owner.uid),
                 made.error().kind);
  }
  if (made->fd.get() >= 0) return std::move(made->fd);
  if (made->err != EEXIST) return failed(made->err);
  // Made by another process meanwhile: judged as it is found now, and a
  // link put there is not followed.
  UniqueFd held;
  struct stat st;
  if (const int held_err = Hold(folder, name_, &held, &st); held_err != 0) return failed(held_err);
  if (S_ISLNK(st.st_mode)) return failed(ELOOP);
  if (auto refused = Unusable(path_, st.st_mode, true)) return *refused;
  return reopen(held.get());
}

bool HeldFile::Is(int fd) const {
  struct stat found, open;
  return file_fd_.get() >= 0 && ::fstat(file_fd_.get(), &found) == 0 && ::fstat(fd, &open) == 0 &&
         found.st_dev == open.st_dev && found.st_ino == open.st_ino;
}

HeldFile::Prepared::Prepared(UniqueFd folder)
    : folder_(std::move(folder)), watched_(watch::Begin(folder_.get())) {}

HeldFile::Prepared::Prepared(UniqueFd file, InPlace) : fd_(std::move(file)), in_place_(true) {}

HeldFile::Prepared::Prepared(Prepared&& other) noexcept
    : folder_(std::move(other.folder_)),
      fd_(std::move(other.fd_)),
      name_(std::move(other.name_)),
      mode_(other.mode_),
      in_place_(other.in_place_),
      watched_(std::exchange(other.watched_, false)) {}

HeldFile::Prepared& HeldFile::Prepared::operator=(Prepared&& other) noexcept {
  if (this != &other) {
    Drop();
    folder_ = std::move(other.folder_);
    fd_ = std::move(other.fd_);
    name_ = std::move(other.name_);
    mode_ = other.mode_;
    in_place_ = other.in_place_;
    watched_ = std::exchange(other.watched_, false);
  }
  return *this;
}

HeldFile::Prepared::~Prepared() { Drop(); }

void HeldFile::Prepared::Drop() {
  if (fd_.get() >= 0 && !in_place_) {
    watch::Change(watched_, [&] {
      ::unlinkat(folder_.get(), name_.c_str(), 0);
      return false;
    });
  }
  Settled();
}

void HeldFile::Prepared::Settled() {
  fd_ = UniqueFd();
  if (std::exchange(watched_, false)) watch::End();
}

Result<HeldFile::Prepared> HeldFile::PrepareInPlace(std::size_t margin,
                                                    const ReadStatus* read) const {
  auto refused = [&](const std::string& cause) {
    return Error("cannot save " + path_ + ": it is mounted on its own, so it cannot be replaced, " +
                     "and it cannot be written: " + cause,
                 kCannotSave);
  };
  UniqueFd file(::openat(folder_fd_.get(), name_.c_str(),
                         O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) return refused(ErrnoText(errno));
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return refused(ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) return Error(path_ + " is not a regular file", kCannotSave);
  if (margin > 0) {
    // Reserved past its end, unseen by readers until written.
    const std::size_t room =
        static_cast<std::size_t>(read != nullptr ? read->file.st_size : st.st_size) + margin;
    if (::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(room)) != 0 &&
        errno != EOPNOTSUPP) {
      return refused(ErrnoText(errno) + ": the save needs room for " + std::to_string(room) +
                     " bytes");
    }
  }
  return Prepared(std::move(file), Prepared::InPlace{});
}

Result<HeldFile::Prepared> HeldFile::Prepare(mode_t new_mode, std::size_t margin,
                                             const ReadStatus* read) const {
  const int folder = folder_fd_.get();
  auto refused = [&](const std::string& cause) {
    return Error("cannot write in the folder " + folder_ + ": " + cause, kCannotSave);
  };
  struct stat st;
  const bool existed =
      ::fstatat(folder, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
  if (existed && MountedAlone(folder, name_)) return PrepareInPlace(margin, read);
  // Neither can be replaced, not even by the superuser: a rename over such
  // a file, or in such a folder, fails.
  if (existed) {
    UniqueFd file(
        ::openat(folder, name_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (file.get() >= 0) {
      if (std::string_view attribute = Unchangeable(file.get()); !attribute.empty()) {
        return Error("cannot replace " + path_ + ": the file is " + std::string(attribute),
                     kCannotSave);
      }
    }
  }
  UniqueFd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing.get() >= 0) {
    if (std::string_view attribute = Unchangeable(listing.get()); !attribute.empty()) {
      return refused("the folder is " + std::string(attribute));
    }
  }
  // In a folder with the sticky bit, only the file's owner, the folder's or
  // the superuser may rename over the file.
  const uid_t euid = ::geteuid();
  struct stat above;
  if (::fstat(folder, &above) != 0) return refused(std::strerror(errno));
  if (euid != 0 && existed && st.st_uid != euid && (above.st_mode & S_ISVTX) &&
      above.st_uid != euid) {
    const std::string owner = "user " + std::to_string(st.st_uid);
    return Error("cannot replace " + path_ + ": it belongs to " + owner + ", and its folder " +
                     folder_ + " has the sticky bit, so that only " + owner +
                     ", the folder's owner or the superuser may replace it; run the command as " +
                     owner,
                 kCannotSave);
  }

  // What killed saves left would take the room this one needs.
  const std::string prefix = "." + name_ + ".tmp-";
  RemoveLeftovers(folder, prefix);
  const int folder_copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (folder_copy < 0) return refused(std::strerror(errno));
  // Watched before its file exists: a signal that ends the process at any
  // step from here on leaves nothing behind.
  Prepared prepared{UniqueFd(folder_copy)};
  // The file read keeps its owner, group and mode; a new one is the
  // folder owner's.
  const Owner owner = read != nullptr ? Owner{read->file.st_uid, read->file.st_gid, true,
                                              read->file.st_uid == above.st_uid}
                                      : NewFileOwner(above);
  mode_t mode = read != nullptr ? read->file.st_mode & 07777 : new_mode;
  LockedTemp temp = MakeLockedTemp(folder_copy, prefix, prepared.watched_, owner, mode != 0600);
  if (temp.kind == kCannotActAs) {
    const std::string user = "user " + std::to_string(owner.uid);
    if (read != nullptr) {
      return Error("cannot replace " + path_ + ": it belongs to " + user + ", and " + temp.failure +
                       "; run the command as " + user + ", or with CAP_CHOWN",
                   kCannotSave);
    }
    return Error("cannot create " + path_ + " for " + user +
                     ", who owns its folder: " + temp.failure + "; run the command as " + user,
                 kCannotActAs);
  }
  if (!temp.failure.empty()) return refused(temp.failure);
  // A group that the file read could not keep gains no right to it.
  if (!temp.group_kept) mode &= ~S_IRWXG;
  prepared.fd_ = std::move(temp.fd);
  prepared.name_ = std::move(temp.name);
  prepared.mode_ = mode;
  const int fd = prepared.fd_.get();
  if (margin > 0) {
    const std::size_t room =
        (read != nullptr ? static_cast<std::size_t>(read->file.st_size) : 0) + margin;
    if (const int err = ::posix_fallocate(fd, 0, static_cast<off_t>(room)); err != 0) {
      return refused(std::string(std::strerror(err)) + ": the save needs room for " +
                     std::to_string(room) + " bytes");
    }
    if (::fsync(fd) != 0) return refused(std::strerror(errno));
  }
  return prepared;
}

Status HeldFile::Commit(Prepared prepared, std::string_view bytes, const WriteStep& write) const {
  const int folder = folder_fd_.get();
  const int fd = prepared.fd_.get();
  auto fail = [&](const Error& error) -> Status {
    return Error("cannot write " + path_ + ": " + error.message, error.kind);
  };
  // Written from its start, what is left past the bytes cut off, and
  // flushed; in place, with the ending signals held meanwhile, so that only
  // a crash can stop it halfway.
  auto write_whole = [&]() -> Status {
    if (::lseek(fd, 0, SEEK_SET) != 0) return fail(Error(std::strerror(errno)));
    Status written = write(fd, bytes);
    if (!written.ok()) return fail(written.error());
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
      return fail(Error(std::strerror(errno)));
    }
    if (!prepared.in_place_ && !ModeAsOwner(fd, prepared.mode_)) {
      return fail(Error(std::strerror(errno)));
    }
    if (::fsync(fd) != 0) return fail(Error(std::string("flush failed: ") + std::strerror(errno)));
    return {};
  };
  if (prepared.in_place_) {
    Status done;
    watch::Held([&] { done = write_whole(); });
    return done;
  }
  // Given its mode only once all its bytes are there.
  if (Status written = write_whole(); !written.ok()) return written;
  // Renamed while still open and locked; closed (and unlocked) after.
  int err = 0;
  watch::Change(prepared.watched_, [&] {
    RunStep(TestStep::kRenaming, folder, prepared.name_);
    if (::renameat(folder, prepared.name_.c_str(), folder, name_.c_str()) != 0) err = errno;
    return err != 0;
  });
  if (err != 0) return SystemError("cannot replace", path_, err);
  prepared.Settled();
  // Make the rename itself durable; a failure here loses nothing already written.
  UniqueFd synced(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (synced.get() >= 0) (void)::fsync(synced.get());
  return {};
}

Status HeldFile::Replace(std::string_view bytes, mode_t new_mode, const ReadStatus* read,
                         const WriteStep& write) const {
  Result<Prepared> prepared = Prepare(new_mode, 0, read);
  if (!prepared.ok()) return prepared.error();
  return Commit(std::move(*prepared), bytes, write);
}

Result<FileLock> HeldFile::LockFolder(std::chrono::milliseconds wait) const {
  using Clock = std::chrono::steady_clock;
  const int fd = ::openat(folder_fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return Error("cannot open the folder " + folder_ + " to lock it: " + std::strerror(errno),
                 kLockFailed);
  }
  FileLock lock(fd);
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    const int err = errno;
    // No lock to be had here (EBADF, ENOLCK, EINVAL...): the caller goes on
    // without one. An interrupted try is tried again within the same bound.
    if (err != EWOULDBLOCK && err != EINTR) return FileLock();
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return Error(folder_ + " stayed locked by another process for " + Span(wait), kLockFailed);
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

}  // namespace corvel::sdk::file_helpers
