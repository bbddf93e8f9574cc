// A second JSON reader for differential tests: nlohmann's tokenizer building
// the same value trees, with errors worded as json::Parse words them.
#pragma once

#include <string_view>

#include "platform/json.h"
#include "platform/result.h"

namespace corvel::test {

// Error kind of a number that nlohmann cannot hold in a double: JSON all the
// same, which json::Parse reads (so no answer to compare with).
inline constexpr int kOracleNumberOverflow = 1001;

// `text` as json::Parse reads it, told by nlohmann: the same tree (numbers
// as written) or the same error, except for a number beyond the range of a
// double (kOracleNumberOverflow).
platform::Result<platform::json::Value> OracleParse(std::string_view text,
                                                    platform::json::ParseOptions options = {});

}  // namespace corvel::test
