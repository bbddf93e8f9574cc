// The superuser's commands on a user's home while the user renames what the
// home holds: nothing of the superuser's is given to the user or written
// into, and nothing of the user's becomes the superuser's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

namespace fs = std::filesystem;

// The superuser's command made the configuration folder, opened it again by
// its name and gave what it opened to the user. The user, exchanging the
// names of the new folder and a folder of the superuser's (a root-kept
// ~/.ssh) meanwhile, was given that folder now and then (53 of 300 runs
// with the sanitizers), and the superuser's config.json was written into it;
// its trace file, named in that folder, was made in it (67 of 300 runs).
TEST_F(RenewalOnAUsersHome, AFolderTheUserRenamesMeanwhileIsNeverGivenAwayNorWrittenInto) {
  fs::remove_all(home.config_dir());
  const std::string kept = home.dir().Join("kept");
  ASSERT_EQ(::mkdir(kept.c_str(), 0700), 0);
  const std::string key = "ssh-ed25519 AAAAC3Nz the superuser's key\n";
  home.dir().WriteFile("kept/authorized_keys", key, 0600);
  struct stat original {};
  ASSERT_EQ(::stat(kept.c_str(), &original), 0);

  // Where the superuser's folder is now, by its identity: "" when neither name holds it.
  const std::string config_dir = home.config_dir();
  auto whereabouts = [&]() -> std::string {
    for (const std::string& path : {kept, config_dir}) {
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0 && st.st_ino == original.st_ino &&
          st.st_dev == original.st_dev) {
        return path;
      }
    }
    return "";
  };

  UsersProcesses swappers = ExchangingNames(config_dir, kept);
  // The trace file in the configuration folder, found again after the
  // folder was made: the superuser's trace was made in the folder swapped in.
  test::RunOptions traced = AsSuperuser();
  traced.env.push_back({"HALVEX_TRACE", config_dir + "/trace.log"});
  int refused = 0;
  std::vector<std::string> faults;
  const int commands = RunWithin({20, 200, std::chrono::seconds(60)}, [&](int i) {
    const test::RunResult r = Run(traced);
    Pause(swappers);
    const std::string found = whereabouts();
    const std::string made = found == kept ? config_dir : kept;
    std::string fault;
    struct stat st {};
    if (found.empty() || ::stat(found.c_str(), &st) != 0) {
      fault = "the superuser's folder is gone";
    } else if (st.st_uid != 0 || st.st_gid != 0 || (st.st_mode & 07777) != 0700) {
      fault = "the superuser's folder was given to user " + std::to_string(st.st_uid);
    } else if (std::string text; test::FolderEntries(found) !=
                                     std::vector<std::string>{"authorized_keys"} ||
                                 !test::ReadWholeFile(found + "/authorized_keys", &text) ||
                                 text != key) {
      fault = "something was written into the superuser's folder";
    } else if (r.exit_code == 2) {
      ++refused;
      if (!r.err.starts_with("configuration error: the folder " + config_dir +
                             " that this command made was replaced: ")) {
        fault = "refused with " + r.Describe();
      }
    } else if (r.exit_code != 1 || r.out != Failed("Please login first using 'hx login'")) {
      fault = "ended with " + r.Describe();
    }
    // What this run made, under either name, is the user's.
    if (fault.empty() && fs::exists(made)) {
      if (OwnerOf(made).first != kUser) fault = made + " was made as another user";
      for (const auto& entry : fs::recursive_directory_iterator(made)) {
        if (OwnerOf(entry.path()).first != kUser)
          fault = entry.path().string() + " is not the user's";
      }
    }
    if (!fault.empty()) faults.push_back("run " + std::to_string(i) + ": " + fault);
    // Each run starts again from a home without the configuration folder.
    fs::remove_all(made);
    if (found == config_dir) fs::rename(config_dir, kept);
    Resume(swappers);
    return faults.empty();
  });
  swappers.clear();
  EXPECT_EQ(faults, std::vector<std::string>{});
  // Not conditions: how many commands ran and how often they met the race,
  // for whoever reads the log.
  RecordProperty("commands", commands);
  RecordProperty("refused", refused);
}

// The renewal's save gave its new file the owner of whatever held the name
// config.json when the save was made ready, while its bytes were those read
// a moment before. The user, exchanging its own config.json and a file of
// the superuser's beside it (the backup an editor run with sudo leaves, or
// one an older version left) meanwhile, was left a root:root 0600 file
// holding the user's settings and the pair renewed for the user (14 of 40
// runs with the sanitizers): the superuser's later commands took the
// user's token service and trace. The other way round, a file of the user's held the superuser's
// login; and the token service named in the file read first was sent the
// refresh token of the file read again under the lock, the superuser's to
// the user's service. Here the superuser's file is a login of its own, with
// its own token service, expired as the user's is, so that whichever file a
// command reads it renews and saves.
TEST_F(RenewalOnAUsersHome, ALoginReadFromOneUsersFileIsRenewedAndSavedAsThatUsersOnly) {
  test::FakeIam roots_iam;
  // Each token service renews the refresh token it is sent as "<it>, renewed".
  const std::string renewed = test::TestToken().Email("user@example.com").ExpiresIn(3600).Build();
  auto renew_what_is_sent = [renewed](const test::RecordedRequest& request) {
    std::optional<FakeResponse> answer;
    for (const auto& [name, value] : request.FormFields()) {
      if (name != "refresh_token") continue;
      const Json pair = {{"access_token", renewed},
                         {"refresh_token", value + ", renewed"},
                         {"token_type", "Bearer"},
                         {"expires_in", 3600},
                         {"expiration", test::UnixNow() + 3600}};
      answer = FakeResponse::Json(200, pair.dump());
    }
    return answer;
  };
  iam.server().SetHandler(renew_what_is_sent);
  roots_iam.server().SetHandler(renew_what_is_sent);
  Json users = config;
  users["Marker"] = "the user's own setting";
  Json roots = config;
  roots["Marker"] = "the superuser's own setting";
  roots["IAMEndpoint"] = roots_iam.endpoint();
  roots["IAMRefreshToken"] = "refresh-of-the-superuser";
  // What only each login holds, as its file writes it.
  auto quoted = [](const std::string& value) { return Json(value).dump(); };
  const std::vector<std::string> users_values = {
      quoted("the user's own setting"), quoted(iam.endpoint()),
      quoted(users["IAMRefreshToken"].get<std::string>() + ", renewed")};
  const std::vector<std::string> roots_values = {quoted("the superuser's own setting"),
                                                 quoted(roots_iam.endpoint()),
                                                 quoted("refresh-of-the-superuser, renewed")};

  const std::string dir = home.config_dir();
  const std::string users_file = dir + "/config.json";
  const std::string roots_file = dir + "/config.json~";
  auto start_again = [&] {
    for (const std::string& name : test::FolderEntries(dir)) fs::remove(dir + "/" + name);
    UsersConfig(home, users, ".halvex/config.json");
    home.dir().WriteFile(".halvex/config.json~", roots.dump(2), 0600);  // root:root
  };
  start_again();
  UsersProcesses swappers = ExchangingNames(users_file, roots_file);
  std::vector<std::string> faults;
  const int commands = RunWithin({10, 100, std::chrono::seconds(40)}, [&](int i) {
    const test::RunResult r = Run(AsSuperuser());
    Pause(swappers);
    auto fault = [&](const std::string& what) {
      faults.push_back("run " + std::to_string(i) + ": " + what);
    };
    // A refusal (where the file read is no longer under the name replaced)
    // is left unpinned.
    if ((r.exit_code == 0 && r.out != listing) || r.exit_code < 0 || r.exit_code > 2) {
      fault("ended with " + r.Describe());
    }
    for (const std::string& name : test::FolderEntries(dir)) {
      const unsigned owner = OwnerOf(dir + "/" + name).first;
      std::string text;
      if (owner != 0 && owner != kUser) {
        fault(name + " belongs to user " + std::to_string(owner));
      } else if (test::ReadWholeFile(dir + "/" + name, &text)) {
        for (const std::string& value : owner == 0 ? users_values : roots_values) {
          if (text.find(value) != std::string::npos) {
            fault(name + ", of user " + std::to_string(owner) + ", holds " + value);
          }
        }
      }
    }
    for (const auto& request : iam.requests()) {
      if (request.body.find("refresh-of-the-superuser") != std::string::npos) {
        fault("the superuser's refresh token was sent to the user's token service");
      }
    }
    iam.server().ClearRecords();
    start_again();
    Resume(swappers);
    return faults.empty();
  });
  swappers.clear();
  EXPECT_EQ(faults, std::vector<std::string>{});
  RecordProperty("commands", commands);
}

}  // namespace
}  // namespace corvel::e2e
