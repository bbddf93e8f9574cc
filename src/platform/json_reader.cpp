// The pull reader of JSON text.
#include "platform/json_reader.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/byte_scan.h"
#include "platform/utf8.h"

namespace corvel::platform::json {
namespace {

// Open refuses a new list or object once this many are open, so at most 10,000 nest; Finish then
// reports "exceeded max depth" rather than an offset.
constexpr int kMaxDepth = 10000;

// Only these four bytes count as blanks between tokens; a form feed or any other byte stops
// SkipBlanks and becomes the next token.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The byte each escape of one letter stands for, by its letter; 0 for a
// byte that begins none.
constexpr std::array<char, 256> kEscapeMeanings = [] {
  // Zero-filled, so every byte not set below maps to 0, which DecodeEscape reads as "no one-letter
  // escape"; 'u' is left at 0 and handled on its own.
  std::array<char, 256> meanings{};
  constexpr std::string_view kLetters = "\"\\/bfnrt";
  constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
  for (size_t i = 0; i < kLetters.size(); ++i) {
    // Letters and meanings pair up by position, e.g. 'n' maps to a line feed and '/' to itself.
    meanings[static_cast<unsigned char>(kLetters[i])] = kMeanings[i];
  }
  return meanings;
}();

// The value of each hexadecimal digit, by its byte; -1 for a byte that is none.
constexpr std::array<signed char, 256> kHexValues = [] {
  std::array<signed char, 256> values{};
  for (int c = 0; c < 256; ++c) {
    // For example, '7' gives 7, 'B' gives 11 and 'g' gives -1, so a negative value alone marks a
    // byte that is no hex digit.
    values[c] = static_cast<signed char>(c >= '0' && c <= '9'   ? c - '0'
                                         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                                : -1);
  }
  return values;
}();

// The four hexadecimal digits at `p` (at most the size) of `text` read into
// `code`: one past them, or the first place that holds no digit.
[[gnu::always_inline]] inline size_t Hex4(std::string_view text, size_t p, char32_t& code) {
  const auto digit = [&](size_t i) { return kHexValues[static_cast<unsigned char>(text[i])]; };
  // The fast path needs all four bytes present; the caller guarantees p is at most the size, so
  // the subtraction cannot wrap.
  if (text.size() - p >= 4) {
    const int a = digit(p), b = digit(p + 1), c = digit(p + 2), d = digit(p + 3);
    // Each digit is 0..15 or -1, and the OR is negative only if some digit is -1, so one test
    // checks all four.
    if ((a | b | c | d) >= 0) {
      // For example, "00e9" gives 0x00E9.
      code = static_cast<char32_t>((a << 12) | (b << 8) | (c << 4) | d);
      return p + 4;
    }
  }
  while (p < text.size() && digit(p) >= 0) ++p;
  return p;
}

size_t Utf8Size(char32_t code) {
  // UTF-8 length of a code point, e.g. 0xE9 takes 2 bytes and 0x1F600 takes 4; it fills
  // StringUnit::decoded without encoding anything.
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// DecodeUnit at a backslash. Inline in the reader's strings: a call for each
// escape made reading a page full of escapes 12 % slower.
[[gnu::always_inline]] inline StringUnit DecodeEscape(std::string_view text, size_t at,
                                                      std::string* out) {
  // A backslash as the text's last byte: one source byte, invalid, and the end of the text is what
  // cuts it short.
  if (at + 1 >= text.size()) return {1, 0, false};
  const char letter = text[at + 1];
  // A one-letter escape takes two source bytes and decodes to one byte.
  if (const char meaning = kEscapeMeanings[static_cast<unsigned char>(letter)]; meaning != 0) {
    if (out != nullptr) *out += meaning;
    return {2, 1};
  }
  // Any other letter leaves source at 1, so the caller's position lands on the letter, the byte
  // that ends the escape early.
  if (letter != 'u') return {1, 0, false};
  char32_t code = 0;
  if (const size_t end = Hex4(text, at + 2, code); end != at + 6) return {end - at, 0, false};
  size_t source = 6;
  if (code >= 0xD800 && code <= 0xDBFF) {
    // A high surrogate followed by the escape of a low one is one character.
    char32_t low = 0;
    // The substr check guarantees at + 8 is within the text before Hex4 runs there; anything but a
    // complete low-surrogate escape leaves the high half alone.
    if (text.substr(at + 6, 2) == "\\u" && Hex4(text, at + 8, low) == at + 12 && low >= 0xDC00 &&
        low <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      source = 12;
    } else {
      // A lone high half keeps source 6, so a following escape, if any, is decoded later as a unit
      // of its own.
      code = utf8::kReplacement;
    }
  } else if (code >= 0xDC00 && code <= 0xDFFF) {
    code = utf8::kReplacement;
  }
  if (out != nullptr) utf8::AppendRune(*out, code);
  // The decoded size is taken from the final code point, so a replaced half counts as its
  // replacement.
  return {source, Utf8Size(code)};
}

}  // namespace

// The caller must keep at below the size. Any byte other than a backslash, quote and control bytes
// included, is taken as itself here, one byte in and one byte out.
StringUnit DecodeUnit(std::string_view text, size_t at, std::string* out) {
  if (text[at] != '\\') {
    if (out != nullptr) *out += text[at];
    return {1, 1};
  }
  return DecodeEscape(text, at, out);
}

Reader::Reader(std::string_view text, ParseOptions options)
    : original_(text), text_(text), options_(options) {
  // Text is copied only when it holds invalid UTF-8 and the option asks for replacement; otherwise
  // text_ views the caller's bytes directly.
  if (!options.keep_invalid_utf8 && !utf8::Valid(text)) {
    sanitized_ = utf8::Sanitize(text);
    text_ = sanitized_;
  }
  if (text_.starts_with("\xEF\xBB\xBF")) {
    // Starting past the mark keeps it counted in offsets, so they match the text as given.
    pos_ = 3;
  } else if (text_.starts_with('\xEF')) {
    // The first byte of a byte-order mark promises the other two.
    Fail(text_.size() > 1 && text_[1] == '\xBB' ? 2 : 1);
  }
}

void Reader::Fail(size_t at) {
  // The first failure wins, so later steps, which all call Fail again, cannot move the reported
  // place.
  if (failed_) return;
  failed_ = true;
  failed_at_ = at;
}

void Reader::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

size_t Reader::TokenEnd(size_t at) const {
  const size_t n = text_.size();
  if (at >= n) return n;
  auto word_end = [&](std::string_view word) {
    // The first letter already matched the switch, so checking starts at the second. A text that
    // ends inside the word gives n (end of input), a wrong byte gives its own place, and a whole
    // word gives its last byte.
    for (size_t i = 1; i < word.size(); ++i) {
      if (at + i >= n) return n;
      if (text_[at + i] != word[i]) return at + i;
    }
    return at + word.size() - 1;
  };
  size_t p = at;
  switch (text_[at]) {
    case 't':
      return word_end("true");
    case 'f':
      return word_end("false");
    case 'n':
      return word_end("null");
    case '"': {
      std::string_view decoded;
      // On success p is one past the closing quote, so p - 1 is the quote itself, the token's last
      // byte.
      return ScanStringAt(p, nullptr, decoded) ? p - 1 : p;
    }
    case '-':
      return ScanNumberAt(p) ? p - 1 : p;
    default:
      if (IsDigit(text_[at])) return ScanNumberAt(p) ? p - 1 : p;
      return at;  // a bracket, a colon, a comma, or a byte no token starts with
  }
}

// Only the first byte is checked here; a bad word or number is found by the Read step that
// follows. Peek at the end of the text fails at the size, which reads "unexpected end of JSON
// input".
Reader::Token Reader::Peek() {
  if (failed_) return Token::kError;
  SkipBlanks();
  if (pos_ < text_.size()) {
    switch (text_[pos_]) {
      case '{':
        return Token::kObject;
      case '[':
        return Token::kArray;
      case '"':
        return Token::kString;
      case 't':
      case 'f':
        return Token::kBool;
      case 'n':
        return Token::kNull;
      case '-':
        return Token::kNumber;
      default:
        if (IsDigit(text_[pos_])) return Token::kNumber;
        break;
    }
  }
  FailAtToken(pos_);
  return Token::kError;
}

bool Reader::Literal(std::string_view word) {
  // substr stops at the text's end, so a word cut off by the end also fails here, and TokenEnd
  // places the error.
  if (text_.substr(pos_, word.size()) != word) {
    FailAtToken(pos_);
    return false;
  }
  pos_ += word.size();
  return true;
}

bool Reader::ReadBool() {
  if (Peek() != Token::kBool) {
    // A value of another kind is a misread, not a syntax error; if Peek already failed, first-wins
    // keeps its place.
    Fail();
    return false;
  }
  // The comma expression still reads and checks "false" for its effect on the position, then
  // yields false.
  return text_[pos_] == 't' ? Literal("true") : (Literal("false"), false);
}

void Reader::ReadNull() {
  if (Peek() != Token::kNull) {
    Fail();
    return;
  }
  Literal("null");
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool Reader::ScanNumberAt(size_t& p) const {
  const size_t n = text_.size();
  auto digits = [&] {
    const size_t from = p;
    while (p < n && IsDigit(text_[p])) ++p;
    return p > from;
  };
  // A leading zero takes one digit only, so "012" scans as "0" and the '1' is then rejected where
  // a comma or close is expected. "1." and "1e" fail at the byte after the dot or the 'e'.
  if (p < n && text_[p] == '-') ++p;
  if (p < n && text_[p] == '0') {
    ++p;
  } else if (!digits()) {
    return false;
  }
  if (p < n && text_[p] == '.') {
    ++p;
    if (!digits()) return false;
  }
  if (p < n && (text_[p] == 'e' || text_[p] == 'E')) {
    ++p;
    if (p < n && (text_[p] == '+' || text_[p] == '-')) ++p;
    if (!digits()) return false;
  }
  return true;
}

std::string_view Reader::ReadNumber() {
  if (Peek() != Token::kNumber) {
    Fail();
    return {};
  }
  // The returned view is a slice of the text itself, with no scratch copy, so it stays valid as
  // long as the text does.
  size_t end = pos_;
  if (!ScanNumberAt(end)) {
    Fail(end);
    return {};
  }
  std::string_view number = text_.substr(pos_, end - pos_);
  pos_ = end;
  return number;
}

bool Reader::ScanStringAt(size_t& p, std::string* scratch, std::string_view& out,
                          bool append) const {
  const size_t n = text_.size();
  // The fast path: if the first stop is the closing quote and nothing is being appended, the
  // result is a view of the source with no copy.
  const size_t start = ++p;
  p = FindStop<false, '"', '\\'>(text_, p);
  if (p < n && text_[p] == '"' && !append) {
    out = text_.substr(start, p++ - start);
    return true;
  }
  // base marks where this string starts in scratch: 0 after clearing, or its old size when
  // appending, so out views only the new part.
  size_t base = 0;
  if (scratch != nullptr) {
    if (!append) scratch->clear();
    base = scratch->size();
    scratch->append(text_.data() + start, p - start);
  }
  while (p < n) {
    const char c = text_[p];
    if (c == '"') {
      ++p;
      // With no scratch, out is left as it was; the string has only been checked.
      if (scratch != nullptr) out = std::string_view(*scratch).substr(base);
      return true;
    }
    if (c != '\\') {
      // A raw control byte ends the string as invalid, and p stays on it so the error points
      // there.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      const size_t run = p;
      p = FindStop<false, '"', '\\'>(text_, p);
      if (scratch != nullptr) scratch->append(text_.data() + run, p - run);
      continue;
    }
    const StringUnit escape = DecodeEscape(text_, p, scratch);
    // p advances even for an invalid escape, by source, so it lands on the byte that ends the
    // escape early.
    p += escape.source;
    if (!escape.valid) return false;
  }
  // The text ended before a closing quote; p equals the size, which reads as "unexpected end".
  return false;
}

std::string_view Reader::ScanString(std::string* scratch) {
  std::string_view out;
  if (!ScanStringAt(pos_, scratch, out)) Fail(pos_);
  return out;
}

std::string_view Reader::ReadString() {
  if (Peek() != Token::kString) {
    Fail();
    return {};
  }
  // String values decode into scratch_ and keys into key_scratch_, so reading a member's string
  // value does not overwrite the key view NextKey just returned.
  return ScanString(&scratch_);
}

void Reader::ReadString(std::string& out) {
  std::string_view s = ReadString();
  out.assign(s.data(), s.size());
}

void Reader::AppendString(std::string& out) {
  if (Peek() != Token::kString) {
    Fail();
    return;
  }
  const size_t before = out.size();
  std::string_view appended;
  // Decoding goes straight into out; append turns off the view fast path so even an escape-free
  // string is copied there once. On failure, out is cut back to its size before.
  if (!ScanStringAt(pos_, &out, appended, true)) {
    Fail(pos_);
    out.resize(before);
  }
}

bool Reader::Open() {
  // Depth is checked before the increment. pos_ still sits on the bracket Peek found, and the
  // increment of pos_ takes it.
  if (depth_ >= kMaxDepth) {
    Fail(kTooDeep);
    return false;
  }
  ++depth_;
  ++pos_;
  // One flag serves all levels: it only needs to tell whether the container just opened has had
  // its first entry.
  first_ = true;
  return true;
}

bool Reader::BeginObject() {
  if (Peek() != Token::kObject) {
    Fail();
    return false;
  }
  return Open();
}

bool Reader::BeginArray() {
  if (Peek() != Token::kArray) {
    Fail();
    return false;
  }
  return Open();
}

// Before the next item or member: true when one follows; at the closing
// bracket, takes it and gives false.
bool Reader::NextItem() {
  if (failed_) return false;
  SkipBlanks();
  if (pos_ >= text_.size()) {
    Fail(pos_);
    return false;
  }
  const char c = text_[pos_];
  if (c == ']') {
    ++pos_;
    --depth_;
    // The closed container was an entry of its parent, so the parent must now see a comma before
    // its next entry.
    first_ = false;
    return false;
  }
  // The first entry needs no comma; a leading comma, as in "[,1]", is caught by the Peek that
  // follows.
  if (first_) {
    first_ = false;
    return true;
  }
  if (c != ',') {
    FailAtToken(pos_);
    return false;
  }
  ++pos_;
  return true;
}

Reader::Key Reader::NextKey() {
  if (failed_) return {};
  SkipBlanks();
  if (pos_ >= text_.size()) {
    Fail(pos_);
    return {};
  }
  if (text_[pos_] == '}') {
    ++pos_;
    --depth_;
    first_ = false;
    return {};
  }
  if (!first_) {
    if (text_[pos_] != ',') {
      FailAtToken(pos_);
      return {};
    }
    ++pos_;
    // Blanks may stand between the comma and the next key.
    SkipBlanks();
  }
  first_ = false;
  if (pos_ >= text_.size() || text_[pos_] != '"') {
    FailAtToken(pos_);
    return {};
  }
  const size_t begin = pos_;
  std::string_view key = ScanString(&key_scratch_);
  if (failed_) return {};
  // end is one past the closing quote, before any blanks ahead of the colon.
  const size_t end = pos_;
  SkipBlanks();
  if (pos_ >= text_.size() || text_[pos_] != ':') {
    FailAtToken(pos_);
    return {};
  }
  ++pos_;
  return Key{key, true, begin, end};
}

void Reader::Walk(Value* root) {
  struct Level {
    Value* container;  // null when nothing is built
    bool object;
  };
  // An explicit stack rather than recursion, so 10,000 levels do not deepen the call stack. A
  // pointer stored here stays valid because entries are added only to the top container, and its
  // parent grows only after it is popped.
  std::vector<Level> open;
  std::string key;
  while (true) {
    Value* slot = nullptr;
    if (root != nullptr) {
      if (open.empty()) {
        slot = root;
      } else if (open.back().object) {
        // The key read by the previous NextKey is moved into the new member, which starts as null
        // and is filled below.
        slot = &open.back().container->Add(std::move(key), Value());
      } else {
        slot = &open.back().container->Push(Value());
      }
    }
    switch (Peek()) {
      case Token::kNull:
        ReadNull();
        break;
      case Token::kBool: {
        const bool b = ReadBool();
        if (slot != nullptr) *slot = Value::Bool(b);
        break;
      }
      case Token::kNumber: {
        const std::string_view number = ReadNumber();
        if (slot != nullptr) *slot = Value::Number(std::string(number));
        break;
      }
      case Token::kString:
        if (slot != nullptr) {
          *slot = Value::String(std::string(ReadString()));
        } else {
          ScanString(nullptr);  // checked, not decoded
        }
        break;
      case Token::kArray:
        // Peek already saw the bracket, so this fails only on depth; Finish reports it.
        if (!BeginArray()) return;
        if (slot != nullptr) *slot = Value::Array();
        open.push_back({slot, false});
        break;
      case Token::kObject:
        if (!BeginObject()) return;
        if (slot != nullptr) *slot = Value::Object();
        open.push_back({slot, true});
        break;
      // Peek has already recorded the failure.
      case Token::kError:
        return;
    }
    if (failed_) return;
    // On to the next value, closing the containers that end here.
    while (!open.empty()) {
      if (open.back().object) {
        const Key next = NextKey();
        if (next) {
          // The key is copied because its view dies at the next step, before Add uses it.
          if (root != nullptr) key.assign(next.text.data(), next.text.size());
          break;
        }
      } else if (NextItem()) {
        break;
      }
      if (failed_) return;
      open.pop_back();
    }
    // Returns after a top-level scalar or once the outermost container closes.
    if (open.empty()) return;
  }
}

void Reader::Skip() { Walk(nullptr); }

// On a failure the tree may be partly built; Parse returns the error instead.
Value Reader::ReadValue() {
  Value v;
  Walk(&v);
  return v;
}

namespace {

std::string QuoteChar(char c) {
  if (c == '\'') return "'\\''";
  if (c == '"') return "'\"'";
  // Control and non-ASCII bytes are shown in hex, one byte at a time, e.g. a tab as '\x09'.
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "'\\x%02x'", static_cast<unsigned char>(c));
    return buf;
  }
  return std::string("'") + c + "'";
}

}  // namespace

// For example, "[1 2]" fails at the '2', and the error reads "invalid character '2' at offset 3".
Error SyntaxErrorAt(std::string_view text, size_t at) {
  // A token that ends on a blank (a word cut short by one) is reported at
  // the next byte that is not one.
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at >= text.size()) return Error("unexpected end of JSON input", kSyntaxError);
  return Error("invalid character " + QuoteChar(text[at]) + " at offset " + std::to_string(at),
               kSyntaxError);
}

Status Reader::Finish() {
  // A caller that stops inside a container without a syntax error has misread the text.
  if (!failed_ && depth_ != 0) Fail();
  if (!failed_ && !options_.allow_trailing) {
    SkipBlanks();
    if (pos_ != text_.size()) FailAtToken(pos_);
  }
  if (!failed_) return {};
  if (failed_at_ == kTooDeep) return Error("exceeded max depth", kSyntaxError);
  if (failed_at_ == kMisread) {
    // The text may still hold a syntax error past where this reading went.
    Reader whole(original_, options_);
    whole.Skip();
    if (Status read = whole.Finish(); !read.ok()) return read;
    return Error("the JSON text was not read as it is written", kSyntaxError);
  }
  // The offset counts in text_, which is the replaced text when invalid UTF-8 was replaced.
  return SyntaxErrorAt(text_, failed_at_);
}

Result<Value> Parse(std::string_view text, ParseOptions options) {
  Reader in(text, options);
  Value tree = in.ReadValue();
  // Finish also rejects text after the value unless allow_trailing is set.
  if (Status done = in.Finish(); !done.ok()) return done.error();
  return tree;
}

Token TreeReader::Peek() const {
  // next_ is null before the first NextKey or NextItem of a container and after each read, so Peek
  // there gives kError, though failed() stays false.
  if (next_ == nullptr) return Token::kError;
  switch (next_->kind()) {
    case Value::Kind::Null:
      return Token::kNull;
    case Value::Kind::Bool:
      return Token::kBool;
    case Value::Kind::Number:
      return Token::kNumber;
    case Value::Kind::String:
      return Token::kString;
    case Value::Kind::Array:
      return Token::kArray;
    case Value::Kind::Object:
      return Token::kObject;
  }
  return Token::kError;
}

const Value& TreeReader::Take() {
  // With no pending value, the reads see a static null: ReadBool gives false and ReadString gives
  // an empty view.
  static const Value kNothing;
  const Value* v = next_ != nullptr ? next_ : &kNothing;
  next_ = nullptr;
  return *v;
}

bool TreeReader::Open() {
  const Value& container = Take();
  // This never fails and has no depth limit. A value that is no container has empty member and
  // item lists, so the first NextKey or NextItem ends it.
  open_.push_back({&container});
  return true;
}

Key TreeReader::NextKey() {
  if (open_.empty()) return {};
  Level& level = open_.back();
  const auto& members = level.container->members();
  if (level.next >= members.size()) {
    // Popping at the end mirrors the Reader consuming the closing bracket; the Key carries no
    // offsets.
    open_.pop_back();
    return {};
  }
  const auto& [key, value] = members[level.next++];
  // This points into the tree, so the tree must not change while it is being read.
  next_ = &value;
  return Key{key, true};
}

bool TreeReader::NextItem() {
  if (open_.empty()) return false;
  Level& level = open_.back();
  const auto& items = level.container->items();
  if (level.next >= items.size()) {
    open_.pop_back();
    return false;
  }
  next_ = &items[level.next++];
  return true;
}

}  // namespace corvel::platform::json
