// Finding a file through the links on its way, each judged by what is held.
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "sdk/common/file_helpers/held_file.h"
#include "sdk/common/file_helpers/held_file_parts.h"

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// The kernel's own bound on the links met in resolving one path.
constexpr int kMaxLinks = 40;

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

// Resolves paths as the kernel does, part by part, deciding at each symbolic
// link whether this process may follow it to write.
class Walker {
 public:
  // A walk that `looks_as_owner` (to a store of this process's, not to a
  // path that a file names) looks into each folder as LookInFolder does.
  Walker(mode_t folder_mode, bool looks_as_owner)
      : folder_mode_(folder_mode), looks_as_owner_(looks_as_owner) {}

  // Runs `look`, a lookup in the folder `at` that gives 0 or an errno.
  int Look(int at, const std::function<int()>& look) {
    return looks_as_owner_ ? LookInFolder(at, look, &unreachable_) : look();
  }

  // `what` `path` refused with `err` in the folder `in`, a step that needs
  // the owner's bits `needs` of its mode, and, on the way to a store, what
  // to do (see FolderRemedy).
  Error Refused(const std::string& what, const std::string& path, int err, const Place& in,
                mode_t needs = S_IXUSR) const {
    Error refused = SystemError(what, path, err);
    if (looks_as_owner_) {
      // The working folder is "" in paths: "." in what the user is to run.
      const std::string folder = in.path.empty() ? "." : in.path;
      refused.message += FolderRemedy(in.fd.get(), folder, folder, err, needs, unreachable_);
    }
    return refused;
  }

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
        at = OpenFolder(*at, "..", ParentPath(at->path));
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
    if (const int err = Look(at.fd.get(), [&] { return Hold(at.fd.get(), name, &held, &st); });
        err != 0) {
      if (err != ENOENT || !may_create) return Refused("cannot open the folder", path, err, at);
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
    if (err != 0) return Refused("cannot create the folder", path, err, at, S_IWUSR | S_IXUSR);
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
  Result<Opened> Open(const Place& at, const std::string& name, const std::string& path) {
    Result<Place> place = OpenFolder(at, name.c_str(), path);
    if (!place.ok()) return place.error();
    Opened opened{std::move(*place), {}, {}};
    if (::fstat(at.fd.get(), &opened.above) != 0 ||
        ::fstat(opened.place.fd.get(), &opened.st) != 0) {
      return SystemError("cannot open the folder", path, errno);
    }
    return opened;
  }

  // The folder `name` in `at` (see OpenPlace), looked up as Look does.
  Result<Place> OpenFolder(const Place& at, const char* name, std::string path) {
    int fd = -1;
    const int err = Look(at.fd.get(), [&] {
      fd = ::openat(at.fd.get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      return fd < 0 ? errno : 0;
    });
    if (err != 0) return Refused("cannot open the folder", path, err, at);
    return Place{UniqueFd(fd), std::move(path)};
  }

  const uid_t euid_ = ::geteuid();
  const mode_t folder_mode_;
  const bool looks_as_owner_;
  std::optional<uid_t> unreachable_;  // a folder's owner that could not be acted as
  int links_ = 0;
};

}  // namespace

std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  return joined += name;
}

std::string ParentPath(const std::string& path) {
  if (path == "/") return path;
  if (path.empty() || path == ".." || path.ends_with("/..")) return JoinPath(path, "..");
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int Hold(int at, const std::string& name, UniqueFd* held, struct stat* st, bool follow) {
  *held = UniqueFd(::openat(at, name.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (held->get() < 0 || ::fstat(held->get(), st) != 0) return errno;
  return 0;
}

std::optional<Error> Unusable(const std::string& at, mode_t mode, bool appended) {
  if (S_ISDIR(mode)) return Error(at + " is a folder, not a file");
  if (S_ISREG(mode)) return std::nullopt;
  if (!appended) return Error(at + " is not a regular file");
  if (S_ISCHR(mode) || S_ISFIFO(mode)) return std::nullopt;
  return Error(at + " is neither a file nor a character device or a FIFO");
}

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
  Walker walker(folder_mode.value_or(0), use == Use::kStore);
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
  bool through_process_link = false;
  const bool appended = use == Use::kAppend;
  for (;;) {
    if (!folder.ok()) return folder.error();
    const std::string at = JoinPath(folder->path, name);
    struct stat st;
    UniqueFd held;
    if (const int err =
            walker.Look(folder->fd.get(), [&] { return Hold(folder->fd.get(), name, &held, &st); });
        err != 0) {
      if (err != ENOENT) return walker.Refused("cannot open", at, err, *folder);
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
      through_process_link = true;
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
  HeldFile result(std::move(folder->fd), std::move(folder->path), std::move(name), std::move(file));
  result.through_process_link_ = through_process_link;
  return result;
}

}  // namespace corvel::sdk::file_helpers
