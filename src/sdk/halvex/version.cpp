// The text of the SDK's version record.
#include "sdk/halvex/version.h"

namespace corvel::sdk::halvex {

std::string VersionType::String() const {
  if (Major == 0 && Minor == 0 && Build == 0) return {};
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

}  // namespace corvel::sdk::halvex
