// The SDK's own version record and the version this SDK reports.
#pragma once

#include <cstdint>
#include <string>

namespace corvel::sdk::halvex {

struct VersionType {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;

  // "" for 0.0.0, else "%d.%d.%d".
  std::string String() const;
};

// 0.2.0, fixed when the program is built.
inline constexpr VersionType CurrentSDKVersion{0, 2, 0};

}  // namespace corvel::sdk::halvex
