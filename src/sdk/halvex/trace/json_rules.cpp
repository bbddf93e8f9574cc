// The masking of a JSON text string by string: each string (key or value) is
// decoded, masked as a text, and written back escaped in place, so that the
// masked text keeps every byte but those of the masked parts and stays JSON.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/json_reader.h"
#include "platform/utf8.h"
#include "sdk/halvex/trace/masking.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::sdk::trace {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code of the escape \uXXXX at `p` of `s`; -1 where none stands there.
long Escape4(std::string_view s, size_t p) {
  if (s.size() < p + 6 || s[p] != '\\' || s[p + 1] != 'u') return -1;
  long code = 0;
  for (size_t i = p + 2; i < p + 6; ++i) {
    const int h = HexValue(s[i]);
    if (h < 0) return -1;
    code = code * 16 + h;
  }
  return code;
}

// A unit of a string's source: a byte, or an escape (a surrogate pair's two
// escapes are one unit), and the number of bytes of the decoded text it
// stands for.
struct Unit {
  size_t source;
  size_t decoded;
};

// The unit at `p` of `s`, the source of a string between its quotes, which
// the reader has read: its bytes decoded as the reader decodes them (an
// escape of half a surrogate pair alone as U+FFFD) are appended to `out`
// where it is not null. A byte that is no valid UTF-8 stays itself, so that
// a masked part of the decoded text is one of the source.
Unit UnitAt(std::string_view s, size_t p, std::string* out) {
  if (s[p] != '\\' || p + 1 >= s.size()) {
    if (out != nullptr) *out += s[p];
    return {1, 1};
  }
  static constexpr std::string_view kEscapes = "\"\\/bfnrt";
  static constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
  if (const size_t k = kEscapes.find(s[p + 1]); k != std::string_view::npos) {
    if (out != nullptr) *out += kMeanings[k];
    return {2, 1};
  }
  long code = Escape4(s, p);
  if (code < 0) {  // no escape the reader takes: not met in a text it has read
    if (out != nullptr) *out += s[p];
    return {1, 1};
  }
  size_t source = 6;
  if (code >= 0xD800 && code <= 0xDBFF) {
    const long low = Escape4(s, p + 6);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      source = 12;
    } else {
      code = platform::utf8::kReplacement;
    }
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    code = platform::utf8::kReplacement;
  }
  if (out != nullptr) platform::utf8::AppendRune(*out, static_cast<char32_t>(code));
  return {source, code < 0x80 ? 1u : code < 0x800 ? 2u : code < 0x10000 ? 3u : 4u};
}

// Appends the decoded text of a string's source `s`.
void Decode(std::string_view s, std::string& out) {
  for (size_t p = 0; p < s.size();) {
    const size_t escape = s.find('\\', p);
    if (escape == std::string_view::npos) {
      out.append(s.substr(p));
      return;
    }
    out.append(s.substr(p, escape - p));
    p = escape + UnitAt(s, escape, &out).source;
  }
}

// The size of the decoded text of a string's source `s`.
size_t DecodedSize(std::string_view s) {
  size_t size = 0;
  for (size_t p = 0; p < s.size();) {
    const size_t escape = s.find('\\', p);
    if (escape == std::string_view::npos) return size + s.size() - p;
    size += escape - p;
    const Unit unit = UnitAt(s, escape, nullptr);
    size += unit.decoded;
    p = escape + unit.source;
  }
  return size;
}

// One past the closing quote of the string whose opening quote is at `i`.
size_t StringEnd(std::string_view text, size_t i) {
  for (size_t j = i + 1; j < text.size(); ++j) {
    if (text[j] == '\\') {
      ++j;
    } else if (text[j] == '"') {
      return j + 1;
    }
  }
  return text.size();
}

// One past the number or word (true, false, null) that begins at `i`.
size_t ScalarEnd(std::string_view text, size_t i) {
  while (i < text.size() && !IsBlank(text[i]) && text[i] != ',' && text[i] != '}' &&
         text[i] != ']') {
    ++i;
  }
  return i;
}

size_t SkipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// One past the value that begins at `i`, however deep: brackets are counted,
// not followed by a call each.
size_t ValueEnd(std::string_view text, size_t i) {
  if (i >= text.size()) return text.size();
  if (text[i] == '"') return StringEnd(text, i);
  if (text[i] != '{' && text[i] != '[') return ScalarEnd(text, i);
  size_t depth = 0;
  for (size_t j = i; j < text.size();) {
    const char c = text[j];
    if (c == '"') {
      j = StringEnd(text, j);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && --depth == 0) return j + 1;
    ++j;
  }
  return text.size();
}

// Walks a JSON text that the reader has read whole (so nothing is checked
// again), passing each part to `on` in order: Raw for brackets, separators,
// blanks and the words true, false and null; String for a string, key or
// value, its quotes included; Number; and Secret for what follows the key
// of a member whose value is masked whatever it holds (IsSecretMember): the
// blanks, the ":" and the value. Containers are followed with a list of
// their kinds, not by calls, however deep the text.
template <class On>
void WalkJson(std::string_view text, On& on) {
  std::vector<bool> objects;  // the open containers, innermost last: true for an object
  bool key_next = false;
  std::string key;
  size_t plain = 0;  // the start of the part not yet passed on
  const auto pass = [&](size_t to) {
    if (plain < to) on.Raw(plain, to);
    plain = to;
  };
  size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      const size_t end = StringEnd(text, i);
      pass(i);
      on.String(i, end);
      plain = end;
      if (key_next) {
        key_next = false;
        key.clear();
        Decode(text.substr(i + 1, end - i - 2), key);
        if (IsSecretMember(key)) {
          const size_t value_end = ValueEnd(text, SkipBlanks(text, SkipBlanks(text, end) + 1));
          on.Secret(end, value_end);
          plain = value_end;
          i = value_end;
          continue;
        }
      }
      i = end;
      continue;
    }
    switch (c) {
      case '{':
        objects.push_back(true);
        key_next = true;
        break;
      case '[':
        objects.push_back(false);
        key_next = false;
        break;
      case '}':
      case ']':
        if (!objects.empty()) objects.pop_back();
        key_next = false;
        break;
      case ',':
        key_next = !objects.empty() && objects.back();
        break;
      case ':':
        key_next = false;
        break;
      default:
        if (IsBlank(c)) break;
        {
          const size_t end = ScalarEnd(text, i);
          if (c == '-' || IsDigit(c)) {
            pass(i);
            on.Number(i, end);
            plain = end;
          }
          i = end;
          continue;
        }
    }
    ++i;
  }
  pass(text.size());
}

// The first walk: the decoded text of every string and number, each ended by
// a NUL, so that the registered values are searched for once over all.
struct Collect {
  std::string_view text;
  std::string& decoded;

  void Raw(size_t, size_t) {}
  void String(size_t from, size_t to) {
    Decode(text.substr(from + 1, to - from - 2), decoded);
    decoded += '\0';
  }
  void Number(size_t from, size_t to) {
    decoded.append(text.substr(from, to - from));
    decoded += '\0';
  }
  void Secret(size_t, size_t) {}
};

// The decoded text of a string, masked, written back into its source: the
// units of each part shown are copied as they stand, and each part replaced
// is left out whole with the units it touches, its replacement escaped.
class StringOut : public MaskOut {
 public:
  StringOut(std::string_view source, Pieces& out)
      : source_(source), out_(out), escape_(std::min(source.find('\\'), source.size())) {}

  void Copy(size_t, size_t to) override {
    const size_t start = source_at_;
    Advance(to, false);
    out_.Append(source_.substr(start, source_at_ - start));
  }

  void Replace(size_t, size_t to, std::string_view with) override {
    Advance(to, true);
    size_t plain = 0;
    for (size_t i = 0; i < with.size(); ++i) {
      const auto c = static_cast<unsigned char>(with[i]);
      if (c != '"' && c != '\\' && c >= 0x20) continue;
      out_.Append(with.substr(plain, i - plain));
      if (c == '"' || c == '\\') {
        const char escaped[2] = {'\\', static_cast<char>(c)};
        out_.Append(std::string_view(escaped, 2));
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        out_.Append(std::string_view(escaped, 6));
      }
      plain = i + 1;
    }
    out_.Append(with.substr(plain));
  }

 private:
  // Passes over the units up to the decoded byte `to`: a unit that `to` cuts
  // is passed over where `past` (it is masked), else left.
  void Advance(size_t to, bool past) {
    while (decoded_at_ < to && source_at_ < source_.size()) {
      if (escape_ < source_at_) {
        escape_ = source_.find('\\', source_at_);
        if (escape_ == std::string_view::npos) escape_ = source_.size();
      }
      if (escape_ > source_at_) {  // bytes that stand for themselves
        const size_t step = std::min(escape_ - source_at_, to - decoded_at_);
        source_at_ += step;
        decoded_at_ += step;
        continue;
      }
      const Unit unit = UnitAt(source_, source_at_, nullptr);
      if (!past && decoded_at_ + unit.decoded > to) return;
      source_at_ += unit.source;
      decoded_at_ += unit.decoded;
    }
  }

  std::string_view source_;
  Pieces& out_;
  size_t source_at_ = 0, decoded_at_ = 0;
  size_t escape_;  // the first backslash at or after source_at_, once it is passed found again
};

// Whether `text` may be JSON at all: its first byte but blanks (and a
// byte-order mark) begins a value. Saves reading a text that is not.
bool MayBeJson(std::string_view text) {
  size_t i = SkipBlanks(text, text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
  return i < text.size() &&
         std::string_view("{[\"-0123456789tfn").find(text[i]) != std::string_view::npos;
}

// Whether the project's reader reads `text` whole as one JSON value.
bool IsJson(std::string_view text) {
  if (!MayBeJson(text)) return false;
  platform::json::Reader reader(text);
  reader.Skip();
  return reader.Finish().ok();
}

// The parts of a text that begins `offset` bytes into the text of `out`.
class ShiftedOut : public MaskOut {
 public:
  ShiftedOut(MaskOut& out, size_t offset) : out_(out), offset_(offset) {}
  void Copy(size_t from, size_t to) override { out_.Copy(from + offset_, to + offset_); }
  void Replace(size_t from, size_t to, std::string_view with) override {
    out_.Replace(from + offset_, to + offset_, with);
  }

 private:
  MaskOut& out_;
  size_t offset_;
};

// The walk of JSON written in the decoded text of a string ("{\"token\":
// \"...\"}"): its members as in a JSON text, and each of its strings masked
// as a text on its source, as it stands there (its escapes are not decoded
// again, and no string of it is read as JSON again: one level, time linear).
struct NestedEmit {
  std::string_view text;
  Hidden hidden;
  MaskOut& out;

  void Raw(size_t from, size_t to) { out.Copy(from, to); }
  void String(size_t from, size_t to) {
    out.Copy(from, from + 1);
    ShiftedOut source(out, from + 1);
    MaskText(text.substr(from + 1, to - from - 2), Hidden{hidden.bits, hidden.base + from + 1},
             source);
    out.Copy(to - 1, to);
  }
  void Number(size_t from, size_t to) {
    bool registered = false;
    for (size_t i = from; i < to && !registered; ++i) registered = hidden.at(i);
    if (registered) {
      out.Replace(from, to, std::string("\"") + std::string(kPrivateDataPlaceholder) + "\"");
    } else {
      out.Copy(from, to);
    }
  }
  void Secret(size_t from, size_t to) {
    out.Replace(from, to, std::string(":\"") + std::string(kPrivateDataPlaceholder) + "\"");
  }
};

// The decoded text of a string masked: as JSON where it is JSON (NestedEmit),
// else as a text. JSON without a string has nothing the rules of a text
// would mask otherwise, so only a text that holds a quote is read.
void MaskDecoded(std::string_view text, Hidden hidden, MaskOut& out) {
  if (text.find('"') != std::string_view::npos && IsJson(text)) {
    NestedEmit nested{text, hidden, out};
    WalkJson(text, nested);
  } else {
    MaskText(text, hidden, out);
  }
}

// The second walk: the text written masked.
struct Emit {
  std::string_view text;
  Pieces& out;
  const std::string* decoded;  // of Collect; null where no value is registered
  const std::vector<bool>* hidden;
  size_t at = 0;  // where the next string's or number's decoded text begins in `decoded`
  std::string scratch;

  void Raw(size_t from, size_t to) { out.Append(text.substr(from, to - from)); }

  void String(size_t from, size_t to) {
    const std::string_view source = text.substr(from + 1, to - from - 2);
    std::string_view value = source;
    if (decoded != nullptr) {
      value = std::string_view(*decoded).substr(at, DecodedSize(source));
    } else if (source.find('\\') != std::string_view::npos) {
      scratch.clear();
      Decode(source, scratch);
      value = scratch;
    }
    out.Append("\"");
    StringOut masked(source, out);
    MaskDecoded(value, Hidden{hidden, at}, masked);
    out.Append("\"");
    at += value.size() + 1;
  }

  void Number(size_t from, size_t to) {
    const Hidden in{hidden, at};
    bool registered = false;
    for (size_t i = 0; i < to - from && !registered; ++i) registered = in.at(i);
    if (registered) {
      out.Append("\"");
      out.Append(kPrivateDataPlaceholder);
      out.Append("\"");
    } else {
      out.Append(text.substr(from, to - from));
    }
    at += to - from + 1;
  }

  void Secret(size_t, size_t) {
    out.Append(":\"");
    out.Append(kPrivateDataPlaceholder);
    out.Append("\"");
  }
};

}  // namespace

bool MaskJson(std::string_view body, Pieces& out) {
  if (!IsJson(body)) return false;
  std::string decoded;
  std::vector<bool> hidden;
  Emit emit{body, out, nullptr, nullptr, 0, {}};
  if (!RegisteredSecrets().empty()) {
    // No larger than the text: a string's decoded text and NUL are smaller
    // than its quoted source, and a number has a byte after it or ends it.
    decoded.reserve(body.size() + 1);
    Collect collect{body, decoded};
    WalkJson(body, collect);
    hidden = FindRegistered(decoded);
    emit.decoded = &decoded;
    emit.hidden = &hidden;
  }
  WalkJson(body, emit);
  return true;
}

}  // namespace corvel::sdk::trace
