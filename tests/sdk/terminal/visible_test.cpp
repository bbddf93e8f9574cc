// Control characters of outside text are shown, never obeyed, wherever the UI
// writes: lines, markers, tables and questions. The program's own colours stay.
#include "sdk/halvex/terminal/visible.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/utf8.h"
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
  // Their neighbours that are neither format characters nor default-ignorable
  // stay: U+061B and U+061D, U+202F after the embeddings.
  for (const std::string neighbour : {"\xd8\x9b", "\xd8\x9d", "\xe2\x80\xaf"}) {
    EXPECT_EQ(Visible(neighbour), neighbour);
  }
}

std::string Utf8(char32_t rune) {
  std::string text;
  platform::utf8::AppendRune(text, rune);
  return text;
}

// "i-1" and "i-1" followed by a zero-width space or a variation selector read
// the same in a table: the characters that draw as nothing or as a blank were
// written raw. Every format character (Unicode 15's category Cf), every
// default-ignorable code point (Default_Ignorable_Code_Point), and the line
// and paragraph separators are shown; beyond U+FFFF with eight digits.
TEST(Visible, InvisibleCharactersAreWrittenEscaped) {
  ScopedColors off(false);
  const std::pair<char32_t, std::string> shown[] = {
      {0x00AD, "\\u00ad"},      {0x034F, "\\u034f"},      {0x0600, "\\u0600"},
      {0x0605, "\\u0605"},      {0x06DD, "\\u06dd"},      {0x070F, "\\u070f"},
      {0x0890, "\\u0890"},      {0x0891, "\\u0891"},      {0x08E2, "\\u08e2"},
      {0x115F, "\\u115f"},      {0x1160, "\\u1160"},      {0x17B4, "\\u17b4"},
      {0x17B5, "\\u17b5"},      {0x180B, "\\u180b"},      {0x180D, "\\u180d"},
      {0x180E, "\\u180e"},      {0x180F, "\\u180f"},      {0x200B, "\\u200b"},
      {0x200C, "\\u200c"},      {0x200D, "\\u200d"},      {0x2028, "\\u2028"},
      {0x2029, "\\u2029"},      {0x2060, "\\u2060"},      {0x2064, "\\u2064"},
      {0x2065, "\\u2065"},      {0x206A, "\\u206a"},      {0x206F, "\\u206f"},
      {0x3164, "\\u3164"},      {0xFE00, "\\ufe00"},      {0xFE0F, "\\ufe0f"},
      {0xFEFF, "\\ufeff"},      {0xFFA0, "\\uffa0"},      {0xFFF0, "\\ufff0"},
      {0xFFF8, "\\ufff8"},      {0xFFF9, "\\ufff9"},      {0xFFFB, "\\ufffb"},
      {0x110BD, "\\U000110bd"}, {0x110CD, "\\U000110cd"}, {0x13430, "\\U00013430"},
      {0x1343F, "\\U0001343f"}, {0x1BCA0, "\\U0001bca0"}, {0x1BCA3, "\\U0001bca3"},
      {0x1D173, "\\U0001d173"}, {0x1D17A, "\\U0001d17a"}, {0xE0000, "\\U000e0000"},
      {0xE0001, "\\U000e0001"}, {0xE0020, "\\U000e0020"}, {0xE007F, "\\U000e007f"},
      {0xE0100, "\\U000e0100"}, {0xE01EF, "\\U000e01ef"}, {0xE0FFF, "\\U000e0fff"},
  };
  for (const auto& [rune, escaped] : shown) {
    EXPECT_EQ(Visible("i-1" + Utf8(rune) + "x"), "i-1" + escaped + "x") << escaped;
  }
  // Their neighbours stay, blanks and unassigned ones among them: only the
  // kinds above are shown.
  for (const char32_t rune :
       {0x00A0, 0x00AC, 0x00AE, 0x034E, 0x0350, 0x0606, 0x06DC, 0x06DE, 0x08E1, 0x08E3, 0x115E,
        0x1161, 0x17B3, 0x17B6, 0x180A, 0x1810, 0x200A, 0x2010, 0x2027, 0x205F, 0x2070, 0x3163,
        0x3165, 0xFDFF, 0xFE10, 0xFEFE, 0xFF9F, 0xFFA1, 0xFFEF, 0xFFFC, 0x110BC, 0x110BE, 0x110CC,
        0x110CE, 0x1342F, 0x13440, 0x1BC9F, 0x1BCA4, 0x1D172, 0x1D17B, 0xDFFFD, 0xE1000, 0x1F600}) {
    EXPECT_EQ(Visible(Utf8(rune)), Utf8(rune)) << static_cast<unsigned>(rune);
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

// A dump of HTTP text keeps its line ends; a carriage return anywhere else
// still goes back over what was written, and is shown.
TEST(VisibleDump, KeepsTheLineEndsOfHttpTextAndShowsTheRest) {
  ScopedColors off(false);
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP/1.1 200 OK\r\nA: b\r\n\r\n{}", "HTTP/1.1 200 OK\r\nA: b\r\n\r\n{}"},
      {"fake\rreal\r\n", "fake\\rreal\r\n"},
      {"\r\r\n\n\r", "\\r\r\n\n\\r"},
      {"{\"n\":\"a\x1b[2J\x1b]0;t\a\xe2\x80\xae\xef\xb8\x8f\tb\"}\r\n",
       "{\"n\":\"a\\x1b[2J\\x1b]0;t\\a\\u202e\\ufe0f\\tb\"}\r\n"},
  };
  for (const auto& [in, shown] : cases) EXPECT_EQ(VisibleDump(in), shown) << in;
  ScopedColors on(true);
  const std::string heading = HeaderColor("REQUEST:") + " [t]\r\n";
  EXPECT_EQ(VisibleDump(heading + "\x1b[2J"), heading + "\\x1b[2J");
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
