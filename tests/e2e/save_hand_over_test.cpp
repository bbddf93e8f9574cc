// The superuser's save of its own file in a user's folder while a process of
// the user opens every new file there: nothing the user holds open becomes
// the superuser's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/renewal_fixtures.h"

namespace corvel::e2e {
namespace {

namespace fs = std::filesystem;

// Where the file to replace was the superuser's, the save's temporary file
// was made as the owner of the folder, the user, and given to the superuser
// only once written. A process of the user that opened each new file of the
// folder kept its right to write through the hand-over and the rename, and
// rewrote what was then the superuser's config.json (14 of 40 saves with
// the sanitizers).
TEST_F(RenewalOnAUsersHome, NoFileOfTheSuperusersSaveInTheUsersFolderIsEverOpenToTheUser) {
  Json roots = config;
  roots["Marker"] = "the superuser's own setting";
  const std::string writing = R"({"Marker": "written by the user"})";
  const std::string dir = home.config_dir();
  const std::string caught_up = "caught-up";

  // The user's process opens each new file of the folder for writing, and
  // writes its own text through those it holds once one of them is renamed
  // config.json. The file `caught_up`, which the test makes after each
  // command, it removes: by then it has seen to all that came before.
  const auto user = UsersProcess([&](const std::function<void()>& ready) {
    const int events = ::inotify_init1(IN_CLOEXEC);
    const int folder = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (events < 0 || folder < 0 ||
        ::inotify_add_watch(events, dir.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
      return;
    }
    ready();
    int held[16];
    std::fill(std::begin(held), std::end(held), -1);
    size_t next = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(events, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->len == 0) continue;
        if ((event->mask & IN_CREATE) != 0 && caught_up == event->name) {
          ::unlinkat(folder, event->name, 0);
        } else if ((event->mask & IN_CREATE) != 0) {
          const int fd =
              ::openat(folder, event->name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
          if (fd < 0) continue;
          if (held[next] >= 0) ::close(held[next]);
          held[next] = fd;
          next = (next + 1) % std::size(held);
        } else if (std::strcmp(event->name, "config.json") == 0) {
          struct stat named {};
          if (::fstatat(folder, event->name, &named, AT_SYMLINK_NOFOLLOW) != 0) continue;
          for (const int fd : held) {
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_ino == named.st_ino &&
                st.st_dev == named.st_dev) {
              (void)!::pwrite(fd, writing.data(), writing.size(), 0);
              (void)!::ftruncate(fd, static_cast<off_t>(writing.size()));
            }
          }
        }
      }
    }
  });
  ASSERT_NE(user, nullptr) << "the user's process cannot watch the folder";
  // Whether the user's process has seen to all that happened in the folder
  // until now; it is given 10 seconds.
  auto user_caught_up = [&] {
    home.dir().WriteFile(".halvex/" + caught_up, "", 0600);
    for (int i = 0; i < 1000 && fs::exists(dir + "/" + caught_up); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !fs::exists(dir + "/" + caught_up);
  };

  std::vector<std::string> faults;
  const int commands = RunWithin({15, 200, std::chrono::seconds(40)}, [&](int i) {
    // The superuser's own config.json, expired: each command saves a new one.
    fs::remove(home.config_path());
    home.WriteConfig(roots);
    const test::RunResult r = Run(AsSuperuser());
    std::string fault;
    std::string text;
    if (!user_caught_up()) {
      fault = "the user's process never caught up";
    } else if (r.exit_code != 0 || r.out != listing) {
      fault = "ended with " + r.Describe();
    } else if (OwnerOf(home.config_path()) != std::pair<unsigned, unsigned>{0, 0} ||
               home.dir().Mode(".halvex/config.json") != 0600) {
      fault = "config.json is no longer the superuser's alone";
    } else if (text = home.ReadConfigText();
               text.find(writing) != std::string::npos ||
               text.find("the superuser's own setting") == std::string::npos) {
      fault = "the superuser's config.json holds what the user wrote:\n" + text;
    }
    if (!fault.empty()) faults.push_back("run " + std::to_string(i) + ": " + fault);
    return faults.empty();
  });
  EXPECT_EQ(faults, std::vector<std::string>{});
  RecordProperty("commands", commands);
}

}  // namespace
}  // namespace corvel::e2e
