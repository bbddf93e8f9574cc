// Trace printers: the setting's choice, the file's mode and appending, line endings.
#include "sdk/halvex/trace/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/common/file_helpers/held_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace corvel::sdk::trace {
namespace {

// A pipe standing in for standard error.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  std::string Drain() {
    ::close(fds[1]);
    fds[1] = -1;
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<size_t>(n));
    return out;
  }
  int fds[2] = {-1, -1};
};

// Who could have written the configuration file /cfg/config.json of
// `file_owner`, mode `file_mode`, in the folder /cfg of `folder_owner`, mode
// `folder_mode`, which names a trace.
file_helpers::Writers NamedBy(uid_t file_owner, uid_t folder_owner, mode_t file_mode = 0600,
                              mode_t folder_mode = 0700) {
  file_helpers::HeldFile::ReadStatus read{};
  read.file.st_uid = file_owner;
  read.file.st_mode = S_IFREG | file_mode;
  read.folder.st_uid = folder_owner;
  read.folder.st_mode = S_IFDIR | folder_mode;
  file_helpers::Writers writers = file_helpers::WritersOf(read);
  writers.file = "/cfg/config.json";
  writers.folder = "/cfg";
  return writers;
}

TEST(NewLogger, SettingChoosesThePrinter) {
  for (const char* off : {"", "false", "False", "FALSE"}) {
    auto p = NewLogger(off);
    EXPECT_FALSE(p->Enabled()) << off;
    EXPECT_NE(dynamic_cast<NullLogger*>(p.get()), nullptr) << off;
  }
  for (const char* on : {"true", "TRUE", "True"}) {
    auto p = NewLogger(on);
    EXPECT_TRUE(p->Enabled()) << on;
    EXPECT_NE(dynamic_cast<FdLogger*>(p.get()), nullptr) << on;
  }
}

TEST(NewLogger, PathKeepsItsLetterCase) {
  test::TempDir dir;
  auto p = NewLogger(dir.Join("Trace.LOG"));
  p->Println("one");
  EXPECT_TRUE(dir.Exists("Trace.LOG"));
  EXPECT_FALSE(dir.Exists("trace.log"));
  EXPECT_EQ(dir.ReadFile("Trace.LOG"), "one\n");
}

TEST(FileLogger, CreatedForTheOwnerAlone) {
  test::TempDir dir;
  mode_t old = ::umask(0);
  auto p = NewFileLogger(dir.Join("trace.txt"));
  ::umask(old);
  EXPECT_EQ(dir.Mode("trace.txt"), 0600);
}

TEST(FileLogger, AppendsAfterExistingContent) {
  test::TempDir dir;
  dir.WriteFile("trace.txt", "earlier run\n", 0644);
  {
    auto p = NewFileLogger(dir.Join("trace.txt"));
    p->Printf("REQUEST: %s", "GET /v1/vpcs");
  }
  auto again = NewFileLogger(dir.Join("trace.txt"));
  again->Println("second", 2);
  EXPECT_EQ(dir.ReadFile("trace.txt"), "earlier run\nREQUEST: GET /v1/vpcs\nsecond 2\n");
  EXPECT_EQ(dir.Mode("trace.txt"), 0644);  // an existing file keeps its mode
}

TEST(FileLogger, LineEndings) {
  test::TempDir dir;
  auto p = NewFileLogger(dir.Join("t"));
  p->Printf("ends with a line feed\n");
  p->Printf("%s took %.0f ms", "call", 12.6);
  p->Println("a", 1, "b");
  p->Println();
  p->Print("a", 1, 2, "b", true);
  p->Print("kept%d");
  EXPECT_EQ(dir.ReadFile("t"),
            "ends with a line feed\n"
            "call took 13 ms\n"
            "a 1 b\n"
            "\n"
            "a1 2btrue\n"
            "kept%d\n");
}

// A trace quotes what servers sent: read on a terminal, its escape sequences
// cleared the screen, set the title and turned the text around.
TEST(FileLogger, ControlCharactersAreWrittenEscaped) {
  test::TempDir dir;
  auto p = NewFileLogger(dir.Join("t"));
  p->Printf("\n%s\n%s", "REQUEST:", "GET / HTTP/1.1\r\nX: \x1b[2J\x1b]0;t\a\xe2\x80\xae\r\n\r\n");
  EXPECT_EQ(dir.ReadFile("t"),
            "\nREQUEST:\nGET / HTTP/1.1\r\nX: \\x1b[2J\\x1b]0;t\\a\\u202e\r\n\r\n");
}

TEST(FileLogger, UnopenableFileFallsBackToStandardError) {
  test::TempDir dir;
  Pipe err;
  const std::string path = dir.Join("missing/trace.log");
  auto p = NewFileLogger(path, err.fds[1]);
  p->Println("later line");
  EXPECT_EQ(err.Drain(), "An error occurred when creating log file '" + path +
                             "':\ncannot open the folder " + dir.Join("missing") +
                             ": No such file or directory\n\nlater line\n");
  EXPECT_FALSE(dir.Exists("missing"));
}

// The superuser's command wrote its trace into any file that a user's
// configuration file named, a root-only one too, and made one in any
// folder. A path named in a file that another user could have written is
// reached with that user's rights alone, and not at all where more than one
// other could have; one that reaches standard error writes to it.
TEST(FileLogger, APathNamedByAnotherUserIsReachedOnlyWithThatUsersRights) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can act as another user";
  const file_helpers::Writers user = NamedBy(test::kPlainUser, test::kPlainUser);
  struct Case {
    const char* name;
    std::string path;                         // "<dir>" stands for the folder
    std::optional<file_helpers::Writers> by;  // who named it
    std::string error;                        // "": opened
  };
  const std::string only_one =
      ", so more than one user may have chosen the path, and this command can act as only one; "
      "to have it followed, ";
  const Case cases[] = {
      {"the superuser's file, named by the user", "<dir>/root-only/existing", user,
       "open <dir>/root-only/existing: permission denied"},
      {"a new file in the superuser's folder, named by the user", "<dir>/root-only/new", user,
       "open <dir>/root-only/new: permission denied"},
      {"a new file in the user's folder, named by the user", "<dir>/users/trace.log", user, ""},
      {"the superuser's file, named by the superuser", "<dir>/root-only/existing", NamedBy(0, 0),
       ""},
      // A file of the superuser's that the user may replace, or that anyone
      // may write, names what the user chose.
      {"the superuser's file, named in the superuser's file in the user's folder",
       "<dir>/root-only/existing", NamedBy(0, test::kPlainUser),
       "open <dir>/root-only/existing: permission denied"},
      {"the superuser's file, named in a file anyone may write", "<dir>/root-only/existing",
       NamedBy(0, 0, 0666),
       "the configuration file /cfg/config.json that names it may be written by its group and "
       "every other user (mode 0666)" +
           only_one + "run: chmod go-w /cfg/config.json"},
      {"the superuser's file, named in a file two users may write", "<dir>/root-only/existing",
       NamedBy(test::kPlainUser, 4323),
       "the configuration file /cfg/config.json that names it belongs to user 65534, and its "
       "folder /cfg to user 4323, who may replace it" +
           only_one + "keep the file in a folder of its owner's"},
      {"the superuser's file, named by a user the user database does not know",
       "<dir>/root-only/existing", NamedBy(4321, 4321),
       "the configuration file /cfg/config.json that names it belongs to user 4321, and this "
       "command cannot act as that user: the user database has no entry for it; to have it "
       "followed, run the command as user 4321"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    dir.WriteFile("root-only/existing", "root's\n", 0644);
    ASSERT_EQ(::chmod(dir.Join("root-only").c_str(), 0755), 0);
    dir.WriteFile("users/keep", "");
    ASSERT_EQ(::chown(dir.Join("users").c_str(), test::kPlainUser, test::kPlainUser), 0);
    std::string path = c.path;
    path.replace(0, 5, dir.path());
    std::string error = c.error;
    if (const size_t at = error.find("<dir>"); at != std::string::npos)
      error.replace(at, 5, dir.path());
    Pipe err;
    NewFileLogger(path, err.fds[1], c.by)->Println("traced");
    const std::string shown = err.Drain();
    if (!error.empty()) {
      EXPECT_EQ(shown, "An error occurred when creating log file '" + path + "':\n" + error +
                           "\n\ntraced\n");
      EXPECT_EQ(dir.ReadFile("root-only/existing"), "root's\n");
      EXPECT_EQ(test::FolderEntries(dir.Join("root-only")), std::vector<std::string>{"existing"});
      continue;
    }
    EXPECT_EQ(shown, "");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.by->file_owner) << "made as whoever named it, or kept";
    EXPECT_EQ(st.st_mode & 07777, c.by->file_owner == 0 ? 0644u : 0600u);
    EXPECT_TRUE(test::ReadWholeFile(path, &error));
    EXPECT_TRUE(error.ends_with("traced\n")) << error;
  }

  // Standard error, which the user may not open, is this process's own.
  Pipe err;
  NewFileLogger("/proc/self/fd/" + std::to_string(err.fds[1]), err.fds[1], user)->Println("traced");
  EXPECT_EQ(err.Drain(), "traced\n");
}

// Where this process cannot act as the user whose file named the path,
// the path is not followed. What the superuser's file names (an older
// version's, left in a user's home) is followed as this process.
TEST(FileLogger, APathNamedByAUserThisProcessCannotActAsIsNotFollowed) {
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string path = dir.Join("trace.log");
  const std::string shown = test::AsPlainUser([&] {
    Pipe err;
    NewFileLogger(path, err.fds[1], NamedBy(4321, 4321))->Println("traced");
    const std::string other = err.Drain();
    Pipe root_err;
    NewFileLogger(path + ".root", root_err.fds[1], NamedBy(0, 0))->Println("kept");
    return other + "|" + root_err.Drain();
  });
  EXPECT_EQ(shown, "An error occurred when creating log file '" + path +
                       "':\nthe configuration file /cfg/config.json that names it belongs to user "
                       "4321, and this command cannot act as that user: this process lacks "
                       "CAP_SETUID and CAP_SETGID; to have it followed, run the command as user "
                       "4321\n\ntraced\n|");
  EXPECT_FALSE(dir.Exists("trace.log"));
  EXPECT_EQ(dir.ReadFile("trace.log.root"), "kept\n");
}

// A refusal to follow a path names the configuration file, what let
// another user choose the path (whose file or folder, which mode bit), and
// what the user can do about it. A user whose umask left its own file
// group-writable was told only that "a configuration file that more than
// one user may write names it".
TEST(FileLogger, ARefusalNamesTheFileTheCauseAndTheRemedy) {
  struct Case {
    const char* name;
    file_helpers::Writers by;
    std::string error;
  };
  const std::string by_more =
      ", so more than one user may have chosen the path, and this command "
      "can act as only one; to have it followed, run: chmod ";
  const Case cases[] = {
      {"the user's own file, left group-writable by umask 002",
       NamedBy(test::kPlainUser, test::kPlainUser, 0664),
       "the configuration file /cfg/config.json that names it may be written by its group (mode "
       "0664)" +
           by_more + "g-w /cfg/config.json"},
      {"a file others may write", NamedBy(test::kPlainUser, test::kPlainUser, 0602),
       "the configuration file /cfg/config.json that names it may be written by every other user "
       "(mode 0602)" +
           by_more + "o-w /cfg/config.json"},
      {"a folder that anyone may write, without the sticky bit",
       NamedBy(test::kPlainUser, test::kPlainUser, 0600, 0777),
       "the configuration file /cfg/config.json that names it lies in the folder /cfg, which its "
       "group and every other user may write to replace it (mode 0777)" +
           by_more + "go-w /cfg"},
      {"the user's own file in a sticky folder of another user",
       NamedBy(test::kPlainUser, 65533, 0600, 01777),
       "the configuration file /cfg/config.json that names it lies in the folder /cfg of user "
       "65533, who may replace it, and this command cannot act as that user: this process lacks "
       "CAP_SETUID and CAP_SETGID; to have it followed, run the command as user 65533, or keep "
       "the file in a folder of your own"},
  };
  test::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Join("trace.log");
    const std::string shown = test::AsPlainUser([&] {
      Pipe err;
      NewFileLogger(path, err.fds[1], c.by)->Println("traced");
      return err.Drain();
    });
    EXPECT_EQ(shown, "An error occurred when creating log file '" + path + "':\n" + c.error +
                         "\n\ntraced\n");
    EXPECT_FALSE(dir.Exists("trace.log"));
  }
}

TEST(FdLogger, CloseOfTheStandardErrorPrinterLeavesItOpen) {
  auto p = NewStdLogger();
  EXPECT_TRUE(p->Close().ok());
  EXPECT_NE(::fcntl(STDERR_FILENO, F_GETFD), -1);
}

// A text made in pieces (a masked dump) is written piece by piece, each
// escaped, a line feed added where it does not end with one; a printer that
// does not write pieces gathers them into one Write.
TEST(FdLogger, ATextInPiecesIsWrittenAsItComes) {
  const auto make = [](const Printer::PieceWriter& write) {
    write("\nRESPONSE:\n");
    write("body \x1b[2J");
    write("");
    write("\r\nend");
  };
  Pipe err;
  FdLogger logger(err.fds[1], false, false);
  logger.WriteInPieces(make);
  logger.WriteInPieces([](const Printer::PieceWriter& write) { write("one line\n"); });
  EXPECT_EQ(err.Drain(), "\nRESPONSE:\nbody \\x1b[2J\r\nend\none line\n");

  struct Gathering : Printer {
    void Write(std::string_view text) override { written.emplace_back(text); }
    std::vector<std::string> written;
  } gathering;
  gathering.WriteInPieces(make);
  EXPECT_EQ(gathering.written, std::vector<std::string>{"\nRESPONSE:\nbody \x1b[2J\r\nend"});
  NullLogger none;
  none.WriteInPieces([](const Printer::PieceWriter&) { ADD_FAILURE() << "made for nothing"; });
}

// Two printers on one file, each on an open of its own as two commands
// have: a line of one, written while the other is between two pieces of a
// text, goes after that text. So also where the file is the first one's
// standard error too (`HALVEX_TRACE=trace.log cmd 2>>trace.log`), which it
// reaches through that descriptor. (Two commands' answers traced at once,
// each of more than 64 KiB, came out interleaved.)
TEST(FdLogger, NoLineOfAnotherPrinterComesBetweenThePiecesOfAText) {
  test::TempDir dir;
  const std::string path = dir.Join("trace.log");
  const auto open = [&] { return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC); };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Printer>(int err)> make;
  } cases[] = {
      {"a file of its own", [&](int) { return std::make_shared<FdLogger>(open(), true, true); }},
      {"a file that is standard error too", [&](int err) { return NewFileLogger(path, err); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.WriteFile("trace.log", "");
    const file_helpers::UniqueFd err(open());  // led to the file, as by 2>>trace.log
    const std::shared_ptr<Printer> pieces = c.make(err.get());
    FdLogger lines(open(), true, true);
    std::future<void> line;
    pieces->WriteInPieces([&](const Printer::PieceWriter& write) {
      write("first piece, ");
      line = std::async(std::launch::async, [&] { lines.Write("a line"); });
      // Written at once, the line would come now; held back, it waits.
      (void)line.wait_for(std::chrono::milliseconds(200));
      write("second piece");
    });
    line.get();
    EXPECT_EQ(dir.ReadFile("trace.log"), "first piece, second piece\na line\n");
  }
}

// A command stopped while it writes a trace (^Z) holds the file's lock as
// long as it stays stopped. Another's trace waits for it a bounded time, on
// a file and on a FIFO alike, then is written without it; and so is every
// later text, which waits no more.
TEST(FdLogger, ALockHeldForEverDelaysTheTraceOnlyForItsWait) {
  test::TempDir dir;
  dir.WriteFile("file", "");
  ASSERT_EQ(::mkfifo(dir.Join("fifo").c_str(), 0600), 0);
  for (const char* name : {"file", "fifo"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.Join(name);
    const auto open = [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); };
    // What is written is read through it; a FIFO keeps its reader throughout.
    const file_helpers::UniqueFd reader(open());
    file_helpers::UniqueFd held(open());
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    FdLogger logger(::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC), true, true,
                    std::chrono::milliseconds(50));
    auto written = std::async(std::launch::async, [&] { logger.Write("one"); });
    const bool ended = written.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    held = {};  // lets a writer that waits for ever go on
    written.get();
    EXPECT_TRUE(ended) << "waited for the lock beyond its bound";
    logger.WriteInPieces([&](const Printer::PieceWriter& write) {
      write("two");
      const file_helpers::UniqueFd other(open());
      EXPECT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0) << "the lock taken again";
    });
    std::string traced(16, '\0');
    const ssize_t n = ::read(reader.get(), traced.data(), traced.size());
    traced.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(traced, "one\ntwo\n");
  }
}

// Which trace takes its file's lock (flock), seen by whether another open
// of the file may take it between two pieces of a text. A regular file
// does, also where standard error is appended to it too and the setting
// names it by a path of its own (`HALVEX_TRACE=log cmd 2>>log`), and so
// does a link of the process file system to a file other than standard
// error. Standard error alone does not: as the setting "true" gives it, as a
// trace file that cannot be opened leaves it, and as a setting that names
// it itself (`HALVEX_TRACE=/dev/stderr`); nor does a FIFO or a device. Such
// a setting held up each command 10 seconds for whoever held the lock of the
// file that standard error leads to: a wrapper (`flock log cmd 2>>log`),
// another user who may read the file, anyone at all on /dev/null.
TEST(FdLogger, ARegularFileIsLockedButNotStandardErrorNamedItselfNorAFifoOrADevice) {
  test::TempDir dir;
  const std::string log = dir.Join("log"), other = dir.Join("other"), fifo = dir.Join("fifo"),
                    missing = dir.Join("missing/t");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/stderr", dir.Join("to-stderr").c_str()), 0);
  const auto at = [](const std::string& path) {
    return [path] { return NewFileLogger(path, STDERR_FILENO); };
  };
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Printer>()> make;
    std::string file;      // whose lock is looked at
    bool locks;            // whether the printer holds it
    std::string before;    // what the printer writes first
    std::string err = {};  // the file standard error is led to; "": log
  } cases[] = {
      {"the setting true", [] { return NewLogger("true"); }, log, false, ""},
      {"a trace file that cannot be opened", at(missing), log, false,
       "An error occurred when creating log file '" + missing + "':\ncannot open the folder " +
           dir.Join("missing") + ": No such file or directory\n\n"},
      {"/dev/stderr", at("/dev/stderr"), log, false, ""},
      {"/dev/fd/2", at("/dev/fd/2"), log, false, ""},
      {"/proc/self/fd/2", at("/proc/self/fd/2"), log, false, ""},
      {"a link to /dev/stderr", at(dir.Join("to-stderr")), log, false, ""},
      {"the file standard error is appended to, by its own path", at(log), log, true, ""},
      {"another file, by its own path", at(other), other, true, ""},
      {"another file, by a link of the process file system",
       [&] {
         const file_helpers::UniqueFd fd(::open(other.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
         return NewFileLogger("/proc/self/fd/" + std::to_string(fd.get()), STDERR_FILENO);
       },
       other, true, ""},
      {"a FIFO", at(fifo), fifo, false, ""},
      {"/dev/null", at("/dev/null"), "/dev/null", false, ""},
      {"/dev/null, standard error on it too", at("/dev/null"), "/dev/null", false, "", "/dev/null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"log", "other"}) dir.WriteFile(name, "");
    const auto open = [&] { return ::open(c.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); };
    const file_helpers::UniqueFd reader(open());  // what is traced is read through it
    const std::string& led_to = c.err.empty() ? log : c.err;
    const file_helpers::UniqueFd err(::open(led_to.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    // Standard error led to the file meanwhile, as by 2>>log.
    const file_helpers::UniqueFd saved(::dup(STDERR_FILENO));
    ASSERT_EQ(::dup2(err.get(), STDERR_FILENO), STDERR_FILENO);
    const std::shared_ptr<Printer> logger = c.make();
    logger->Write("one");
    logger->WriteInPieces([&](const Printer::PieceWriter& write) {
      write("two ");
      const file_helpers::UniqueFd wrapper(open());
      EXPECT_EQ(::flock(wrapper.get(), LOCK_EX | LOCK_NB) != 0, c.locks)
          << "the lock held by the printer";
      write("three");
    });
    (void)::dup2(saved.get(), STDERR_FILENO);
    std::string traced(256, '\0');
    const ssize_t n = ::read(reader.get(), traced.data(), traced.size());
    traced.resize(static_cast<size_t>(std::max<ssize_t>(n, 0)));
    EXPECT_EQ(traced, c.file == "/dev/null" ? "" : c.before + "one\ntwo three\n");
  }
}

TEST(Logger, DiscardsUntilSet) {
  EXPECT_FALSE(Logger()->Enabled());
  test::TempDir dir;
  SetLogger(NewLogger(dir.Join("t")));
  Logger()->Printf("Failing with error: %s", "boom");
  SetLogger(nullptr);
  EXPECT_FALSE(Logger()->Enabled());
  EXPECT_EQ(dir.ReadFile("t"), "Failing with error: boom\n");
}

}  // namespace
}  // namespace corvel::sdk::trace
