// Decompressing gzip streams.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::platform {

// The whole decompressed content of a gzip stream (one or more members).
// Errors: "EOF" (empty input), "gzip: invalid header" (bad magic or
// header, or garbage after a member), "unexpected EOF" (the stream ends
// early), "flate: corrupt input before offset N" (damaged compressed data),
// "gzip: invalid checksum" (CRC or size mismatch).
Result<std::string> Gunzip(std::span<const unsigned char> bytes);
Result<std::string> Gunzip(std::string_view bytes);

// Compresses `bytes` into one gzip member (for tests and tools).
std::string Gzip(std::string_view bytes);

}  // namespace corvel::platform
