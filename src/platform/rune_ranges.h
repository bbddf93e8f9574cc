// Sets of code points written as sorted tables of ranges.
#pragma once

#include <algorithm>
#include <span>

namespace corvel::platform {

// The code points `first` to `last`, both included.
struct RuneRange {
  char32_t first, last;
};

// Whether `rune` lies in one of `ranges`, which are sorted and do not overlap
// (a binary search).
inline bool InRanges(char32_t rune, std::span<const RuneRange> ranges) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), rune,
                                [](char32_t r, const RuneRange& range) { return r < range.first; });
  return after != ranges.begin() && rune <= (after - 1)->last;
}

}  // namespace corvel::platform
