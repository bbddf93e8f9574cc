// The SDK's embedded catalogues, looked up by their names under "i18n/resources/".
#include "sdk/resources/resources.h"

#include <algorithm>
#include <span>

#include "platform/embedded.h"
#include "platform/format.h"
#include "platform/gzip.h"

// Defined by the build (corvel_embed_gzip in src/CMakeLists.txt).
std::span<const corvel::platform::EmbeddedFile> CorvelSdkCatalogues();

namespace corvel::sdk::resources {
namespace {

// Lookup names must begin with this prefix, but the stored names lack it; AssetNames puts it back
// in front of each.
constexpr std::string_view kFolder = "i18n/resources/";

}  // namespace

platform::Result<std::string> Asset(std::string_view name) {
  return AssetIn(CorvelSdkCatalogues(), name);
}

platform::Result<std::string> AssetIn(std::span<const platform::EmbeddedFile> files,
                                      std::string_view name) {
  std::string key(name);
  // Backslashes become slashes, so "i18n\resources\de_DE.all.json" finds the same file as the
  // slash form.
  std::replace(key.begin(), key.end(), '\\', '/');
  for (const auto& file : files) {
    // A file matches only when the key is the prefix followed by its stored name, byte for byte;
    // the length test rejects most files before any comparing.
    if (key.size() != kFolder.size() + file.name.size() || !key.starts_with(kFolder) ||
        std::string_view(key).substr(kFolder.size()) != file.name) {
      continue;
    }
    auto bytes = platform::Gunzip(file.gzipped);
    if (!bytes.ok()) {
      // The inner cause quotes the key after slash conversion, while the outer message uses the
      // name as given.
      std::string cause = platform::Sprintf("Read %q: %v", key, bytes.error().message);
      return platform::Error(platform::Sprintf("Asset %s can't read by error: %v", name, cause));
    }
    return std::move(bytes).value();
  }
  return platform::Error(platform::Sprintf("Asset %s not found", name));
}

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const auto& file : CorvelSdkCatalogues()) {
    names.push_back(std::string(kFolder) + std::string(file.name));
  }
  return names;
}

}  // namespace corvel::sdk::resources
