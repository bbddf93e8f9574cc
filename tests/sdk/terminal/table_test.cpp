// Golden output of the printable table.
#include "sdk/halvex/terminal/table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/halvex/terminal/color.h"

namespace corvel::sdk::terminal {
namespace {

// kH wraps headings, kC wraps the first cell of each row, and kE resets; these are the sequences
// the golden strings expect when colours are on.
constexpr const char* kH = "\x1b[1;39m";  // heading
constexpr const char* kC = "\x1b[1;36m";  // first cell
constexpr const char* kE = "\x1b[0m";

// Joins pieces so that golden strings mixing sequences and text stay readable.
std::string S(std::initializer_list<std::string> parts) {
  std::string out;
  for (const auto& p : parts) out += p;
  return out;
}

// Adds every row in one Print and gives what the table wrote.
std::string Render(bool colours, std::vector<std::string> headers,
                   std::vector<std::vector<std::string>> rows) {
  ScopedColors scoped(colours);
  std::ostringstream out;
  PrintableTable t(out, std::move(headers));
  for (auto& row : rows) t.Add(std::move(row));
  t.Print();
  return out.str();
}

// A column's width is its widest cell plus three spaces: ID holds "bcd", so 3+3=6, and "ID" gets
// four spaces. The last column just gets three spaces after its own text.
TEST(PrintableTable, ColumnsPaddedToWidestCellColoursOff) {
  EXPECT_EQ(Render(false, {"ID", "Name"}, {{"a", "first"}, {"bcd", "x"}}),
            "ID    Name   \n"
            "a     first   \n"
            "bcd   x   \n");
}

// The sequences do not count toward width, so the spacing matches the colours-off case; only
// headings and first cells are wrapped.
TEST(PrintableTable, ColumnsPaddedToWidestCellColoursOn) {
  EXPECT_EQ(Render(true, {"ID", "Name"}, {{"a", "first"}, {"bcd", "x"}}),
            S({kH, "ID", kE, "    ", kH, "Name", kE, "   \n",  //
               kC, "a", kE, "     first   \n",                 //
               kC, "bcd", kE, "   x   \n"}));
}

// A long table (well past the size of one output piece) comes out whole and
// in order, a row with a control character in the middle of it included.
TEST(PrintableTable, LongTableComesOutWholeAndInOrder) {
  std::vector<std::vector<std::string>> rows;
  // The widest ID is 6 characters (r00000), so the ID column is 9 wide and "ID" is followed by
  // seven spaces.
  std::string want = "ID       Name   \n";
  for (int i = 0; i < 6000; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "r%05d", i);
    // Row 3000 carries a tab, which the table writes as the two characters \t.
    rows.push_back({id, i == 3000 ? "a\tb" : "name-" + std::to_string(i)});
    want += std::string(id) + "   " + (i == 3000 ? "a\\tb" : "name-" + std::to_string(i)) + "   \n";
  }
  EXPECT_EQ(Render(false, {"ID", "Name"}, std::move(rows)), want);
}

TEST(PrintableTable, EmptyHeadingsOfDetailViews) {
  // Empty headings still give a heading line: "Name" is 4 wide, plus 3 makes 7, and the last
  // column's 3 brings it to 10 spaces.
  EXPECT_EQ(Render(false, {"", ""}, {{"Name", "vpc-one"}, {"ID", "r006-1"}}),
            "          \n"
            "Name   vpc-one   \n"
            "ID     r006-1   \n");
  EXPECT_EQ(Render(true, {"", ""}, {{"Name", "vpc-one"}}),
            S({kH, kE, "       ", kH, kE, "   \n", kC, "Name", kE, "   vpc-one   \n"}));
}

TEST(PrintableTable, MultiLineCellInMiddleColumn) {
  EXPECT_EQ(Render(false, {"ID", "Rules", "Zone"},
                   {{"acl-1", "allow all\ndeny 10.0.0.0/8", "us-south-1"}}),
            "ID      Rules             Zone   \n"
            "acl-1   allow all         us-south-1   \n"
            "        deny 10.0.0.0/8      \n");
  // With colours on, the continuation line's empty first cell is still wrapped in kC and kE.
  EXPECT_EQ(Render(true, {"ID", "Rules", "Zone"}, {{"acl-1", "a\nbb", "z"}}),
            S({kH, "ID", kE, "      ", kH, "Rules", kE, "   ", kH, "Zone", kE, "   \n",  //
               kC, "acl-1", kE, "   a       z   \n",                                     //
               kC, kE, "        bb         \n"}));
}

// The trailing LF adds a line of empty cells: 4 spaces for column A and 3 for the last column, 7
// in all.
TEST(PrintableTable, CellEndingInLineFeedAddsARow) {
  EXPECT_EQ(Render(false, {"A", "B"}, {{"x\n", "y"}}),
            "A   B   \n"
            "x   y   \n"
            "       \n");
}

// Each of these CJK characters counts as two columns: "東京都庁" is 8 wide, so the column is 11 and
// "日本" (width 4) gets seven spaces.
TEST(PrintableTable, WideCharactersTakeTwoColumns) {
  EXPECT_EQ(Render(false, {"Name", "Zone"}, {{"日本", "a"}, {"東京都庁", "b"}, {"ab", "c"}}),
            "Name       Zone   \n"
            "日本       a   \n"
            "東京都庁   b   \n"
            "ab         c   \n");
}

TEST(PrintableTable, CallerColouredCellsMeasuredWithoutSequences) {
  ScopedColors on(true);  // for EntityNameColor
  // The caller's sequence around "web" is not measured; Name is sized by "database" (8+3=11), so
  // "web" gets eight spaces. ID is sized by its heading (2+3=5).
  EXPECT_EQ(Render(true, {"ID", "Name", "Zone"},
                   {{"1", EntityNameColor("web"), "z1"}, {"2", "database", "z2"}}),
            S({kH, "ID",   kE, "   ",
               kH, "Name", kE, "       ",
               kH, "Zone", kE, "   \n",  //
               kC, "1",    kE, "    ",
               kC, "web",  kE, "        z1   \n",  //
               kC, "2",    kE, "    database   z2   \n"}));
}

// Each Print writes only the rows added since the previous Print, and the heading only the first
// time. Widths grow from every row seen so far: "abcdef" widens ID for later lines, not for
// earlier ones, and a Print with nothing new writes nothing.
TEST(PrintableTable, WidthsCarryOverBetweenPrints) {
  ScopedColors off(false);
  std::ostringstream out;
  PrintableTable t(out, {"ID", "Name"});
  t.Add({"a", "x"});
  t.Print();
  t.Add({"abcdef", "y"});
  t.Print();
  t.Add({"b", "z"});
  t.Print();
  t.Print();
  EXPECT_EQ(out.str(),
            "ID   Name   \n"
            "a    x   \n"
            "abcdef   y   \n"
            "b        z   \n");
}

TEST(PrintableTable, HeadingAloneAndHeadingWiderThanCells) {
  ScopedColors off(false);
  std::ostringstream out;
  PrintableTable t(out, {"Identifier", "Name"});
  // A Print before any row writes the heading line alone.
  t.Print();
  EXPECT_EQ(out.str(), "Identifier   Name   \n");
  t.Add({"a", "b"});
  // An empty row writes nothing; "Identifier" sets the ID column width to 10+3=13, so "a" gets
  // twelve spaces.
  t.Add({});
  t.Print();
  EXPECT_EQ(out.str(), "Identifier   Name   \na            b   \n");
}

TEST(PrintableTable, ShortRowsEndAfterTheirLastCell) {
  // A row shorter than the headings stops after its last cell's padding, with no empty cells after
  // it.
  EXPECT_EQ(Render(false, {"A", "B", "C"}, {{"xyz"}}), "A     B   C   \nxyz   \n");
}

TEST(PrintableTable, CellsPastTheHeadingsAreKept) {
  // A cell past the headings is not dropped; it is printed as another column, followed by three
  // spaces.
  EXPECT_EQ(Render(false, {"A", "B"}, {{"1", "2", "extra"}}), "A   B   \n1   2   extra   \n");
}

}  // namespace
}  // namespace corvel::sdk::terminal
