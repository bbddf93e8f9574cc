// Every text the program passes to `T` has an entry in the embedded catalogue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/json.h"
#include "plugin/metadata/catalogue.h"
#include "plugin/resources/catalogues.h"

namespace corvel::plugin {
namespace {

// Gathers the "id" of each entry in the embedded en_US catalogue, a JSON array of objects; if the
// asset is missing or does not parse, it records a test failure and returns the still-empty set,
// which callers then reject with an emptiness check.
std::set<std::string> CatalogueIds() {
  auto bytes = resources::Asset("plugin/i18n/resources/en_US.all.json");
  EXPECT_TRUE(bytes.ok()) << bytes.error().message;
  std::set<std::string> ids;
  if (!bytes.ok()) return ids;
  auto doc = platform::json::Parse(*bytes);
  EXPECT_TRUE(doc.ok());
  if (!doc.ok()) return ids;
  for (const auto& e : doc->items()) ids.insert(e.Find("id")->as_string());
  return ids;
}

// Reads the C++ string literal (or adjacent literals) starting at text[i] == '"'.
std::optional<std::string> ReadLiteral(const std::string& text, size_t& i) {
  std::string out;
  bool any = false;
  // The outer loop joins adjacent literals: after each closing quote it skips whitespace, and a
  // further opening quote continues the same string, so "a " "b" gives "a b"; if text[i] is not a
  // quote on entry, any stays false.
  while (i < text.size() && text[i] == '"') {
    any = true;
    ++i;
    while (i < text.size() && text[i] != '"') {
      char c = text[i++];
      if (c != '\\') {
        out += c;
        continue;
      }
      // Only n, t and r become control characters; every other escaped character is copied as it
      // stands, so octal or hex escapes are not decoded.
      char e = text[i++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        default:
          out += e;  // \" \\ \'
      }
    }
    ++i;  // closing quote
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  }
  // Returning nullopt lets ScanText pass over calls such as T(kConstant), whose argument is not a
  // literal, instead of recording an empty text.
  if (!any) return std::nullopt;
  return out;
}

// The literals passed to `T(` in one source text; `T(` must not end a longer name.
std::vector<std::string> ScanText(const std::string& text) {
  std::vector<std::string> found;
  // Each search resumes two characters past the previous match, so later calls in the same text
  // are still found.
  for (size_t at = text.find("T("); at != std::string::npos; at = text.find("T(", at + 2)) {
    if (at > 0) {
      char before = text[at - 1];
      // A letter, digit or underscore just before T means T ends a longer name such as FormatT or
      // my_T, so that match is skipped; "i18n::T(" still counts because ':' precedes T.
      if (std::isalnum(static_cast<unsigned char>(before)) || before == '_') continue;
    }
    size_t i = at + 2;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (auto lit = ReadLiteral(text, i)) found.push_back(*lit);
  }
  return found;
}

// Every `T("...")` literal of the plug-in's sources, with the file it stands in.
std::vector<std::pair<std::string, std::string>> LiteralsPassedToT() {
  std::vector<std::pair<std::string, std::string>> found;
  namespace fs = std::filesystem;
  // CORVEL_SOURCE_DIR is the root of the source tree; only regular .cpp and .h files under its src
  // folder are scanned.
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(CORVEL_SOURCE_DIR) / "src")) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    // The path relative to the root serves both the SDK exclusion below and the location printed
    // in failure messages.
    const std::string rel = fs::relative(entry.path(), CORVEL_SOURCE_DIR).string();
    if (rel.rfind("src/sdk/", 0) == 0) continue;  // the SDK's own `T` has its own catalogue
    std::ifstream in(entry.path());
    std::stringstream ss;
    ss << in.rdbuf();
    for (auto& lit : ScanText(ss.str())) found.emplace_back(std::move(lit), rel);
  }
  return found;
}

// The sample covers a qualified call, escaped quotes and newline, two literals joined across a
// line break, and three calls the scanner must skip.
TEST(Messages, ScannerReadsEscapesAndJoinedLiterals) {
  const std::string src =
      "ui.Say(i18n::T(\"Aborted.\"));\n"
      "auto s = T(\"a \\\"b\\\"\\n\"\n    \" c\", {{\"X\", 1}});\n"
      "FormatT(\"not this\"); T(kConstant); my_T(\"nor this\");\n";
  EXPECT_EQ(ScanText(src), (std::vector<std::string>{"Aborted.", "a \"b\"\n c"}));
}

TEST(Messages, EveryLiteralPassedToTIsInTheCatalogue) {
  const auto ids = CatalogueIds();
  ASSERT_FALSE(ids.empty());
  for (const auto& [text, where] : LiteralsPassedToT()) {
    if (text.empty()) continue;  // the empty heading of detail tables translates to itself
    // Membership is an exact string match, so a literal that differs from its catalogue id by one
    // blank or one letter's case fails here.
    EXPECT_TRUE(ids.count(text)) << where << ": \"" << text << "\" is missing from "
                                 << "src/plugin/resources/messages.json";
  }
}

// Texts that reach the translator from the command catalogue rather than from a T( literal, namely
// the namespace description, command descriptions and flag usages, are checked against the same id
// set.
TEST(Messages, EveryCatalogueTextIsInTheCatalogue) {
  const auto ids = CatalogueIds();
  EXPECT_TRUE(ids.count(std::string(metadata::kNamespaceDescription)));
  for (const auto& row : metadata::CommandRows()) {
    EXPECT_TRUE(ids.count(std::string(row.description))) << row.name << ": " << row.description;
  }
  for (const auto& row : metadata::FlagRows()) {
    EXPECT_TRUE(ids.count(std::string(row.usage))) << row.command << " " << row.names;
  }
}

}  // namespace
}  // namespace corvel::plugin
