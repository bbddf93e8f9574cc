// Files compressed with gzip and compiled into the program (see corvel_embed_gzip).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace corvel::platform {

struct EmbeddedFile {
  std::string_view name;                   // the file's base name, "en_US.all.json"
  std::span<const unsigned char> gzipped;  // its bytes, gzip-compressed
};

}  // namespace corvel::platform

// A table made by corvel_embed_gzip(<target> <symbol> ...) is reached through
//   std::span<const corvel::platform::EmbeddedFile> <symbol>();
// declared by its user.
