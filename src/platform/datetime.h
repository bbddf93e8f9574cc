// Instants with a zone offset, RFC 3339 text, calendar arithmetic and the clock seam.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::platform {

// An instant (seconds and nanoseconds since 1970-01-01T00:00:00Z) with the
// zone offset it is shown in. A default-made value is the zero time
// 0001-01-01T00:00:00Z.
struct DateTime {
  static constexpr int64_t kZeroUnixSeconds = -62135596800;  // 0001-01-01T00:00:00Z

  int64_t unix_seconds = kZeroUnixSeconds;
  int32_t nanos = 0;           // 0 .. 999,999,999
  int32_t offset_seconds = 0;  // east of UTC

  static DateTime FromUnix(int64_t seconds, int32_t nanos = 0, int32_t offset_seconds = 0);
  DateTime WithOffset(int32_t offset_seconds) const;  // same instant, other zone
  bool IsZero() const;                                // the instant 0001-01-01T00:00:00Z

  // Same instant (offsets ignored).
  bool SameInstant(const DateTime& o) const {
    return unix_seconds == o.unix_seconds && nanos == o.nanos;
  }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Nanoseconds from `a` to `b` (b - a), saturating at the int64 range.
int64_t NanosBetween(const DateTime& a, const DateTime& b);
// `t` moved by `nanos` (negative: back), offset kept.
DateTime AddNanos(const DateTime& t, int64_t nanos);

// Calendar fields of an instant in its own zone.
struct CivilTime {
  int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0, minute = 0, second = 0;
  int32_t nanos = 0;
};
CivilTime ToCivil(const DateTime& t);
// The instant of `c` read in a zone `offset_seconds` east of UTC.
DateTime FromCivil(const CivilTime& c, int32_t offset_seconds = 0);
// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, int month, int day);
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day);
int DaysInMonth(int64_t year, int month);

struct Rfc3339Options {
  // Exactly this many fraction digits must follow the seconds ("." required);
  // -1: an optional fraction of any length (digits past nine are dropped).
  int exact_fraction_digits = -1;
  // With an optional fraction: more digits than this is an error (-1: no limit).
  int max_fraction_digits = -1;
  // Accept a one-digit hour ("T9:05:00Z") as well as two digits.
  bool one_digit_hour = true;
  // Only "Z" as the zone.
  bool utc_only = false;
  // The layout named in error texts.
  std::string_view layout = "2006-01-02T15:04:05Z07:00";
};

// Reads RFC 3339 text: YYYY-MM-DD "T" hh:mm:ss, an optional "." with
// fraction digits, then "Z" or ±hh:mm. "T" and "Z" must be upper case. The
// date must exist. Errors read like
//   parsing time "<text>" as "<layout>": cannot parse "<rest>" as "<element>"
//   parsing time "<text>": day out of range
//   parsing time "<text>": extra text: "<rest>"
Result<DateTime> ParseRfc3339(std::string_view text, const Rfc3339Options& options = {});

// Writes RFC 3339 text with `fraction_digits` (0..9) digits of the second,
// truncated; "Z" for a zero offset, else ±hh:mm.
std::string FormatRfc3339(const DateTime& t, int fraction_digits = 3);

// The local zone's offset east of UTC at an instant (from the C library's TZ rules).
int32_t LocalOffsetSeconds(int64_t unix_seconds);
// The same instant shown in the local zone.
DateTime ToLocal(const DateTime& t);

// The clock and sleep seam.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;  // in UTC (offset 0)
  virtual void Sleep(std::chrono::nanoseconds d) = 0;
};

// The real clock.
Clock& SystemClock();

// A clock that stands still until moved; Sleep moves it forward.
class ManualClock : public Clock {
 public:
  explicit ManualClock(DateTime now = {}) : now_(now) {}
  DateTime Now() override { return now_; }
  void Sleep(std::chrono::nanoseconds d) override;
  void Set(DateTime t) { now_ = t; }
  void Advance(std::chrono::nanoseconds d);
  std::chrono::nanoseconds slept() const { return slept_; }

 private:
  DateTime now_;
  std::chrono::nanoseconds slept_{0};
};

}  // namespace corvel::platform
