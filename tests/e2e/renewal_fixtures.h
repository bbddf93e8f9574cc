// The setting of the tests of commands that renew an expired login on a
// home they share: API and IAM fakes, and a home of the superuser's or of a
// plain user's.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "e2e/network/network_e2e.h"

namespace corvel::e2e {

using test::FakeResponse;

struct SharedRenewal : ::testing::Test {
  SharedRenewal() {
    api.SetDefault(FakeResponse::Json(200, R"({"limit":50,"vpcs":[]})"));
    config = test::TestHome::LoggedInConfig(
        test::TestToken().Email("user@example.com").ExpiresIn(-600).Build(), "refresh-1",
        iam.endpoint());
    config["KeyOfANewerHost"] = {{"kept", true}};
  }

  test::RunOptions Options() const {
    test::RunOptions o;
    o.args = {"vpcs"};
    o.env = home.Env();
    o.env.insert(o.env.end(), {api.TrustEnv(), {"CV_URL", api.host()}, {"HALVEX_COLOR", "false"}});
    // A command that waits for ever is killed, and the test fails on it.
    o.time_limit = std::chrono::seconds(20);
    return o;
  }

  test::FakeServer api;
  test::FakeIam iam;
  test::TestHome home;
  Json config;
  // What the command prints where it runs (no VPCs).
  const std::string listing =
      "Listing VPCs under account Test Account as user user@example.com...\n" +
      Tabulate({{"ID", "Name", "Default", "Created", "Status", "Tags"}});
};

// The home of another user than the one running the tests (the superuser):
// "nobody" owns the whole tree, as a user owns their home, and finds there a
// copy of the fakes' CA file, the original lying in a folder of the superuser.
struct RenewalOnAUsersHome : SharedRenewal {
  static constexpr unsigned kUser = test::kPlainUser;

  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a command as another user";
    // A checkout in a folder closed to others (the superuser's home) is run
    // from a link, or a copy, in an open one.
    if (!ClosedToOthers(binary).empty()) {
      ASSERT_EQ(::chmod(open_folder.path().c_str(), 0755), 0);
      const std::string reachable = open_folder.Join("corvel");
      if (::link(binary.c_str(), reachable.c_str()) != 0) {
        std::filesystem::copy_file(binary, reachable);
      }
      binary = reachable;
    }
    for (const std::string& path : {binary, home.path()}) {
      const std::string closed = ClosedToOthers(path);
      if (!closed.empty()) {
        GTEST_SKIP() << "user " << kUser << " cannot pass " << closed << " to reach " << path;
      }
    }
    home.WriteConfig(config);
    std::string ca;
    ASSERT_TRUE(test::ReadWholeFile(api.ca_file(), &ca));
    home.dir().WriteFile("ca.pem", ca, 0644);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
    }
    ASSERT_EQ(::lchown(home.path().c_str(), kUser, kUser), 0);
  }

  test::RunOptions AsSuperuser() const {
    test::RunOptions o = Options();
    o.env.push_back({"SSL_CERT_FILE", home.dir().Join("ca.pem")});
    return o;
  }
  test::RunOptions AsUser() const {
    test::RunOptions o = AsSuperuser();
    o.user = test::RunOptions::User{kUser, kUser};
    return o;
  }

  // The first folder above `path` that others may not pass through (mode
  // without o+x), "" when there is none.
  static std::string ClosedToOthers(const std::filesystem::path& path) {
    for (auto folder = path.parent_path(); !folder.empty(); folder = folder.parent_path()) {
      struct stat st {};
      if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return folder.string();
      if (folder == folder.root_path()) break;
    }
    return "";
  }

  // Owner and group of a file.
  static std::pair<unsigned, unsigned> OwnerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid};
  }

  test::RunResult Run(const test::RunOptions& options) const {
    return test::RunProgram(binary, options);
  }

  std::string binary = CORVEL_BINARY;
  test::TempDir open_folder;

  std::string lock_file() const { return home.config_path() + ".lock"; }
};

// Gives `at` in the home, and each folder on the way to it, to the user.
inline void GiveToUser(const test::TestHome& home, const std::string& at) {
  for (std::filesystem::path p = at; !p.empty(); p = p.parent_path()) {
    ASSERT_EQ(::lchown(home.dir().Join(p.string()).c_str(), RenewalOnAUsersHome::kUser,
                       RenewalOnAUsersHome::kUser),
              0)
        << p;
  }
}

// Makes `at` in the home a symbolic link to `text`, the user's.
inline void UsersLink(const test::TestHome& home, const std::string& text, const std::string& at) {
  std::filesystem::create_directories(std::filesystem::path(home.dir().Join(at)).parent_path());
  std::filesystem::remove(home.dir().Join(at));
  std::filesystem::create_symlink(text, home.dir().Join(at));
  GiveToUser(home, at);
}

// Writes `doc` at `at` in the home as the user's file.
inline void UsersConfig(const test::TestHome& home, const Json& doc, const std::string& at) {
  home.dir().WriteFile(at, doc.dump(2), 0600);
  GiveToUser(home, at);
}

// A folder only the superuser may write in, holding "existing", the
// superuser's, mode 0644.
struct RootOnlyFolder {
  RootOnlyFolder() {
    EXPECT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    dir.WriteFile("existing", "{\"root's own\": true}", 0644);
  }
  void ExpectUntouched() const {
    EXPECT_EQ(dir.ReadFile("existing"), "{\"root's own\": true}");
    struct stat st {};
    ASSERT_EQ(::stat(dir.Join("existing").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "nothing made beside it";
  }
  test::TempDir dir;
};

}  // namespace corvel::e2e
