// Where a secret value stands in a text, in any of its percent-escaped forms.
//
// The text is read as units: a percent escape ("%" and two hexadecimal
// digits, in either case) is one unit, its byte decoded; any other byte is one
// unit (a "%" that begins no escape too). No escape overlaps another, as
// neither digit is a "%", so this reading is the one and only. A blank and a
// "+" read alike. A form of a value whose bytes each stand as themselves or
// as an escape then reads as the value itself, but at its two ends, where the
// text around it may take part of it into an escape:
// - a value that begins with one or two hexadecimal digits, after a "%" or a
//   "%h" of the text ("sig %c2lnAccess"): those digits end an escape;
// - a value that ends in "%" or "%h", before digits of the text: its "%"
//   begins an escape.
// So the middle of the value, without those ends ("lead" and "tail"), is
// searched for in the units, and the ends are checked around each place it
// is found. A value that itself holds escapes ("p%41ss") is searched for as
// written ("p%2541ss") and with its escapes read too ("p%41ss" in the clear
// reads "pAss").
#include "sdk/halvex/trace/secret_forms.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/url.h"

namespace corvel::sdk::trace {
namespace {

// A blank may stand as "+" in a form; a "+" sent unescaped is read back as a
// blank: the two read alike.
char Canonical(char c) { return c == '+' ? ' ' : c; }

struct Unit {
  char symbol;  // Canonical
  size_t size;  // 1, or 3 for an escape
};

// The unit that begins at `at`, a unit boundary before the end.
Unit UnitAt(std::string_view text, size_t at) {
  const int escaped = platform::url::EscapedByte(text, at);
  if (escaped >= 0) return {Canonical(static_cast<char>(escaped)), 3};
  return {Canonical(text[at]), 1};
}

// The size of the unit that ends at `end`, a unit boundary after the start:
// 3 where the three bytes before it are an escape (no unit holds a "%" after
// its first byte, so they are one), else 1.
size_t UnitSizeBefore(std::string_view text, size_t end) {
  return end >= 3 && platform::url::EscapedByte(text, end - 3) >= 0 ? 3 : 1;
}

// `text` read as units, one symbol each.
std::string Symbols(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Unit unit = UnitAt(text, at);
    out += unit.symbol;
    at += unit.size;
  }
  return out;
}

// The next place at or after a given one where a unit reading as `symbol`
// may begin: the symbol's own bytes and every "%". Each byte is looked for by
// memchr, and its place kept until it is passed, so that the text is scanned
// once for each.
class Stops {
 public:
  Stops(std::string_view text, char symbol) : text_(text) {
    bytes_[count_++] = '%';
    if (symbol == ' ') bytes_[count_++] = '+';
    if (symbol != '%') bytes_[count_++] = symbol;
    for (int i = 0; i < count_; ++i) next_[i] = Find(bytes_[i], 0);
  }

  // The first such place at or after `at`; the end of the text when none.
  size_t From(size_t at) {
    size_t first = text_.size();
    for (int i = 0; i < count_; ++i) {
      if (next_[i] < at) next_[i] = Find(bytes_[i], at);
      first = std::min(first, next_[i]);
    }
    return first;
  }

 private:
  size_t Find(char byte, size_t at) const {
    if (at >= text_.size()) return text_.size();
    const void* found = std::memchr(text_.data() + at, byte, text_.size() - at);
    return found == nullptr ? text_.size()
                            : static_cast<size_t>(static_cast<const char*>(found) - text_.data());
  }

  std::string_view text_;
  char bytes_[3] = {};
  size_t next_[3] = {};
  int count_ = 0;
};

// One reading of a value: its middle as units, and its two ends as raw bytes.
struct Reading {
  std::string_view value;
  std::string middle;  // Symbols of the middle, or the middle as written (Canonical)
  size_t lead;         // hexadecimal digits before the middle, which may end an escape
  size_t tail;         // "%" or "%h" after it, which may begin one
};

// Where the form whose middle fills [first, end) of `text` begins and ends,
// the widest of the ways its ends may stand; nothing where they stand in
// none. The lead stands as units before `first`, of which the first k bytes
// may instead be the last digits of an escape; the tail likewise after `end`.
bool FormAround(std::string_view text, const Reading& r, size_t first, size_t end, size_t& begin,
                size_t& finish) {
  const std::string_view value = r.value;
  bool found = false;
  size_t at = first;
  // value[k, lead) stand as the units between `at` and `first`.
  for (size_t k = r.lead;; --k) {
    if (k == 0) {
      begin = found ? std::min(begin, at) : at;
      found = true;
      break;
    }
    if (at >= 3 && platform::url::EscapedByte(text, at - 3) >= 0 &&
        text.substr(at - k, k) == value.substr(0, k)) {
      begin = found ? std::min(begin, at - k) : at - k;
      found = true;
    }
    if (at == 0) break;
    const size_t size = UnitSizeBefore(text, at);
    if (UnitAt(text, at - size).symbol != Canonical(value[k - 1])) break;
    at -= size;
  }
  if (!found) return false;
  found = false;
  at = end;
  const size_t m = value.size();
  // value[m - tail, m - k) stand as the units between `end` and `at`.
  for (size_t k = r.tail;; --k) {
    if (k == 0) {
      finish = found ? std::max(finish, at) : at;
      found = true;
      break;
    }
    if (platform::url::EscapedByte(text, at) >= 0 && text.substr(at, k) == value.substr(m - k)) {
      finish = found ? std::max(finish, at + k) : at + k;
      found = true;
    }
    if (at == text.size()) break;
    const Unit unit = UnitAt(text, at);
    if (unit.symbol != Canonical(value[m - k])) break;
    at += unit.size;
  }
  return found;
}

// Marks every form of `r` in `text` (Knuth-Morris-Pratt over the units).
void HideReading(std::string_view text, const Reading& r, std::vector<bool>& hidden) {
  const std::string& p = r.middle;
  const size_t n = p.size();
  // border[i]: the longest proper prefix of p[0, i] that is also its suffix.
  std::vector<size_t> border(n, 0);
  for (size_t i = 1, k = 0; i < n; ++i) {
    while (k > 0 && p[i] != p[k]) k = border[k - 1];
    if (p[i] == p[k]) ++k;
    border[i] = k;
  }
  // Where each of the last n units read begins; `slot` is the oldest's.
  std::vector<size_t> starts(n);
  size_t slot = 0, state = 0;
  // Forms found but not yet marked: one span, widened while they touch.
  size_t span_begin = 0, span_end = 0;
  auto mark = [&] {
    if (span_begin == span_end) return;
    if (hidden.empty()) hidden.resize(text.size());
    std::fill(hidden.begin() + static_cast<std::ptrdiff_t>(span_begin),
              hidden.begin() + static_cast<std::ptrdiff_t>(span_end), true);
  };
  Stops stops(text, p[0]);
  for (size_t at = 0; at < text.size();) {
    // With nothing matched, the units up to the next that may match are passed over.
    if (state == 0 && (at = stops.From(at)) == text.size()) break;
    const Unit unit = UnitAt(text, at);
    while (state > 0 && p[state] != unit.symbol) state = border[state - 1];
    if (p[state] == unit.symbol) ++state;
    starts[slot] = at;
    slot = slot + 1 == n ? 0 : slot + 1;
    at += unit.size;
    if (state < n) continue;
    state = border[n - 1];
    size_t begin = 0, finish = 0;
    if (!FormAround(text, r, starts[slot], at, begin, finish)) continue;
    if (begin <= span_end && span_begin < span_end) {
      span_begin = std::min(span_begin, begin);
      span_end = std::max(span_end, finish);
    } else {
      mark();
      span_begin = begin;
      span_end = finish;
    }
  }
  mark();
}

}  // namespace

void HideForms(std::string_view text, std::string_view value, std::vector<bool>& hidden) {
  const size_t m = value.size();
  size_t lead = 0;
  while (lead < 2 && lead < m && platform::url::HexValue(value[lead]) >= 0) ++lead;
  size_t tail = 0;
  if (m >= 1 && value[m - 1] == '%') {
    tail = 1;
  } else if (m >= 2 && value[m - 2] == '%' && platform::url::HexValue(value[m - 1]) >= 0) {
    tail = 2;
  }
  // The ends of a value of a few bytes are not told apart: it is found only
  // where it stands whole (no registered value is that short).
  if (lead + tail >= m) lead = tail = 0;
  // Each unit of a form takes a byte of the text at least, and stands for
  // three bytes of the value at most: a text shorter than a third of the
  // middle holds none (a string decoded in a string is often that short).
  if (text.size() < (m - lead - tail) / 3) return;
  const std::string_view middle = value.substr(lead, m - lead - tail);
  std::string as_written(middle);
  std::transform(as_written.begin(), as_written.end(), as_written.begin(), Canonical);
  std::string read = Symbols(middle);
  HideReading(text, {value, as_written, lead, tail}, hidden);
  if (read != as_written) HideReading(text, {value, std::move(read), lead, tail}, hidden);
}

}  // namespace corvel::sdk::trace
