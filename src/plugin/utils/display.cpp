// Display formatting of API values.
#include "plugin/utils/display.h"

#include "platform/format.h"
#include "plugin/utils/tokens.h"

namespace corvel::plugin::utils {
namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

struct Step {
  int64_t below;       // the row applies when the distance is below this
  const char* format;  // "%d" the count of units, "%s" the label
  int64_t unit;        // 0: the text has no count
};

// Distances up to 37 years of 360 days; beyond, "a long while".
constexpr Step kSteps[] = {
    {1 * kSecond, "now", 0},
    {2 * kSecond, "1 second %s", 0},
    {1 * kMinute, "%d seconds %s", kSecond},
    {2 * kMinute, "1 minute %s", 0},
    {1 * kHour, "%d minutes %s", kMinute},
    {2 * kHour, "1 hour %s", 0},
    {1 * kDay, "%d hours %s", kHour},
    {2 * kDay, "1 day %s", 0},
    {7 * kDay, "%d days %s", kDay},
    {14 * kDay, "1 week %s", 0},
    {30 * kDay, "%d weeks %s", 7 * kDay},
    {60 * kDay, "1 month %s", 0},
    {360 * kDay, "%d months %s", 30 * kDay},
    {540 * kDay, "1 year %s", 0},
    {720 * kDay, "2 years %s", 0},
    {13320 * kDay, "%d years %s", 360 * kDay},
};

// `when` relative to the clock's now.
std::string HumanizeSince(const platform::DateTime& when, platform::Clock& clock) {
  int64_t d = platform::NanosBetween(when, clock.Now());  // now - when
  const char* label = "ago";
  if (d < 0) {
    label = "from now";
    d = d == INT64_MIN ? INT64_MAX : -d;
  }
  for (const auto& step : kSteps) {
    if (d >= step.below) continue;
    if (step.unit == 0) {
      std::string_view f = step.format;
      return f.find('%') == f.npos ? std::string(f) : platform::Sprintf(f, std::string(label));
    }
    return platform::Sprintf(step.format, d / step.unit, std::string(label));
  }
  return platform::Sprintf("a long while %s", std::string(label));
}

}  // namespace

std::string HumanizeDate(std::string_view timestamp, platform::Clock& clock) {
  platform::Rfc3339Options options;
  options.utc_only = true;
  options.one_digit_hour = true;
  options.layout = "2006-01-02T15:04:05Z";
  auto when = platform::ParseRfc3339(timestamp, options);
  if (!when.ok()) {
    Logf("returning as usual %s", when.error().message);
    return std::string(timestamp);
  }
  return HumanizeSince(*when, clock);
}

std::string HumanizeInstant(const platform::DateTime& instant, platform::Clock& clock) {
  // The seconds of 0000-01-01T00:00:00Z and of 10000-01-01T00:00:00Z: the
  // text of an instant between them has the four-digit year the reading
  // takes. Such a UTC instant reads back as itself cut to milliseconds, so
  // the text need not be made.
  constexpr int64_t kFirstOfYear0 = -62167219200;
  constexpr int64_t kFirstOfYear10000 = 253402300800;
  if (instant.offset_seconds != 0 || instant.unix_seconds < kFirstOfYear0 ||
      instant.unix_seconds >= kFirstOfYear10000) {
    return HumanizeDate(platform::FormatRfc3339(instant, 3), clock);
  }
  constexpr int32_t kNanosPerMilli = 1'000'000;
  return HumanizeSince(platform::DateTime::FromUnix(
                           instant.unix_seconds, instant.nanos / kNanosPerMilli * kNanosPerMilli),
                       clock);
}

std::string HumanizeID(const std::optional<api::models::ResourceReference>& reference,
                       bool short_form) {
  if (!reference) return "-";
  return HumanizeIDHelper(reference->ID, reference->Name, short_form);
}

std::string HumanizeIDHelper(std::string_view id, std::string_view name, bool short_form) {
  if (short_form) return platform::Sprintf("%s(%.8s-.)", std::string(name), std::string(id));
  return std::string(name) + "(" + std::string(id) + ")";
}

std::string HumanizeTags(const std::vector<std::string>& tags) {
  if (tags.empty()) return "-";
  std::string out;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (i) out += ",";
    out += tags[i];
  }
  return out;
}

std::string PItoA(const std::optional<int64_t>& value) { return value ? Itoa(*value) : "-"; }

std::vector<std::string> CommaSeparated(std::string_view text) {
  if (text.empty()) return {};
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    out.emplace_back(
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string Itoa(int64_t value) { return std::to_string(value); }
std::string I32toa(int32_t value) { return std::to_string(value); }
std::string Inttoa(long value) { return std::to_string(value); }

}  // namespace corvel::plugin::utils
