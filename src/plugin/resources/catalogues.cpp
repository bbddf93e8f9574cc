// The store of the embedded catalogues: lookup by asset name and decompression.
#include "plugin/resources/catalogues.h"

#include <algorithm>

#include "platform/gzip.h"

// Made at build time from the message list (see src/CMakeLists.txt).
std::span<const corvel::platform::EmbeddedFile> PluginCatalogueFiles();

namespace corvel::plugin::resources {
namespace {

using platform::Error;
using platform::Result;

// Backslash-escapes each quote or backslash, so a"b becomes "a\"b" with its surrounding quotes.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

Result<std::string> Read(std::span<const unsigned char> gzipped, std::string_view name) {
  auto bytes = platform::Gunzip(gzipped);
  // The decompression cause is kept whole after the quoted name.
  if (!bytes) return Error("Read " + Quoted(name) + ": " + bytes.error().message);
  return bytes;
}

Result<std::string> AssetIn(std::span<const platform::EmbeddedFile> files, std::string_view name) {
  std::string wanted(name);
  // Turns backslashes into slashes so that "plugin\i18n\resources\en_US.all.json" matches the
  // stored form; letter case is untouched.
  std::replace(wanted.begin(), wanted.end(), '\\', '/');
  for (const platform::EmbeddedFile& f : files) {
    // Stored files carry base names, so the full name is rebuilt from kFolder for each comparison;
    // the first match is read, and a read failure ends the search.
    if (wanted != std::string(kFolder) + "/" + std::string(f.name)) continue;
    auto bytes = Read(f.gzipped, wanted);
    if (!bytes) {
      // This message uses the name as the caller gave it, while the inner Read text quotes the
      // normalised one.
      return Error("Asset " + std::string(name) + " can't read by error: " + bytes.error().message);
    }
    return bytes;
  }
  return Error("Asset " + std::string(name) + " not found");
}

Result<std::string> Asset(std::string_view name) { return AssetIn(PluginCatalogueFiles(), name); }

std::vector<std::string> AssetNames() {
  std::vector<std::string> names;
  for (const platform::EmbeddedFile& f : PluginCatalogueFiles()) {
    // Names come out in table order, in the same full form AssetIn compares against.
    names.push_back(std::string(kFolder) + "/" + std::string(f.name));
  }
  return names;
}

}  // namespace corvel::plugin::resources
