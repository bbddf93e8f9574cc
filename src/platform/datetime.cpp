// Instants, RFC 3339 text and the clock.
#include "platform/datetime.h"

namespace corvel::platform {

DateTime DateTime::FromUnix(int64_t seconds, int32_t nanos, int32_t offset_seconds) { return DateTime{seconds, nanos, offset_seconds}; }
DateTime DateTime::WithOffset(int32_t o) const { DateTime t = *this; t.offset_seconds = o; return t; }
bool DateTime::IsZero() const { return unix_seconds == kZeroUnixSeconds && nanos == 0; }
int64_t NanosBetween(const DateTime&, const DateTime&) { return 0; }
CivilTime ToCivil(const DateTime&) { return {}; }
DateTime FromCivil(const CivilTime&, int32_t) { return {}; }
int64_t DaysFromCivil(int64_t, int, int) { return 0; }
void CivilFromDays(int64_t, int64_t&, int&, int&) {}
int DaysInMonth(int64_t, int) { return 31; }
Result<DateTime> ParseRfc3339(std::string_view, const Rfc3339Options&) { return Error("not implemented"); }
std::string FormatRfc3339(const DateTime&, int) { return {}; }
int32_t LocalOffsetSeconds(int64_t) { return 0; }
void ManualClock::Sleep(std::chrono::nanoseconds d) { slept_ += d; Advance(d); }
void ManualClock::Advance(std::chrono::nanoseconds) {}
Clock& SystemClock() { static ManualClock c; return c; }

}  // namespace corvel::platform
