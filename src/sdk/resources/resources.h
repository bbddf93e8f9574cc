// The SDK's embedded store: its ten message catalogues, gzip-compressed in the program.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/embedded.h"
#include "platform/result.h"

namespace corvel::sdk::resources {

// The decompressed content of the named file, "i18n/resources/de_DE.all.json".
// A "\" in the name counts as "/"; letter case counts. Errors: "Asset <name>
// not found", "Asset <name> can't read by error: Read \"<name>\": <cause>".
// Every call decompresses anew.
platform::Result<std::string> Asset(std::string_view name);

// Asset over another table of files (a damaged one, in tests).
platform::Result<std::string> AssetIn(std::span<const platform::EmbeddedFile> files,
                                      std::string_view name);

// The names of every file of the store, in no fixed order.
std::vector<std::string> AssetNames();

}  // namespace corvel::sdk::resources
