// A config.json that is a mount of its own (a container's single-file
// volume): it cannot be renamed over, and is saved in place, or refused
// before the token service is asked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

using Mount = test::RunOptions::MountChange;

struct MountedConfig : SharedRenewal {
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount a file";
    iam.RetireUsedRefreshTokens("refresh-1");
    // What the mount covers: never read, never written.
    home.WriteConfigText(covered);
    volume.WriteFile("config.json", config.dump(2), 0600);
  }

  // The command, in a mount namespace of its own where the volume's file is
  // bound over config.json as `kind` says.
  test::RunOptions Mounted(Mount::Kind kind) const {
    test::RunOptions o = Options();
    o.mounts = {{kind, home.config_path(), volume.Join("config.json")}};
    return o;
  }

  test::TempDir volume;
  const std::string covered = R"({"Covered": "by the mount"})";
};

// With config.json mounted, the renewal asked the token service, which
// retired the refresh token, and then failed to rename its new file over
// the mount point, "Device or resource busy", exit 2: the new pair was
// dropped, and the next command said "Login token is expired". The file is
// written in place now, and the next command runs on the pair it holds.
TEST_F(MountedConfig, AConfigFileMountedAloneIsSavedInPlaceAndUsedNext) {
  struct stat before {};
  ASSERT_EQ(::stat(volume.Join("config.json").c_str(), &before), 0);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the renewal" : "the next command");
    const auto r = test::RunCorvel(Mounted(Mount::kBind));
    ExpectRenewed(r, volume.Join("config.json"));
  }
  EXPECT_EQ(iam.request_count(), 1u);
  EXPECT_EQ(api.request_count(), 2u);
  struct stat after {};
  ASSERT_EQ(::stat(volume.Join("config.json").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the very file, written in place";
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  EXPECT_EQ(home.ReadConfigText(), covered);
  EXPECT_EQ(test::FolderEntries(volume.path()), std::vector<std::string>{"config.json"});
}

// Mounted read-only, the file can be neither replaced nor written: the
// renewal is refused before any request, the stored pair kept.
TEST_F(MountedConfig, AConfigFileMountedReadOnlyIsRefusedBeforeAnyRequest) {
  const std::string before = volume.ReadFile("config.json");
  const auto r = test::RunCorvel(Mounted(Mount::kBindReadOnly));
  EXPECT_EQ(r.exit_code, 1) << r.Describe();
  EXPECT_TRUE(r.out.starts_with("FAILED\nthe login token could not be renewed: ")) << r.out;
  EXPECT_NE(r.out.find(home.config_path()), std::string::npos) << "names the file: " << r.out;
  EXPECT_EQ(iam.request_count(), 0u);
  EXPECT_EQ(api.request_count(), 0u);
  EXPECT_EQ(volume.ReadFile("config.json"), before);
  EXPECT_EQ(home.ReadConfigText(), covered);
  EXPECT_EQ(SavesLeftIn(home.config_dir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace corvel::e2e
