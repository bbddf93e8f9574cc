// The member-list engine's marks and the member kinds that the host's
// configuration documents and the regions client's records use (the API
// records' kinds are shown through the API records' own tests).
#include "platform/record.h"

#include <gtest/gtest.h>

#include "support/validation_summary.h"

namespace corvel::platform::record {
namespace {

using test::Summary;

struct Item {
  std::string Name;
  static constexpr auto kMembers =
      std::tuple{Member("name", &Item::Name, Required{}, Pattern{"^[a-z]+$"})};
};

// A document whose members are all written, also when unset.
struct Document {
  std::string Text;
  std::optional<std::string> Maybe;
  int32_t Small = 0;
  uint32_t Unsigned = 0;
  bool Flag = false;
  std::chrono::nanoseconds Interval{0};
  Item Held;
  std::optional<std::vector<Item>> Items;
  std::string Quiet;  // left out when empty

  static constexpr auto kMembers = std::tuple{Member("Text", &Document::Text, Always{}),
                                              Member("Maybe", &Document::Maybe, Always{}),
                                              Member("Small", &Document::Small, Always{}),
                                              Member("Unsigned", &Document::Unsigned, Always{}),
                                              Member("Flag", &Document::Flag, Always{}),
                                              Member("Interval", &Document::Interval, Always{}),
                                              Member("Held", &Document::Held, Always{}),
                                              Member("Items", &Document::Items, Always{}),
                                              Member("quiet", &Document::Quiet)};
};

// Required members and checked lists, as the regions client's records have them.
struct Checked {
  std::optional<std::string> Trace;
  std::optional<NamedList<Item>> Items;
  std::optional<Item> Inner;

  static constexpr auto kMembers =
      std::tuple{Member("trace", &Checked::Trace, Required{}, Format{"uuid"}),
                 Member("items", &Checked::Items, Required{}, EachItem{}),
                 Member("inner", &Checked::Inner, Required{})};
};

TEST(RecordMarks, AlwaysWritesUnsetMembersAndTheOthersStayOut) {
  EXPECT_EQ(WriteJson(Document{}),
            R"({"Text":"","Maybe":null,"Small":0,"Unsigned":0,"Flag":false,"Interval":0,)"
            R"("Held":{"name":""},"Items":null})");
  Document d;
  d.Maybe = "";
  d.Unsigned = 4294967295u;
  d.Interval = std::chrono::hours(1);
  d.Items = std::vector<Item>{{"a"}};
  d.Quiet = "q";
  EXPECT_EQ(WriteJson(d),
            R"({"Text":"","Maybe":"","Small":0,"Unsigned":4294967295,"Flag":false,)"
            R"("Interval":3600000000000,"Held":{"name":""},"Items":[{"name":"a"}],"quiet":"q"})");
}

TEST(RecordRead, KindsOfTheDocumentsReadBackAndWrongKindsKeepTheirValue) {
  Document d;
  ASSERT_TRUE(FromJson(*json::Parse(R"({"Unsigned":7,"Interval":-5,"Held":{"name":"h"},)"
                                    R"("Items":[{"name":"x"},null],"text":"folded"})"),
                       d)
                  .ok());
  EXPECT_EQ(d.Unsigned, 7u);
  EXPECT_EQ(d.Interval.count(), -5);
  EXPECT_EQ(d.Held.Name, "h");
  ASSERT_TRUE(d.Items.has_value());
  ASSERT_EQ(d.Items->size(), 2u);
  EXPECT_EQ((*d.Items)[1].Name, "") << "a null item reads as an empty record";
  EXPECT_EQ(d.Text, "folded") << "a key that differs only in letter case";

  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {R"({"Unsigned":-1})", "into the 32-bit unsigned integer member \"Unsigned\""},
      {R"({"Unsigned":4294967296})", "into the 32-bit unsigned integer member \"Unsigned\""},
      {R"({"Small":2147483648})", "into the 32-bit integer member \"Small\""},
      {R"({"Interval":"1h"})", "json: cannot read a string into the integer member \"Interval\""},
      {R"({"Held":"x"})", "json: cannot read a string into the record member \"Held\""},
      {R"({"Items":{}})", "json: cannot read an object into the list member \"Items\""},
  };
  for (const auto& c : cases) {
    Document kept;
    kept.Unsigned = 9;
    kept.Small = 9;
    kept.Interval = std::chrono::nanoseconds(9);
    kept.Text = "kept";
    auto s = FromJson(*json::Parse(c.text), kept);
    ASSERT_FALSE(s.ok()) << c.text;
    EXPECT_NE(s.error().message.find(c.error), std::string::npos) << s.error().message;
    EXPECT_EQ(s.error().kind, kDecodeError);
    EXPECT_EQ(kept.Unsigned, 9u);
    EXPECT_EQ(kept.Small, 9);
    EXPECT_EQ(kept.Interval.count(), 9);
  }
}

// Numbers of every integer kind, any value, and a text beside them.
struct Numbers {
  int64_t Memory = 0;
  int32_t Small = 0;
  uint32_t Unsigned = 0;
  std::optional<int64_t> Maybe;
  AnyValue Any;
  std::string Name;

  static constexpr auto kMembers =
      std::tuple{Member("memory", &Numbers::Memory),     Member("small", &Numbers::Small),
                 Member("unsigned", &Numbers::Unsigned), Member("maybe", &Numbers::Maybe),
                 Member("any", &Numbers::Any),           Member("name", &Numbers::Name)};
};

// A number that its member can't hold, however large: the member is left as
// it was and reported, the rest of the record is read, from text and from a
// value alike. A number beyond a double once made the whole text unreadable.
TEST(RecordRead, ANumberThatDoesNotFitItsMemberIsLeftOutWhateverItsSize) {
  // The numbers already left out before any beyond a double was read, and
  // those beyond it.
  const std::string values[] = {"9223372036854775808",
                                "1.5e300",
                                "\"512\"",
                                "1e400",
                                "-1e999",
                                "1E+400",
                                std::string(400, '9'),
                                "-0.5e99999999999999999999"};
  const std::pair<std::string, std::string> members[] = {{"memory", "64-bit integer"},
                                                         {"small", "32-bit integer"},
                                                         {"unsigned", "32-bit unsigned integer"},
                                                         {"maybe", "64-bit integer"}};
  for (const std::string& value : values) {
    for (const auto& [key, what] : members) {
      const std::string text =
          R"({"name":"a",")" + key + R"(":)" + value + R"(,"any":)" + value + "}";
      SCOPED_TRACE(text);
      Numbers from_value;
      auto tree = json::Parse(text);
      ASSERT_TRUE(tree.ok()) << tree.error().message;
      Status by_value = FromJson(*tree, from_value);
      Numbers from_text;
      json::Reader in(text);
      Status by_text = ReadFrom(in, from_text);
      ASSERT_TRUE(in.Finish().ok());
      for (const auto& [read, s] :
           {std::pair{&from_value, by_value}, std::pair{&from_text, by_text}}) {
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().kind, kDecodeError);
        if (value.starts_with('"')) {
          EXPECT_EQ(s.error().message, "json: cannot read a string into the " +
                                           what.substr(what.find(' ') + 1) + " member \"" + key +
                                           "\"");
        } else {
          EXPECT_EQ(s.error().message.substr(0, s.error().message.find(':', 5)),
                    "json: cannot read " + value + " into the " + what + " member \"" + key + "\"");
        }
        EXPECT_EQ(read->Memory, 0);
        EXPECT_EQ(read->Small, 0);
        EXPECT_EQ(read->Unsigned, 0u);
        EXPECT_FALSE(read->Maybe.has_value());
        EXPECT_EQ(read->Name, "a");
        // Any value is kept as read, and written back as read.
        ASSERT_TRUE(read->Any.has_value());
        EXPECT_EQ(json::Write(*read->Any), value);
        EXPECT_EQ(WriteJson(*read), R"({"any":)" + value + R"(,"name":"a"})");
      }
    }
  }
}

TEST(RecordRead, OfKeysThatNameOneMemberTheLastReadWins) {
  Document d;
  ASSERT_TRUE(FromJson(*json::Parse(R"({"Text":"exact","TEXT":"last"})"), d).ok());
  EXPECT_EQ(d.Text, "last");
  ASSERT_TRUE(FromJson(*json::Parse(R"({"text":"first","Text":"exact"})"), d).ok());
  EXPECT_EQ(d.Text, "exact");
}

TEST(RecordValidate, RequiredMembersTheirChecksAndListsItemByItem) {
  const std::string kTrace = "0f3c2a5e-1b2d-4c6f-8a9b-0c1d2e3f4a5b";
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {R"({"trace":")" + kTrace + R"(","items":[],"inner":{"name":"a"}})", "none"},
      {"{}",
       "{602 trace:trace in body is required | 602 items:items in body is required | "
       "602 inner:inner in body is required}"},
      // Present but empty: the presence step passes, the format fails.
      {R"({"trace":"","items":[{"name":"a"},null,{"name":"B"},{"name":""}],"inner":{}})",
       R"({601 trace:trace in body must be of type uuid: "" | )"
       "{605 name:name in body should match '^[a-z]+$'} | "
       "{602 name:name in body is required}}"},
  };
  for (const auto& c : cases) {
    Checked r;
    ASSERT_TRUE(ReadJson(c.text, r).ok()) << c.text;
    EXPECT_EQ(Summary(Validate(r)), c.want) << c.text;
  }
  // Required members are written also when unset: null for an absent one.
  EXPECT_EQ(WriteJson(Checked{}), R"({"trace":null,"items":null,"inner":null})");
  EXPECT_EQ(WriteJson(Item{}), R"({"name":""})");
}

}  // namespace
}  // namespace corvel::platform::record
