// Making a file that belongs to a given user from its first moment.
#include "sdk/common/file_helpers/owned_file.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace corvel::sdk::file_helpers {

using platform::Error;
using platform::Result;

Owner NewFileOwner(const struct stat& above) {
  if (above.st_mode & S_ISGID) return {above.st_uid, above.st_gid};
  const std::optional<UserEntry> entry = LookUpUser(above.st_uid);
  return {above.st_uid, entry ? entry->group : above.st_gid};
}

bool Superuser() { return ::geteuid() == 0 && FileSystemUser() == 0; }

bool Regroup(int fd, gid_t group) {
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_gid == group) return true;
  return ::fchown(fd, static_cast<uid_t>(-1), group) == 0;
}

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

}  // namespace corvel::sdk::file_helpers
