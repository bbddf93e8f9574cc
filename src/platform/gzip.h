// Decompressing gzip streams.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvel::platform {

// Error kind of a stream that decompresses to more than the bound it was
// given (Error::kind).
inline constexpr int kGunzipTooLarge = 1;

// The whole decompressed content of a gzip stream (one or more members).
// Errors: "EOF" (empty input), "gzip: invalid header" (bad magic or
// header, or garbage after a member), "unexpected EOF" (the stream ends
// early), "flate: corrupt input before offset N" (damaged compressed data),
// "gzip: invalid checksum" (CRC or size mismatch). With `max_size` above
// zero, content longer than that many bytes stops the decompression early
// with "gzip: content larger than N bytes" (kind kGunzipTooLarge).
Result<std::string> Gunzip(std::span<const unsigned char> bytes, size_t max_size = 0);
Result<std::string> Gunzip(std::string_view bytes, size_t max_size = 0);

// Compresses `bytes` into one gzip member (for tests and tools).
std::string Gzip(std::string_view bytes);

}  // namespace corvel::platform
