// Values the commands read from their command lines: a port speed, and the
// "@FILE" form that stands for a file's content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::plugin::utils {

// The most bytes read from a file named by "@FILE": 1 MiB, ample for a
// public key or user data.
inline constexpr std::size_t kAtFileLimit = std::size_t{1} << 20;

// A port speed in Mbps as the operand or the --port-speed flag gives it:
// decimal digits (leading zeros too: "0144" is 144), a "+" allowed in front,
// above 0 and within 32 bits. Absent for anything else, zero and negative
// numbers and base prefixes ("0x64") among them.
std::optional<int32_t> ReadPortSpeed(std::string_view text);
// The --port-speed flag: 0 (no speed to send) when it is empty, else read as
// ReadPortSpeed reads it.
std::optional<int32_t> ReadPortSpeedFlag(std::string_view text);
// What a command says of a port speed that does not read as one, translated.
std::string PortSpeedMessage();

// An operand or flag value that may name a file: with a leading "@" the
// content of the file named by the rest (read in chunks, at most
// kAtFileLimit bytes, whatever the file claims to hold); otherwise the value
// itself. Fails with "failed reading file <value>: <reason>" (the words
// translated), the reason naming the bound for a file that holds more.
platform::Result<std::string> ReadAtFile(const std::string& value);

}  // namespace corvel::plugin::utils
