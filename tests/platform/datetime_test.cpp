// Tests of RFC 3339 reading and writing, calendar arithmetic and the manual clock.
#include "platform/datetime.h"

#include <gtest/gtest.h>

namespace corvel::platform {
namespace {

// Parsing accepts a fraction of any length, truncated after nine digits, a "Z" or "±hh:mm" offset,
// and a one-digit hour. Writing back with nine digits keeps the parsed offset and pads the
// fraction, e.g. ".5" becomes ".500000000". The rows include a leap day and the first and last
// four-digit years.
TEST(ParseRfc3339, AcceptedForms) {
  struct Case {
    std::string text;
    std::string want;  // written back with nine fraction digits
  } cases[] = {
      {"2018-06-01T09:30:00Z", "2018-06-01T09:30:00.000000000Z"},
      {"2018-06-01T09:30:00.5Z", "2018-06-01T09:30:00.500000000Z"},
      {"2018-06-01T09:30:00.123456789Z", "2018-06-01T09:30:00.123456789Z"},
      {"2018-06-01T09:30:00.1234567891234Z", "2018-06-01T09:30:00.123456789Z"},
      {"2018-06-01T11:30:00.000+02:00", "2018-06-01T11:30:00.000000000+02:00"},
      {"2018-06-01T04:00:00-05:30", "2018-06-01T04:00:00.000000000-05:30"},
      {"2018-06-01T9:30:00Z", "2018-06-01T09:30:00.000000000Z"},
      {"2020-02-29T23:59:59Z", "2020-02-29T23:59:59.000000000Z"},
      {"0001-01-01T00:00:00Z", "0001-01-01T00:00:00.000000000Z"},
      {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999000000Z"},
  };
  for (const auto& c : cases) {
    auto r = ParseRfc3339(c.text);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message;
    EXPECT_EQ(FormatRfc3339(*r, 9), c.want);
  }
}

// The same moment written with different offsets compares equal through SameInstant. unix_seconds
// counts from the UTC epoch, and offset_seconds stores +02:00 as 7200.
TEST(ParseRfc3339, OffsetNamesTheSameInstant) {
  auto a = ParseRfc3339("2018-06-01T09:30:00Z");
  auto b = ParseRfc3339("2018-06-01T11:30:00+02:00");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_TRUE(a->SameInstant(*b));
  EXPECT_EQ(b->offset_seconds, 7200);
  EXPECT_EQ(a->unix_seconds, 1527845400);
}

// Errors come in two shapes. A layout mismatch quotes the layout and the unread rest of the text
// against the element it expected, e.g. "t09:30:00Z" against "T". A text that fits the layout but
// is impossible names the field that is out of range, e.g. February 29th in 2019, which is not a
// leap year.
TEST(ParseRfc3339, Rejected) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"2018-06-01t09:30:00Z",
       R"(parsing time "2018-06-01t09:30:00Z" as "2006-01-02T15:04:05Z07:00": cannot parse "t09:30:00Z" as "T")"},
      {"2018-06-01T09:30:00z",
       R"(parsing time "2018-06-01T09:30:00z" as "2006-01-02T15:04:05Z07:00": cannot parse "z" as "Z07:00")"},
      {"2018-06-01T09:30:00",
       R"(parsing time "2018-06-01T09:30:00" as "2006-01-02T15:04:05Z07:00": cannot parse "" as "Z07:00")"},
      {"2018-02-30T09:30:00Z", R"(parsing time "2018-02-30T09:30:00Z": day out of range)"},
      {"2019-02-29T09:30:00Z", R"(parsing time "2019-02-29T09:30:00Z": day out of range)"},
      {"2018-13-01T09:30:00Z", R"(parsing time "2018-13-01T09:30:00Z": month out of range)"},
      {"2018-06-01T24:00:00Z", R"(parsing time "2018-06-01T24:00:00Z": hour out of range)"},
      {"2018-06-01T09:60:00Z", R"(parsing time "2018-06-01T09:60:00Z": minute out of range)"},
      {"2018-06-01T09:30:00Zjunk",
       R"(parsing time "2018-06-01T09:30:00Zjunk": extra text: "junk")"},
      {"18-06-01T09:30:00Z",
       R"(parsing time "18-06-01T09:30:00Z" as "2006-01-02T15:04:05Z07:00": cannot parse "18-06-01T09:30:00Z" as "2006")"},
      {"", R"(parsing time "" as "2006-01-02T15:04:05Z07:00": cannot parse "" as "2006")"},
      {"2018-06-01T09:30:00+0200",
       R"(parsing time "2018-06-01T09:30:00+0200" as "2006-01-02T15:04:05Z07:00": cannot parse "+0200" as "Z07:00")"},
  };
  for (const auto& c : cases) {
    auto r = ParseRfc3339(c.text);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message, c.want);
  }
}

TEST(ParseRfc3339, ExactFractionForms) {
  // With exact_fraction_digits and a matching layout, a six-digit fraction is required, so both
  // ".123" and a missing fraction fail.
  Rfc3339Options six{.exact_fraction_digits = 6, .layout = "2006-01-02T15:04:05.000000Z07:00"};
  EXPECT_TRUE(ParseRfc3339("2018-06-01T09:30:00.123456Z", six).ok());
  EXPECT_FALSE(ParseRfc3339("2018-06-01T09:30:00.123Z", six).ok());
  auto r = ParseRfc3339("2018-06-01T09:30:00Z", six);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(
      r.error().message,
      R"(parsing time "2018-06-01T09:30:00Z" as "2006-01-02T15:04:05.000000Z07:00": cannot parse "Z" as ".000000")");
  // max_fraction_digits caps the fraction length, and utc_only with one_digit_hour false rejects
  // offsets and single-digit hours.
  Rfc3339Options upto9{.max_fraction_digits = 9};
  EXPECT_TRUE(ParseRfc3339("2018-06-01T09:30:00.123456789Z", upto9).ok());
  EXPECT_FALSE(ParseRfc3339("2018-06-01T09:30:00.1234567891Z", upto9).ok());
  Rfc3339Options utc{.one_digit_hour = false, .utc_only = true};
  EXPECT_FALSE(ParseRfc3339("2018-06-01T9:30:00Z", utc).ok());
  EXPECT_FALSE(ParseRfc3339("2018-06-01T09:30:00+01:00", utc).ok());
  EXPECT_TRUE(ParseRfc3339("2018-06-01T09:30:00Z", utc).ok());
}

// Formatting truncates the fraction to the requested digits, clamped to 0..9, and writes the wall
// time at the stored offset. Years past 9999 are written in full. Years before 1 use signed
// astronomical numbering: one second before the Unix time -62167219200 prints as
// "-0001-12-31T23:59:59Z". The last row subtracts 10000 average Gregorian years of 31556952 s,
// which is 3652425 whole days, and lands exactly on January 1st of year -10000.
TEST(FormatRfc3339, ThreeDigitsTruncatedZOrOffset) {
  struct Case {
    DateTime t;
    int digits;
    std::string want;
  } cases[] = {
      {DateTime::FromUnix(1527845400, 999999999), 3,
       "2018-06-01T09:30:00.999Z"},  // truncated, not rounded
      {DateTime::FromUnix(1527845400, 0, 7200), 3, "2018-06-01T11:30:00.000+02:00"},
      {DateTime::FromUnix(1527845400, 0, -(5 * 3600 + 30 * 60)), 3,
       "2018-06-01T04:00:00.000-05:30"},
      {DateTime{}, 3, "0001-01-01T00:00:00.000Z"},
      {DateTime::FromUnix(0), 0, "1970-01-01T00:00:00Z"},
      {DateTime::FromUnix(-1, 500000000), 3, "1969-12-31T23:59:59.500Z"},
      {DateTime::FromUnix(951782400), 0, "2000-02-29T00:00:00Z"},
      // Every fraction length; past nine or below one, clamped.
      {DateTime::FromUnix(0, 123456789), 1, "1970-01-01T00:00:00.1Z"},
      {DateTime::FromUnix(0, 123456789), 9, "1970-01-01T00:00:00.123456789Z"},
      {DateTime::FromUnix(0, 5), 12, "1970-01-01T00:00:00.000000005Z"},
      {DateTime::FromUnix(0, 5), -1, "1970-01-01T00:00:00Z"},
      // Years of more than four digits, and before year 0.
      {DateTime::FromUnix(253402300800), 3, "10000-01-01T00:00:00.000Z"},
      {DateTime::FromUnix(-62167219201), 0, "-0001-12-31T23:59:59Z"},
      {DateTime::FromUnix(-62167219200 - 10000LL * 31556952), 0, "-10000-01-01T00:00:00Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRfc3339(c.t, c.digits), c.want);
  // The default DateTime is the zero value and prints as year 1, while the Unix epoch is not zero.
  EXPECT_TRUE(DateTime{}.IsZero());
  EXPECT_FALSE(DateTime::FromUnix(0).IsZero());
}

// Day numbers count from 1970-01-01, so 0001-01-01 is -719162, and CivilFromDays must invert
// DaysFromCivil on both sides of the epoch. DaysInMonth applies the century rule: 1900 has no leap
// day, 2000 has one.
TEST(Calendar, DaysRoundTripAcrossEras) {
  for (int64_t days : {-719162LL, -1LL, 0LL, 59LL, 11016LL, 2932896LL}) {
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    EXPECT_EQ(DaysFromCivil(y, m, d), days);
  }
  EXPECT_EQ(DaysFromCivil(1, 1, 1), -719162);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

TEST(Clock, ManualClockAndDistances) {
  // The clock starts at 100.9 s. Sleep and Advance both move it, so 1 s plus 0.2 s reaches 102.1
  // s, but slept() counts only the Sleep.
  ManualClock clock(DateTime::FromUnix(100, 900000000));
  clock.Sleep(std::chrono::seconds(1));
  clock.Advance(std::chrono::milliseconds(200));
  EXPECT_EQ(clock.Now().unix_seconds, 102);
  EXPECT_EQ(clock.Now().nanos, 100000000);
  EXPECT_EQ(clock.slept(), std::chrono::seconds(1));
  // NanosBetween is signed and gives the second argument minus the first.
  EXPECT_EQ(NanosBetween(DateTime::FromUnix(100, 900000000), clock.Now()), 1200000000);
  EXPECT_EQ(NanosBetween(clock.Now(), DateTime::FromUnix(100, 900000000)), -1200000000);
  // The gap from year 1 to INT64_MAX/2 seconds does not fit in int64 nanoseconds, so the result
  // saturates at INT64_MAX.
  EXPECT_EQ(NanosBetween(DateTime{}, DateTime::FromUnix(INT64_MAX / 2)), INT64_MAX);
  // The system clock is real time, so only a lower bound is checked. ToLocal may change the offset
  // but keeps the instant.
  EXPECT_GT(SystemClock().Now().unix_seconds, 1700000000);
  const DateTime local = ToLocal(DateTime::FromUnix(1527845400));
  EXPECT_TRUE(local.SameInstant(DateTime::FromUnix(1527845400)));
}

}  // namespace
}  // namespace corvel::platform
