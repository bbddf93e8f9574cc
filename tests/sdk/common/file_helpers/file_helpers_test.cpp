// Acting as another user on files: taken whole, supplementary groups
// included, and given back on every path.
#include "sdk/common/file_helpers/file_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/scoped_groups.h"
#include "support/temp_dir.h"

namespace corvel::sdk::file_helpers {
namespace {

using test::ScopedGroups;

std::vector<gid_t> Groups() { return ScopedGroups::Groups(); }

// The superuser holding group 0 among its supplementary groups made the
// trace file, as the user who owns the folder, in a root:root 0770 folder
// that the user's link led to: the groups stayed the superuser's. Acting as
// the user, none of them is held, and all come back after.
TEST(ActingAs, TakesTheUsersIdentityWithoutThisProcesssGroupsAndGivesAllBack) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  ScopedGroups held({0, 4322});
  test::TempDir dir;
  dir.WriteFile("group-only/keep", "");
  ASSERT_EQ(::chmod(dir.Join("group-only").c_str(), 0770), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string made = dir.Join("group-only/made");

  for (const bool thrown : {false, true}) {
    SCOPED_TRACE(thrown ? "left by an exception" : "left at its end");
    std::vector<gid_t> groups_within;
    uid_t user_within = 0;
    int created = -1;
    try {
      ActingAs acting({test::kPlainUser, test::kPlainUser});
      ASSERT_TRUE(acting.taken());
      groups_within = Groups();
      user_within = FileSystemUser();
      created = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (thrown) throw std::runtime_error("step failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(groups_within, std::vector<gid_t>{});
    EXPECT_EQ(user_within, test::kPlainUser);
    EXPECT_LT(created, 0) << "made in a folder only group 0 may write in";
    if (created >= 0) ::close(created);
    EXPECT_FALSE(dir.Exists("group-only/made"));
    EXPECT_EQ(Groups(), (std::vector<gid_t>{0, 4322}));
    EXPECT_EQ(FileSystemUser(), 0u);
  }
}

// Where the owner of the folder is another user, what is made there is
// theirs and made with their rights alone; a process that may not act as
// another user makes it as itself.
TEST(AsFolderOwner, MakesAsTheOwnerWhereThisProcessMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  ScopedGroups held({0});
  test::TempDir dir;
  dir.WriteFile("users/keep", "");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, test::kPlainUser), 0);
  const int folder = ::open(dir.Join("users").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  size_t groups_within = 1;
  auto maker = AsFolderOwner(folder, [&] { groups_within = Groups().size(); });
  ASSERT_TRUE(maker.ok());
  EXPECT_EQ(*maker, test::kPlainUser);
  EXPECT_EQ(groups_within, 0u);

  // As the plain user: the folder's owner is another, whom it cannot be.
  ASSERT_EQ(::chown(dir.Join("users").c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(dir.Join("users").c_str(), 0777), 0);
  const std::string seen = test::AsPlainUser([&] {
    std::string made_as;
    auto as = AsFolderOwner(folder, [&] {
      made_as = std::to_string(FileSystemUser()) + " " + std::to_string(Groups().size());
    });
    ActingAs other({4321, 4321});
    return (as.ok() ? std::to_string(*as) : as.error().message) + ": " + made_as +
           (other.taken() ? " taken" : " not taken") + " " + std::to_string(FileSystemUser());
  });
  ::close(folder);
  EXPECT_EQ(seen, std::to_string(test::kPlainUser) + ": " + std::to_string(test::kPlainUser) +
                      " 0 not taken " + std::to_string(test::kPlainUser));
}

}  // namespace
}  // namespace corvel::sdk::file_helpers
