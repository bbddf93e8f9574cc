// The plug-in's translation catalogues, compiled into the program gzip-compressed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/embedded.h"
#include "platform/result.h"

namespace corvel::plugin::resources {

// The folder of the catalogues inside the store: "plugin/i18n/resources".
inline constexpr std::string_view kFolder = "plugin/i18n/resources";

// The decompressed content of the named file, "plugin/i18n/resources/en_US.all.json"
// ("\" works as "/"; letter case counts). A fresh copy at each call. Errors:
// "Asset <name> not found", "Asset <name> can't read by error: <cause>".
platform::Result<std::string> Asset(std::string_view name);

// Every asset name, folder included.
std::vector<std::string> AssetNames();

// Asset over another table (files named by base name, kept under kFolder).
platform::Result<std::string> AssetIn(std::span<const platform::EmbeddedFile> files,
                                      std::string_view name);

// Decompresses one stored stream; `name` serves the error text only:
// Read "<name>": <cause>.
platform::Result<std::string> Read(std::span<const unsigned char> gzipped, std::string_view name);

}  // namespace corvel::plugin::resources
