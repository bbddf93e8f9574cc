// Making a file that belongs to a given user from its first moment.
#include "sdk/common/file_helpers/owned_file.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;

// With the set-group-ID bit the folder's group is taken as is; otherwise the owner's entry in the
// user database gives the group, and the folder's group stands in when the database does not know
// the uid. Example: a folder of uid 1000, gid 50, without the bit, where the entry's group is
// 1000, gives {1000, 1000}.
Owner NewFileOwner(const struct stat& above) {
  if (above.st_mode & S_ISGID) return {above.st_uid, above.st_gid};
  const std::optional<UserEntry> entry = LookUpUser(above.st_uid);
  return {above.st_uid, entry ? entry->group : above.st_gid};
}

// Both the effective uid and the file-system uid must be 0, so a thread that the superuser runs
// with another file-system uid does not count.
bool Superuser() { return ::geteuid() == 0 && FileSystemUser() == 0; }

bool Regroup(int fd, gid_t group) {
  struct stat st;
  // A file that already has the group counts as regrouped, so a caller that could not change it
  // still succeeds; a uid of -1 leaves the owner as it is.
  if (::fstat(fd, &st) == 0 && st.st_gid == group) return true;
  return ::fchown(fd, static_cast<uid_t>(-1), group) == 0;
}

int Maker::Run(const std::function<int()>& step) const {
  if (!as_owner) return step();
  // EPERM stands when AsUser fails before running `step`; AsUser's own result is dropped.
  int err = EPERM;
  (void)AsUser(
      uid, [&] { err = step(); }, unknown_group);
  return err;
}

Result<MadeFile> MakeFor(const Owner& owner, bool owners_later, const Create& create) {
  MadeFile made;
  auto run = [&](const Settle& settle) {
    // errno is cleared first so that a -1 with errno 0 (the settle refused the file) gives err 0,
    // not a stale errno.
    errno = 0;
    made.fd = UniqueFd(create(settle));
    made.err = made.fd.get() < 0 ? errno : 0;
  };
  const Settle regroup = [&](int fd) {
    // The file is always kept; group_kept turns false only where the group comes from a file read
    // and the regroup failed.
    made.group_kept = !owner.group_read || Regroup(fd, owner.gid);
    return true;
  };
  if (!Superuser()) {
    run(regroup);
    return made;
  }
  // What the superuser needs to make the file as itself and take every
  // later step on it once given away, and lacks.
  std::vector<int> lacking;
  for (const int capability : {CAP_CHOWN, CAP_FOWNER}) {
    // CAP_CHOWN is always needed to give the file away; CAP_FOWNER only where a later step is
    // taken on it.
    if ((capability == CAP_CHOWN || owners_later) && !HasCapability(capability)) {
      lacking.push_back(capability);
    }
  }
  std::string not_made;  // why the superuser's own make or give failed
  if (lacking.empty()) {
    int give_err = 0;
    run([&](int fd) {
      // A failed give returns false, so `create` removes the superuser's file and give_err keeps
      // the reason.
      if (::fchown(fd, owner.uid, owner.gid) == 0) return true;
      give_err = errno;
      return false;
    });
    if (give_err == 0 && made.fd.get() >= 0) return made;
    // Refused the file itself (without CAP_DAC_OVERRIDE in a folder of the
    // owner's, or on a file system that takes the superuser for nobody), or
    // the give: the owner may make it.
    const int refused = give_err != 0 ? give_err : made.err;
    // A failure of the make other than EACCES or EPERM, such as an existing name, is returned as
    // it is, without trying as the owner.
    if (give_err == 0 && refused != EACCES && refused != EPERM) return made;
    not_made = give_err != 0 ? "cannot give a new file to user " + std::to_string(owner.uid)
                             : "may not make a new file there itself";
    not_made += std::string(" (") + std::strerror(refused) + ")";
    // EACCES without CAP_DAC_OVERRIDE adds that capability to the remedy the error names.
    if (refused == EACCES && !HasCapability(CAP_DAC_OVERRIDE)) lacking.push_back(CAP_DAC_OVERRIDE);
  }
  const std::optional<gid_t> group =
      owner.in_own_folder ? std::optional<gid_t>(owner.gid) : std::nullopt;
  Result<uid_t> as = AsUser(
      owner.uid, [&] { run(regroup); }, group);
  if (as.ok()) {
    // as_owner holds only where AsUser ran as the owner and the owner is not 0, so later steps
    // through Maker::Run take the same identity.
    made.maker = {*as == owner.uid && *as != 0, owner.uid, group};
    return made;
  }
  // Any descriptor is dropped, so a failure carries no file.
  made.fd = UniqueFd();
  std::string lacks;
  for (const int capability : lacking) {
    lacks += (lacks.empty() ? "" : " and ") + CapabilityName(capability);
  }
  // not_made is still empty only where capabilities were lacking from the start, so the superuser
  // never tried itself.
  if (not_made.empty()) {
    not_made = "cannot give a new file to user " + std::to_string(owner.uid) +
               " (this process lacks " + lacks + ")";
  }
  return Error("this command " + not_made + ", and " + as.error().message + RunAsRemedy(owner.uid) +
                   (lacks.empty() ? "" : ", or with " + lacks),
               kCannotActAs);
}

ShownOwner WhoIsShownAs(uid_t uid) {
  Result<std::string> overflow = ReadFile("/proc/sys/kernel/overflowuid");
  if (!overflow.ok() || std::strtoul(overflow->c_str(), nullptr, 10) != uid) {
    return ShownOwner::kThisUser;
  }
  Result<std::string> map = ReadFile("/proc/self/uid_map");
  if (!map.ok()) return ShownOwner::kThisUser;
  // Each line: the first uid inside, the first outside, and how many.
  unsigned long long mapped = 0;
  bool holds = false;
  std::istringstream lines(*map);
  unsigned long long inside = 0, outside = 0, count = 0;
  // Each line adds its count, and holds is set where uid lies in [inside, inside + count).
  // Example: "0 100000 65536" with uid 65534 gives 65534 < 65536, held.
  while (lines >> inside >> outside >> count) {
    mapped += count;
    holds |= inside <= uid && uid - inside < count;
  }
  // A map that covers the whole uid range leaves nobody out, so the overflow uid is a user of its
  // own.
  if (mapped >= std::numeric_limits<uid_t>::max()) return ShownOwner::kThisUser;
  return holds ? ShownOwner::kThisUserOrOutside : ShownOwner::kOutside;
}

std::string RunAsRemedy(uid_t uid) {
  const std::string user = "user " + std::to_string(uid);
  switch (WhoIsShownAs(uid)) {
    case ShownOwner::kThisUser:
      break;
    case ShownOwner::kThisUserOrOutside:
      return "; run the command as " + user +
             ", or, if the owner is outside this user namespace, as that owner outside it";
    case ShownOwner::kOutside:
      return "; " + user +
             " is the overflow uid here, shown for an owner outside this user namespace: run the "
             "command as that owner, outside it";
  }
  return "; run the command as " + user;
}

bool ModeAsOwner(int fd, mode_t mode) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  // The mask compares the permission and special bits only; an equal mode needs no fchmod.
  if ((st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0) return true;
  if (errno != EPERM || !Superuser()) return false;
  int err = 0;
  Result<uid_t> as = AsUser(
      st.st_uid, [&] { err = ::fchmod(fd, mode) == 0 ? 0 : errno; }, st.st_gid);
  // errno tells the caller the result of the owner's fchmod, or EPERM where that identity could
  // not be taken.
  errno = as.ok() ? err : EPERM;
  return as.ok() && err == 0;
}

}  // namespace corvel::sdk::file_helpers
