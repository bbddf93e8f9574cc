// Instants, RFC 3339 text and the clock.
#include "platform/datetime.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace corvel::platform {

namespace {

// One second in nanoseconds; every split below between whole seconds and the 0..999,999,999 nanos
// field uses it.
constexpr int64_t kNanosPerSecond = 1'000'000'000;

// Division that rounds toward negative infinity, where C++'s `/` truncates. For -7 and 2, -7/2 is
// -3 with remainder -1, and the signs differ, so the result is -4. This keeps remainders
// non-negative for a positive divisor, which the date and nanosecond splits rely on for instants
// before 1970.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads min_digits..max_digits decimal digits at text[pos], advancing pos.
bool ReadDigits(std::string_view text, size_t& pos, size_t min_digits, size_t max_digits,
                int64_t& value) {
  // Greedy: it takes at most max_digits. On failure pos is left untouched, so the caller's error
  // text starts at the same element; value may then hold partial digits.
  size_t n = 0;
  value = 0;
  while (n < max_digits && pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9') {
    value = value * 10 + (text[pos + n] - '0');
    ++n;
  }
  if (n < min_digits) return false;
  pos += n;
  return true;
}

// Single forward cursor over the text. pos_ moves back only where an element is rewound so its
// error text starts at that element. o_ is a reference, so the options must outlive the reader;
// ParseRfc3339 builds and uses both within one call.
class Rfc3339Reader {
 public:
  Rfc3339Reader(std::string_view text, const Rfc3339Options& o) : text_(text), o_(o) {}

  // Syntax is checked first, in layout order, and each failure names the expected element. The
  // extra-text check comes next, and only then are field values range-checked.
  Result<DateTime> Read() {
    int64_t year, month, day, hour, minute, second;
    if (!ReadDigits(text_, pos_, 4, 4, year)) return CannotParse("2006");
    if (!Literal('-')) return CannotParse("-");
    if (!ReadDigits(text_, pos_, 2, 2, month)) return CannotParse("01");
    if (!Literal('-')) return CannotParse("-");
    if (!ReadDigits(text_, pos_, 2, 2, day)) return CannotParse("02");
    if (!Literal('T')) return CannotParse("T");
    // With one_digit_hour a single digit is accepted, but two are still taken when present, so
    // "T9:05" and "T09:05" both give hour 9.
    if (!ReadDigits(text_, pos_, o_.one_digit_hour ? 1 : 2, 2, hour)) return CannotParse("15");
    if (!Literal(':')) return CannotParse(":");
    if (!ReadDigits(text_, pos_, 2, 2, minute)) return CannotParse("04");
    if (!Literal(':')) return CannotParse(":");
    if (!ReadDigits(text_, pos_, 2, 2, second)) return CannotParse("05");
    int64_t nanos = 0;
    // Exact mode requires the dot and exactly that many digits. On failure pos_ goes back to the
    // dot, and the element is written as a dot and that many zeros, e.g. ".000" for 3.
    if (o_.exact_fraction_digits > 0) {
      const std::string element =
          "." + std::string(static_cast<size_t>(o_.exact_fraction_digits), '0');
      const size_t start = pos_;
      int64_t digits = 0;
      if (!Literal('.') || !ReadDigits(text_, pos_, static_cast<size_t>(o_.exact_fraction_digits),
                                       static_cast<size_t>(o_.exact_fraction_digits), digits)) {
        pos_ = start;
        return CannotParse(element);
      }
      nanos = Scale(digits, o_.exact_fraction_digits);
    } else if (pos_ + 1 < text_.size() && text_[pos_] == '.' && text_[pos_ + 1] >= '0' &&
               text_[pos_ + 1] <= '9') {
      // Optional mode takes a dot only when a digit follows it, so a bare "." is left for the zone
      // check and fails there.
      ++pos_;
      int digits = 0;
      // Every digit is consumed, but only the first nine are kept; ".1234567891" keeps 123456789.
      for (; pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; ++pos_, ++digits) {
        if (digits < 9) nanos = nanos * 10 + (text_[pos_] - '0');
      }
      // Too many digits rewinds to the dot, so the error quotes the fraction as the text that
      // could not be read as the zone.
      if (o_.max_fraction_digits >= 0 && digits > o_.max_fraction_digits) {
        pos_ -= static_cast<size_t>(digits) + 1;
        return CannotParse("Z07:00");
      }
      // Short fractions are scaled up: ".5" gives one digit and nanos 5, which becomes
      // 500,000,000.
      nanos = Scale(nanos, std::min(digits, 9));
    }
    int64_t offset = 0;
    if (Literal('Z')) {
      offset = 0;
    } else {
      // With utc_only every numeric offset is rejected, "+00:00" included.
      if (o_.utc_only || pos_ >= text_.size() || (text_[pos_] != '+' && text_[pos_] != '-'))
        return CannotParse("Z07:00");
      const size_t start = pos_;
      const int sign = text_[pos_] == '-' ? -1 : 1;
      ++pos_;
      int64_t oh, om;
      // On a malformed offset pos_ returns to the sign, so the error quotes the whole offset.
      if (!ReadDigits(text_, pos_, 2, 2, oh) || !Literal(':') ||
          !ReadDigits(text_, pos_, 2, 2, om)) {
        pos_ = start;
        return CannotParse("Z07:00");
      }
      // This range check runs before the extra-text test, unlike the checks on the other fields.
      if (oh > 23 || om > 59) return OutOfRange("time zone offset");
      // "-05:30" gives -(5*3600 + 30*60) = -19,800.
      offset = sign * (oh * 3600 + om * 60);
    }
    if (pos_ != text_.size()) {
      return Error("parsing time \"" + std::string(text_) + "\": extra text: \"" +
                   std::string(text_.substr(pos_)) + "\"");
    }
    // Month is checked before day because DaysInMonth returns 0 for a bad month, which would
    // otherwise be reported as a day error. A second of 60 is rejected.
    if (month < 1 || month > 12) return OutOfRange("month");
    if (day < 1 || day > DaysInMonth(year, static_cast<int>(month))) return OutOfRange("day");
    if (hour > 23) return OutOfRange("hour");
    if (minute > 59) return OutOfRange("minute");
    if (second > 59) return OutOfRange("second");
    CivilTime c{year,
                static_cast<int>(month),
                static_cast<int>(day),
                static_cast<int>(hour),
                static_cast<int>(minute),
                static_cast<int>(second),
                static_cast<int32_t>(nanos)};
    // FromCivil subtracts the offset, so "2000-01-01T00:00:00+01:00" is 23:00 UTC the previous
    // day, kept with +01:00 for display.
    return FromCivil(c, static_cast<int32_t>(offset));
  }

 private:
  // Pads a count-digit fraction out to nine digits: Scale(25, 2) is 250,000,000. A count of 9 or
  // more returns the digits unchanged.
  static int64_t Scale(int64_t digits, int count) {
    for (int i = count; i < 9; ++i) digits *= 10;
    return digits;
  }
  bool Literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // The error quotes the rest of the text from pos_, so pos_ must sit where the failing element
  // starts.
  Error CannotParse(std::string_view element) const {
    return Error("parsing time \"" + std::string(text_) + "\" as \"" + std::string(o_.layout) +
                 "\": cannot parse \"" + std::string(text_.substr(std::min(pos_, text_.size()))) +
                 "\" as \"" + std::string(element) + "\"");
  }
  Error OutOfRange(std::string_view what) const {
    return Error("parsing time \"" + std::string(text_) + "\": " + std::string(what) +
                 " out of range");
  }

  std::string_view text_;
  const Rfc3339Options& o_;
  size_t pos_ = 0;
};

}  // namespace

// Moves whole seconds out of nanos so that nanos ends in 0..999,999,999: FromUnix(10, -1) gives 9
// seconds and 999,999,999 nanos.
DateTime DateTime::FromUnix(int64_t seconds, int32_t nanos, int32_t offset_seconds) {
  DateTime t;
  t.unix_seconds = seconds + FloorDiv(nanos, kNanosPerSecond);
  t.nanos = static_cast<int32_t>(nanos - FloorDiv(nanos, kNanosPerSecond) * kNanosPerSecond);
  t.offset_seconds = offset_seconds;
  return t;
}

// Only the display zone changes, so SameInstant still holds, while operator== also compares
// offsets.
DateTime DateTime::WithOffset(int32_t offset) const {
  DateTime t = *this;
  t.offset_seconds = offset;
  return t;
}

bool DateTime::IsZero() const { return unix_seconds == kZeroUnixSeconds && nanos == 0; }

int64_t NanosBetween(const DateTime& a, const DateTime& b) {
  // 128-bit arithmetic, because the seconds difference times 1e9 can far exceed int64 before the
  // result is saturated.
  const __int128 d = (static_cast<__int128>(b.unix_seconds) - a.unix_seconds) * kNanosPerSecond +
                     (b.nanos - a.nanos);
  if (d > INT64_MAX) return INT64_MAX;
  if (d < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(d);
}

DateTime AddNanos(const DateTime& t, int64_t nanos) {
  // For nanos -500,000,000 this gives whole -1 and rest 500,000,000. With t.nanos 600,000,000 the
  // sum is 1,100,000,000, which fits int32 (the sum stays under 2e9), and FromUnix carries it to
  // +1 second: net +0 s and 100,000,000 nanos.
  const int64_t whole = FloorDiv(nanos, kNanosPerSecond);
  const int64_t rest = nanos - whole * kNanosPerSecond;  // 0 .. 1e9-1
  return DateTime::FromUnix(t.unix_seconds + whole, static_cast<int32_t>(t.nanos + rest),
                            t.offset_seconds);
}

// Years are counted from March so the leap day falls last, and 400-year eras of 146,097 days keep
// negative years exact. For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135,080;
// 4*146,097 + 135,080 is 719,468, and subtracting 719,468 gives day 0.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil on the same March-based years. Months 1 and 2 belong to the next
// calendar year, hence the added year for them.
void CivilFromDays(int64_t z, int64_t& year, int& month, int& day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2);
}

int DaysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2) {
    // The remainder tests only compare with zero, so they hold for negative years even though `%`
    // truncates.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return leap ? 29 : 28;
  }
  return kDays[month - 1];
}

CivilTime ToCivil(const DateTime& t) {
  // The offset is added before splitting, so the fields are local wall time. FloorDiv keeps secs
  // in 0..86,399 for instants before 1970.
  const int64_t local = t.unix_seconds + t.offset_seconds;
  const int64_t days = FloorDiv(local, 86400);
  const int64_t secs = local - days * 86400;
  CivilTime c;
  CivilFromDays(days, c.year, c.month, c.day);
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  c.nanos = t.nanos;
  return c;
}

DateTime FromCivil(const CivilTime& c, int32_t offset_seconds) {
  const int64_t local =
      DaysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
  // Subtracting the offset turns local wall time into UTC seconds. FromUnix moves any nanos
  // outside 0..999,999,999 into the seconds.
  return DateTime::FromUnix(local - offset_seconds, c.nanos, offset_seconds);
}

Result<DateTime> ParseRfc3339(std::string_view text, const Rfc3339Options& options) {
  return Rfc3339Reader(text, options).Read();
}

std::string FormatRfc3339(const DateTime& t, int fraction_digits) {
  const CivilTime c = ToCivil(t);
  // Written into one buffer: "-" and a year of up to 19 digits, 15 more
  // characters of date and time, "." and 9 digits, and an offset of 6.
  char buf[64];
  size_t n = 0;
  // Writes v in decimal, zero-padded to at least width digits and never cut, so a year past 9999
  // keeps all its digits.
  auto digits = [&](uint64_t v, int width) {
    char tmp[20];
    int k = 0;
    do {
      tmp[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    for (; k < width; --width) buf[n++] = '0';
    while (k > 0) buf[n++] = tmp[--k];
  };
  auto put = [&](char ch) { buf[n++] = ch; };
  if (c.year < 0) put('-');
  // Negating as unsigned keeps the magnitude right even for the most negative year.
  digits(c.year < 0 ? 0 - static_cast<uint64_t>(c.year) : static_cast<uint64_t>(c.year), 4);
  put('-');
  digits(static_cast<uint64_t>(c.month), 2);
  put('-');
  digits(static_cast<uint64_t>(c.day), 2);
  put('T');
  digits(static_cast<uint64_t>(c.hour), 2);
  put(':');
  digits(static_cast<uint64_t>(c.minute), 2);
  put(':');
  digits(static_cast<uint64_t>(c.second), 2);
  fraction_digits = std::clamp(fraction_digits, 0, 9);
  if (fraction_digits > 0) {
    put('.');
    uint64_t fraction = static_cast<uint64_t>(c.nanos);
    // This truncates rather than rounds: 123,456,789 nanos with 3 digits is divided six times,
    // giving 123.
    for (int i = fraction_digits; i < 9; ++i) fraction /= 10;
    digits(fraction, fraction_digits);
  }
  // Only an offset of exactly zero prints Z. Otherwise hours and minutes of the absolute offset
  // follow the sign, and leftover seconds are not written; -19,800 prints "-05:30".
  if (t.offset_seconds == 0) {
    put('Z');
  } else {
    const int32_t off = t.offset_seconds < 0 ? -t.offset_seconds : t.offset_seconds;
    put(t.offset_seconds < 0 ? '-' : '+');
    digits(static_cast<uint64_t>(off / 3600 % 100), 2);  // the last two digits, as ever
    put(':');
    digits(static_cast<uint64_t>(off / 60 % 60), 2);
  }
  return std::string(buf, n);
}

int32_t LocalOffsetSeconds(int64_t unix_seconds) {
  const std::time_t tt = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  // If the C library cannot convert the instant, offset 0 is returned. tm_gmtoff includes any
  // daylight saving in effect at that instant.
  if (localtime_r(&tt, &tm) == nullptr) return 0;
  return static_cast<int32_t>(tm.tm_gmtoff);
}

// The offset is looked up at the instant itself, so instants on either side of a daylight-saving
// change get different offsets.
DateTime ToLocal(const DateTime& t) { return t.WithOffset(LocalOffsetSeconds(t.unix_seconds)); }

namespace {

class RealClock : public Clock {
 public:
  DateTime Now() override {
    // Nanoseconds since the epoch as int64; AddNanos splits them into seconds and nanos from the
    // Unix epoch, with offset 0.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return AddNanos(DateTime::FromUnix(0), ns);
  }
  void Sleep(std::chrono::nanoseconds d) override { std::this_thread::sleep_for(d); }
};

}  // namespace

Clock& SystemClock() {
  // Function-local static: one instance shared by all callers, built on first use, with
  // initialization thread-safe by the language rules.
  static RealClock clock;
  return clock;
}

void ManualClock::Sleep(std::chrono::nanoseconds d) {
  // Sleep both records the duration and moves the time on. Advance and Set move the time without
  // touching slept_.
  slept_ += d;
  Advance(d);
}

void ManualClock::Advance(std::chrono::nanoseconds d) { now_ = AddNanos(now_, d.count()); }

}  // namespace corvel::platform
