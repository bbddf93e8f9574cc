// Reading booleans and whole numbers from text as the host tool's settings do.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace corvel::platform {

// 1, t, T, true, TRUE, True are true; 0, f, F, false, FALSE, False are
// false; anything else fails with: strconv.ParseBool: parsing "<text>": invalid syntax
Result<bool> ParseBool(std::string_view text);

// A decimal whole number with an optional sign, within int64 (or `bits` bits).
// Fails with: strconv.ParseInt: parsing "<text>": invalid syntax
// (or "value out of range").
Result<int64_t> ParseInt(std::string_view text, int bits = 64);
// As ParseInt, the base read from the prefix as in source code: "0x" or "0X"
// hexadecimal, another leading "0" octal, else decimal ("0x1F", "017", "-12").
Result<int64_t> ParseIntPrefixed(std::string_view text);
// Decimal digits only (no sign), within uint64 (or `bits` bits):
// strconv.ParseUint: parsing "<text>": invalid syntax / value out of range.
Result<uint64_t> ParseUint(std::string_view text, int bits = 64);
// A decimal floating-point number ("1", "-2.5", "1e3", ".5"), or "Inf",
// "+Inf", "-Inf", "Infinity", "NaN" in any letter case, read at 64-bit
// precision: strconv.ParseFloat: parsing "<text>": invalid syntax / value out of range.
Result<double> ParseFloat(std::string_view text);
// As ParseInt, named as the host reads whole-number settings:
// strconv.Atoi: parsing "<text>": ...
Result<int64_t> Atoi(std::string_view text);

}  // namespace corvel::platform
