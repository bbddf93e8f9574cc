// Control characters of outside text are shown, never obeyed, wherever the UI
// writes: lines, markers, tables and questions. The program's own colours stay.
#include "sdk/halvex/terminal/visible.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/ui.h"

namespace corvel::sdk::terminal {
namespace {

TEST(Visible, ControlCharactersAreWrittenEscaped) {
  ScopedColors off(false);
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text, 100% ok", "plain text, 100% ok"},
      {"two\nlines\n", "two\nlines\n"},
      {"\x1b[2J\x1b[1;1Hfake", "\\x1b[2J\\x1b[1;1Hfake"},
      {"ring\a back\b return\r tab\t ff\f vt\v", "ring\\a back\\b return\\r tab\\t ff\\f vt\\v"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      // C1 controls as UTF-8 (CSI U+009B, NEL U+0085), and as lone bytes.
      {"\xc2\x9b"
       "31m\xc2\x85",
       "\\u009b31m\\u0085"},
      {"\x9b"
       "2J \x80",
       "\\x9b2J \\x80"},
      // Text beyond ASCII passes, valid or not (only C1 bytes are shown).
      {"Zürich 東京 \xc2\xa0 \xff\xfe", "Zürich 東京 \xc2\xa0 \xff\xfe"},
      // With colours off there are no own colour sequences to keep.
      {"\x1b[1;36mweb\x1b[0m", "\\x1b[1;36mweb\\x1b[0m"},
  };
  for (const auto& c : cases) EXPECT_EQ(Visible(c.in), c.out) << c.in;
}

// A right-to-left override in a name from the server showed "web\u202etxt.exe"
// as "webexe.txt": the bidirectional format characters reorder what is read.
TEST(Visible, BidirectionalFormatCharactersAreWrittenEscaped) {
  ScopedColors off(false);
  const std::pair<std::string, std::string> cases[] = {
      {"\xd8\x9c", "\\u061c"},     {"\xe2\x80\x8e", "\\u200e"}, {"\xe2\x80\x8f", "\\u200f"},
      {"\xe2\x80\xaa", "\\u202a"}, {"\xe2\x80\xab", "\\u202b"}, {"\xe2\x80\xac", "\\u202c"},
      {"\xe2\x80\xad", "\\u202d"}, {"\xe2\x80\xae", "\\u202e"}, {"\xe2\x81\xa6", "\\u2066"},
      {"\xe2\x81\xa7", "\\u2067"}, {"\xe2\x81\xa8", "\\u2068"}, {"\xe2\x81\xa9", "\\u2069"},
  };
  for (const auto& [character, shown] : cases) {
    EXPECT_EQ(Visible("web" + character + "txt.exe"), "web" + shown + "txt.exe") << shown;
  }
  // Their neighbours stay: U+061B and U+061D, the zero-width joiner U+200D,
  // U+2029 and U+202F around the embeddings, U+2065 and U+206A around the
  // isolates.
  for (const std::string neighbour : {"\xd8\x9b", "\xd8\x9d", "\xe2\x80\x8d", "\xe2\x80\xa9",
                                      "\xe2\x80\xaf", "\xe2\x81\xa5", "\xe2\x81\xaa"}) {
    EXPECT_EQ(Visible(neighbour), neighbour);
  }
}

TEST(Visible, OwnColourSequencesStayWhileColoursAreOn) {
  ScopedColors on(true);
  const std::string own = EntityNameColor("web") + FailureColor("FAILED") + SuccessColor("OK") +
                          HeaderColor("ID") + WarningColor("w");
  EXPECT_EQ(Visible(own), own);
  // Sequences the colour functions never write are shown: black, conceal,
  // cursor moves, erasing, a reset without the "0".
  EXPECT_EQ(Visible("\x1b[1;30mx\x1b[8my\x1b[Az\x1b[Kw\x1b[m"),
            "\\x1b[1;30mx\\x1b[8my\\x1b[Az\\x1b[Kw\\x1b[m");
  EXPECT_EQ(Visible("\x1b[1;36"), "\\x1b[1;36");
}

struct Io {
  std::istringstream in{"y\n"};
  std::ostringstream out;
  std::unique_ptr<UI> ui = NewUI(in, out);
};

TEST(Visible, EveryWayTheUIWritesShowsControlCharacters) {
  ScopedColors off(false);
  Io io;
  io.ui->Say("Deleting VPC \x1b]0;title\a...");
  io.ui->Failed("bad\rgood");
  io.ui->Warn("w\x08");
  auto table = io.ui->Table({"ID", "Name"});
  table->Add({"r1\x1b[1A", "web\nnext\x7f"});
  table->Print();
  EXPECT_TRUE(io.ui->Confirm("Delete \x1b[2K?").value);
  EXPECT_EQ(io.out.str(),
            "Deleting VPC \\x1b]0;title\\a...\n"
            "FAILED\nbad\\rgood\n\n"
            "w\\b\n"
            "ID          Name   \n"
            "r1\\x1b[1A   web   \n"
            "            next\\x7f   \n"
            "Delete \\x1b[2K?> y\n");
}

TEST(Visible, TheUIKeepsItsOwnColours) {
  ScopedColors on(true);
  Io io;
  io.ui->Say("Listing under account " + EntityNameColor("acc\x1b[8m") + "...");
  io.ui->Failed("x");
  EXPECT_EQ(io.out.str(), "Listing under account \x1b[1;36macc\\x1b[8m\x1b[0m...\n" +
                              FailureColor("FAILED") + "\nx\n\n");
}

}  // namespace
}  // namespace corvel::sdk::terminal
