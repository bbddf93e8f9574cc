// The superuser's commands on a user's home while the user renames what the
// home holds: nothing of the superuser's is given to the user or written into.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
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

}  // namespace
}  // namespace corvel::e2e
