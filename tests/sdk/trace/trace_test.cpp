// Trace printers: the setting's choice, the file's mode and appending, line endings.
#include "sdk/halvex/trace/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
  EXPECT_EQ(err.Drain(), "An error occurred when creating log file '" + path + "':\nopen " + path +
                             ": no such file or directory\n\nlater line\n");
  EXPECT_FALSE(dir.Exists("missing"));
}

TEST(FdLogger, CloseOfTheStandardErrorPrinterLeavesItOpen) {
  auto p = NewStdLogger();
  EXPECT_TRUE(p->Close().ok());
  EXPECT_NE(::fcntl(STDERR_FILENO, F_GETFD), -1);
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
