// gzip decompression through zlib.
#include "platform/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

namespace corvel::platform {

namespace {

constexpr size_t kHeaderMin = 10;

// Skips one gzip member header starting at `pos`; returns the offset of the
// compressed data, or an error.
Result<size_t> ReadHeader(std::span<const unsigned char> in, size_t pos) {
  if (in.size() - pos < kHeaderMin) return Error(in.size() == pos ? "EOF" : "unexpected EOF");
  if (in[pos] != 0x1f || in[pos + 1] != 0x8b || in[pos + 2] != 8)
    return Error("gzip: invalid header");
  const unsigned flags = in[pos + 3];
  if (flags & 0xE0) return Error("gzip: invalid header");
  size_t p = pos + kHeaderMin;
  auto need = [&](size_t n) { return in.size() - p >= n; };
  if (flags & 0x04) {  // extra field
    if (!need(2)) return Error("unexpected EOF");
    const size_t len = in[p] | (in[p + 1] << 8);
    p += 2;
    if (!need(len)) return Error("unexpected EOF");
    p += len;
  }
  for (unsigned bit : {0x08u, 0x10u}) {  // name, comment: zero-terminated
    if (!(flags & bit)) continue;
    while (p < in.size() && in[p] != 0) ++p;
    if (p >= in.size()) return Error("unexpected EOF");
    ++p;
  }
  if (flags & 0x02) {  // header CRC
    if (!need(2)) return Error("unexpected EOF");
    const uLong crc = crc32(0, in.data() + pos, static_cast<uInt>(p - pos));
    if ((crc & 0xFFFF) != static_cast<uLong>(in[p] | (in[p + 1] << 8)))
      return Error("gzip: invalid header");
    p += 2;
  }
  return p;
}

uint32_t Le32(const unsigned char* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

Result<std::string> Gunzip(std::span<const unsigned char> in, size_t max_size) {
  if (in.size() > UINT32_MAX) return Error("gzip: input too large");
  std::string out;
  // The last member's trailer gives its size (modulo 2^32): for the usual
  // answer of one member, room for all of it at once, so the text is never
  // copied as it grows. The hint is bounded by the limit and by what deflate
  // can make of the input, so a false trailer cannot claim more.
  if (in.size() >= kHeaderMin + 8) {
    constexpr size_t kMostPerInputByte = 1032;
    size_t hint = std::min<size_t>(Le32(in.data() + in.size() - 4), in.size() * kMostPerInputByte);
    if (max_size > 0) hint = std::min(hint, max_size + 1);
    out.reserve(hint);
  }
  size_t pos = 0;
  bool first = true;
  while (first || pos < in.size()) {
    auto data = ReadHeader(in, pos);
    if (!data.ok()) return data.error();
    first = false;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return Error("flate: cannot initialise");
    zs.next_in = const_cast<Bytef*>(in.data() + *data);
    zs.avail_in = static_cast<uInt>(in.size() - *data);
    const size_t member_start = out.size();
    int rc = Z_OK;
    while (rc == Z_OK) {
      // Inflated straight into the text's free room, grown when it is full.
      const size_t written = out.size();
      if (written == out.capacity()) out.reserve(std::max<size_t>(2 * written, 16384));
      out.resize(out.capacity());
      zs.next_out = reinterpret_cast<Bytef*>(out.data() + written);
      zs.avail_out = static_cast<uInt>(std::min<size_t>(out.size() - written, UINT32_MAX));
      const uInt room = zs.avail_out;
      rc = inflate(&zs, Z_NO_FLUSH);
      out.resize(written + (room - zs.avail_out));
      if (max_size > 0 && out.size() > max_size) {
        inflateEnd(&zs);
        return Error("gzip: content larger than " + std::to_string(max_size) + " bytes",
                     kGunzipTooLarge);
      }
      if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    }
    const size_t consumed = static_cast<size_t>(zs.next_in - in.data());
    inflateEnd(&zs);
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0)) return Error("unexpected EOF");
    if (rc != Z_STREAM_END) {
      return Error("flate: corrupt input before offset " + std::to_string(consumed - *data));
    }
    if (in.size() - consumed < 8) return Error("unexpected EOF");
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data() + member_start),
                                    static_cast<uInt>(out.size() - member_start)));
    const uint32_t size = static_cast<uint32_t>(out.size() - member_start);
    if (Le32(in.data() + consumed) != crc || Le32(in.data() + consumed + 4) != size) {
      return Error("gzip: invalid checksum");
    }
    pos = consumed + 8;
  }
  return out;
}

Result<std::string> Gunzip(std::string_view bytes, size_t max_size) {
  return Gunzip(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size()),
                max_size);
}

std::string Gzip(std::string_view bytes) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  unsigned char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = deflate(&zs, Z_FINISH);
    out.append(reinterpret_cast<const char*>(buf), sizeof buf - zs.avail_out);
  }
  deflateEnd(&zs);
  return out;
}

}  // namespace corvel::platform
