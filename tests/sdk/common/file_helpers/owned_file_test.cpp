// Making a file that belongs to a given user from its first moment.
#include "sdk/common/file_helpers/owned_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/capabilities.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace corvel::sdk::file_helpers {
namespace {

// The superuser without CAP_CHOWN made the file as itself, failed to give
// it, and removed it by its name: where the user had renamed it away
// meanwhile, an empty file of the superuser's stayed in the user's folder.
// The same without CAP_FOWNER where the file's mode changes later. The
// superuser asks the kernel first, and makes as itself only a file it can
// give and take every later step on; the user's steps then stay the user's.
TEST(MakeFor, TheSuperuserMakesAFileAsItselfOnlyWhereTheKernelSaysItCanGiveIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  struct Case {
    const char* name;
    std::vector<int> dropped;
    bool owners_later;
    std::string made;  // each identity that made a file, then the file's owner and maker
  };
  const Case cases[] = {
      {"every capability", {}, true, "0 -> 65534:65534, made by this process"},
      {"without CAP_CHOWN", {CAP_CHOWN}, false, "65534 -> 65534:65534, made by user 65534"},
      {"without CAP_FOWNER, the mode changed later",
       {CAP_FOWNER},
       true,
       "65534 -> 65534:65534, made by user 65534"},
      {"without CAP_FOWNER, nothing changed later",
       {CAP_FOWNER},
       false,
       "0 -> 65534:65534, made by this process"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    dir.WriteFile("users/keep", "");
    ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, test::kPlainUser), 0);
    ASSERT_EQ(::chmod(dir.Join("users").c_str(), 0700), 0);
    const std::string made = test::RunWithout(c.dropped, [&] {
      const int folder = ::open(dir.Join("users").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      std::string makers;
      platform::Result<MadeFile> file = MakeFor(
          Owner{test::kPlainUser, test::kPlainUser}, c.owners_later, [&](const Settle& settle) {
            if (!makers.empty()) makers += ' ';
            makers += std::to_string(FileSystemUser());
            int fd =
                ::openat(folder, "made", O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0 && !settle(fd)) {
              ::unlinkat(folder, "made", 0);
              ::close(fd);
              errno = 0;
              fd = -1;
            }
            return fd;
          });
      if (!file.ok()) return makers + " -> " + file.error().message;
      struct stat st {};
      if (file->fd.get() < 0 || ::fstat(file->fd.get(), &st) != 0) return makers + " -> none";
      return makers + " -> " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) +
             (file->maker.as_owner ? ", made by user " + std::to_string(file->maker.uid)
                                   : ", made by this process");
    });
    EXPECT_EQ(made, c.made);
  }
}

}  // namespace
}  // namespace corvel::sdk::file_helpers
