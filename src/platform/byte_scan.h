// Finding the end of a run of plain bytes in text, sixteen bytes at a time
// where the machine can.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvel::platform {

// The first place at or after `pos` that holds a control byte (below 0x20),
// one of `kStops`, or with `kStopAtHigh` a byte of 0x80 and above; the size
// of `text` when there is none.
namespace detail {
// The stop bytes of FindStop as a table, for the bytes it reads one at a time.
template <bool kStopAtHigh, char... kStops>
inline constexpr std::array<bool, 256> kStopTable = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 256; ++c) {
    stops[c] = c < 0x20 || (kStopAtHigh && c >= 0x80) ||
               ((c == static_cast<unsigned char>(kStops)) || ...);
  }
  return stops;
}();
}  // namespace detail

template <bool kStopAtHigh, char... kStops>
size_t FindStop(std::string_view text, size_t pos) {
#if defined(__SSE2__)
  const __m128i last_control = _mm_set1_epi8(0x1F);
  while (text.size() - pos >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
    __m128i stops = _mm_cmpeq_epi8(_mm_max_epu8(bytes, last_control), last_control);
    ((stops = _mm_or_si128(stops, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(kStops)))), ...);
    int mask = _mm_movemask_epi8(stops);
    if constexpr (kStopAtHigh) mask |= _mm_movemask_epi8(bytes);
    if (mask != 0) return pos + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    pos += 16;
  }
#endif
  const auto& stops = detail::kStopTable<kStopAtHigh, kStops...>;
  while (pos < text.size() && !stops[static_cast<unsigned char>(text[pos])]) ++pos;
  return pos;
}

}  // namespace corvel::platform
