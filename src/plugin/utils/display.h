// Display formatting of API values in table cells, and option splitting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/models/shared.h"
#include "platform/datetime.h"

namespace corvel::plugin::utils {

// An API time stamp ("2006-01-02T15:04:05Z", optional fraction) as a relative
// time ("3 days ago", "1 hour from now"); an unreadable text comes back as is.
std::string HumanizeDate(std::string_view timestamp,
                         platform::Clock& clock = platform::SystemClock());

// An instant as HumanizeDate takes its RFC 3339 text with three fraction
// digits: relative when that text is a UTC time stamp it reads, else the text
// itself (an instant shown east or west of UTC, a year outside 0000..9999).
std::string HumanizeInstant(const platform::DateTime& instant,
                            platform::Clock& clock = platform::SystemClock());

// "-" for an absent reference, else HumanizeIDHelper of its id and name.
std::string HumanizeID(const std::optional<api::models::ResourceReference>& reference,
                       bool short_form);
// Short form "name(12345678-.)", long form "name(id)".
std::string HumanizeIDHelper(std::string_view id, std::string_view name, bool short_form);

// "-" for no tags, else the tags joined with ",".
std::string HumanizeTags(const std::vector<std::string>& tags);

// "-" when absent, else the decimal text.
std::string PItoA(const std::optional<int64_t>& value);

// The pieces between commas, empty pieces and blanks kept; "" gives none.
std::vector<std::string> CommaSeparated(std::string_view text);

std::string Itoa(int64_t value);
std::string I32toa(int32_t value);
std::string Inttoa(long value);

}  // namespace corvel::plugin::utils
