// gzip decompression through zlib.
#include "platform/gzip.h"

namespace corvel::platform {

Result<std::string> Gunzip(std::span<const unsigned char>) { return Error("not implemented"); }
Result<std::string> Gunzip(std::string_view) { return Error("not implemented"); }
std::string Gzip(std::string_view) { return {}; }

}  // namespace corvel::platform
