// Display formatting of API values.
#include "plugin/utils/display.h"

#include <gtest/gtest.h>

namespace corvel::plugin::utils {
namespace {

TEST(HumanizeDate, RelativeTimeAtEachBoundary) {
  // 2020-01-01T00:00:00Z
  const int64_t now = 1577836800;
  platform::ManualClock clock{platform::DateTime::FromUnix(now)};
  auto at = [&](int64_t offset_seconds) {
    auto c = platform::ToCivil(platform::DateTime::FromUnix(now + offset_seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02d:%02dZ",
                  static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
    return std::string(buf);
  };
  const int64_t day = 86400;
  const std::pair<int64_t, const char*> cases[] = {
      {0, "now"},
      {-1, "1 second ago"},
      {-59, "59 seconds ago"},
      {-60, "1 minute ago"},
      {-90, "1 minute ago"},
      {-120, "2 minutes ago"},
      {-3599, "59 minutes ago"},
      {-3600, "1 hour ago"},
      {-7200, "2 hours ago"},
      {-day, "1 day ago"},
      {3 * day, "3 days from now"},
      {-7 * day, "1 week ago"},
      {-14 * day, "2 weeks ago"},
      {-29 * day, "4 weeks ago"},
      {-30 * day, "1 month ago"},
      {-60 * day, "2 months ago"},
      {-359 * day, "11 months ago"},
      {-360 * day, "1 year ago"},
      {-540 * day, "2 years ago"},
      {-720 * day, "2 years ago"},
      {-1080 * day, "3 years ago"},
      {-13319 * day, "36 years ago"},
      {-13320 * day, "a long while ago"},
      {13320 * day, "a long while from now"},
  };
  for (const auto& [offset, text] : cases) {
    EXPECT_EQ(HumanizeDate(at(offset), clock), text) << offset;
  }
  EXPECT_EQ(HumanizeDate("2019-12-31T23:59:58.1234Z", clock), "1 second ago");
  EXPECT_EQ(HumanizeDate("2019-12-31T9:00:00Z", clock), "15 hours ago");
}

TEST(HumanizeDate, UnreadableTextComesBackUnchanged) {
  platform::ManualClock clock{platform::DateTime::FromUnix(1577836800)};
  for (const char* text : {"2019-12-31T23:59:58", "2019-02-30T00:00:00Z", "", "yesterday",
                           "2019-12-31T23:59:58+01:00", "2019-12-31T23:59:58Zx"}) {
    EXPECT_EQ(HumanizeDate(text, clock), text);
  }
}

// An instant reads as the relative time of its text with milliseconds, and
// comes back as that text when the text is not a UTC time stamp.
TEST(HumanizeInstant, AsItsTextWithMilliseconds) {
  using platform::DateTime;
  platform::ManualClock clock{DateTime::FromUnix(1577836800)};  // 2020-01-01T00:00:00Z
  const std::pair<DateTime, const char*> cases[] = {
      {DateTime::FromUnix(1577836800 - 3 * 86400), "3 days ago"},
      {DateTime::FromUnix(1577836800 + 7200), "2 hours from now"},
      // 999.9 ms before now: cut to 999 ms, still "now"; a whole second is not.
      {DateTime::FromUnix(1577836799, 100'000'000), "now"},
      {DateTime::FromUnix(1577836799, 0), "1 second ago"},
      {DateTime::FromUnix(1577836801, 999'999'999), "1 second from now"},
      {DateTime{}, "a long while ago"},                        // 0001-01-01T00:00:00Z
      {DateTime::FromUnix(-62167219200), "a long while ago"},  // 0000-01-01T00:00:00Z
      {DateTime::FromUnix(253402300799, 999'999'999), "a long while from now"},
      // Not read back: shown with an offset, or a year of more or fewer digits.
      {DateTime::FromUnix(1577836800, 0, 3600), "2020-01-01T01:00:00.000+01:00"},
      {DateTime::FromUnix(253402300800), "10000-01-01T00:00:00.000Z"},
      {DateTime::FromUnix(-62167219201), "-0001-12-31T23:59:59.000Z"},
  };
  for (const auto& [instant, text] : cases) {
    EXPECT_EQ(HumanizeInstant(instant, clock), text) << platform::FormatRfc3339(instant, 9);
    EXPECT_EQ(HumanizeInstant(instant, clock),
              HumanizeDate(platform::FormatRfc3339(instant, 3), clock));
  }
}

TEST(HumanizeID, ShortAndLongForms) {
  api::models::ResourceReference ref;
  ref.ID = "0738-4a6f3d1e-8c2b-4f0e-9a63-1b2c3d4e5f60";
  ref.Name = "my-vpc";
  EXPECT_EQ(HumanizeID(ref, true), "my-vpc(0738-4a6-.)");
  EXPECT_EQ(HumanizeID(ref, false), "my-vpc(0738-4a6f3d1e-8c2b-4f0e-9a63-1b2c3d4e5f60)");
  EXPECT_EQ(HumanizeID(std::nullopt, true), "-");
  EXPECT_EQ(HumanizeIDHelper("abc", "", true), "(abc-.)");
  EXPECT_EQ(HumanizeIDHelper("abc", "", false), "(abc)");
  // A name with a percent sign stays as it is.
  EXPECT_EQ(HumanizeIDHelper("12345678", "a%sb", true), "a%sb(12345678-.)");
}

TEST(Formatting, TagsNumbersAndCommaLists) {
  EXPECT_EQ(HumanizeTags({}), "-");
  EXPECT_EQ(HumanizeTags({"a", "b c"}), "a,b c");
  EXPECT_EQ(PItoA(std::nullopt), "-");
  EXPECT_EQ(PItoA(-7), "-7");
  EXPECT_EQ(Itoa(4294967296), "4294967296");
  EXPECT_EQ(Itoa(-1), "-1");
  EXPECT_EQ(I32toa(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(Inttoa(0), "0");
  using V = std::vector<std::string>;
  EXPECT_EQ(CommaSeparated(""), V{});
  EXPECT_EQ(CommaSeparated("a,,b"), (V{"a", "", "b"}));
  EXPECT_EQ(CommaSeparated("a, b"), (V{"a", " b"}));
  EXPECT_EQ(CommaSeparated(","), (V{"", ""}));
}

}  // namespace
}  // namespace corvel::plugin::utils
