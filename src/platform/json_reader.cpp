// The pull reader of JSON text.
#include "platform/json_reader.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/byte_scan.h"
#include "platform/utf8.h"

namespace corvel::platform::json {
namespace {

constexpr int kMaxDepth = 10000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Reader::Reader(std::string_view text, ParseOptions options)
    : original_(text), text_(text), options_(options) {
  if (!utf8::Valid(text)) {
    sanitized_ = utf8::Sanitize(text);
    text_ = sanitized_;
  }
  if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

void Reader::Fail() { failed_ = true; }

void Reader::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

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
  Fail();
  return Token::kError;
}

bool Reader::Literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) {
    Fail();
    return false;
  }
  pos_ += word.size();
  return true;
}

bool Reader::ReadBool() {
  if (Peek() != Token::kBool) {
    Fail();
    return false;
  }
  return text_[pos_] == 't' ? Literal("true") : (Literal("false"), false);
}

void Reader::ReadNull() {
  if (Peek() != Token::kNull) {
    Fail();
    return;
  }
  Literal("null");
}

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, read as far as it goes.
size_t Reader::ScanNumber() {
  const size_t n = text_.size();
  size_t p = pos_;
  auto digits = [&] {
    const size_t from = p;
    while (p < n && IsDigit(text_[p])) ++p;
    return p > from;
  };
  if (p < n && text_[p] == '-') ++p;
  if (p < n && text_[p] == '0') {
    ++p;
  } else if (!digits()) {
    return 0;
  }
  if (p < n && text_[p] == '.') {
    ++p;
    if (!digits()) return 0;
  }
  if (p < n && (text_[p] == 'e' || text_[p] == 'E')) {
    ++p;
    if (p < n && (text_[p] == '+' || text_[p] == '-')) ++p;
    if (!digits()) return 0;
  }
  return p;
}

std::string_view Reader::ReadNumber() {
  if (Peek() != Token::kNumber) {
    Fail();
    return {};
  }
  const size_t end = ScanNumber();
  if (end == 0) {
    Fail();
    return {};
  }
  std::string_view number = text_.substr(pos_, end - pos_);
  // A number beyond the range of a double is refused, as Parse refuses it;
  // only an exponent or some 309 digits can take one there.
  if (number.size() >= 309 || number.find_first_of("eE") != std::string_view::npos) {
    const std::string digits(number);
    if (!std::isfinite(std::strtod(digits.c_str(), nullptr))) {
      Fail();
      return {};
    }
  }
  pos_ = end;
  return number;
}

// At the opening quote: the decoded text, a view of the source when it holds
// no escape, else of `scratch`.
std::string_view Reader::ScanString(std::string& scratch) {
  const size_t n = text_.size();
  const size_t start = ++pos_;
  pos_ = FindStop<false, '"', '\\'>(text_, pos_);
  if (pos_ < n && text_[pos_] == '"') return text_.substr(start, pos_++ - start);
  scratch.assign(text_.data() + start, pos_ - start);
  while (pos_ < n) {
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return scratch;
    }
    if (c != '\\') {
      if (static_cast<unsigned char>(c) < 0x20) break;
      const size_t run = pos_;
      pos_ = FindStop<false, '"', '\\'>(text_, pos_);
      scratch.append(text_.data() + run, pos_ - run);
      continue;
    }
    if (++pos_ >= n) break;
    const char escape = text_[pos_++];
    static constexpr std::string_view kEscapes = "\"\\/bfnrt";
    static constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
    if (const size_t k = kEscapes.find(escape); k != std::string_view::npos) {
      scratch += kMeanings[k];
      continue;
    }
    if (escape != 'u') break;
    auto hex4 = [&](char32_t& out) {
      if (n - pos_ < 4) return false;
      out = 0;
      for (int i = 0; i < 4; ++i) {
        const int h = HexValue(text_[pos_ + i]);
        if (h < 0) return false;
        out = out * 16 + static_cast<char32_t>(h);
      }
      pos_ += 4;
      return true;
    };
    char32_t code = 0;
    if (!hex4(code)) break;
    if (code >= 0xD800 && code <= 0xDBFF) {
      // A high surrogate followed by the escape of a low one is one
      // character; half a pair alone reads as U+FFFD.
      const size_t after = pos_;
      char32_t low = 0;
      if (n - pos_ >= 2 && text_[pos_] == '\\' && text_[pos_ + 1] == 'u') {
        pos_ += 2;
        if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else {
          pos_ = after;
          code = utf8::kReplacement;
        }
      } else {
        code = utf8::kReplacement;
      }
    }
    utf8::AppendRune(scratch, code);  // a low surrogate alone: U+FFFD
  }
  Fail();
  return {};
}

std::string_view Reader::ReadString() {
  if (Peek() != Token::kString) {
    Fail();
    return {};
  }
  return ScanString(scratch_);
}

void Reader::ReadString(std::string& out) {
  std::string_view s = ReadString();
  out.assign(s.data(), s.size());
}

bool Reader::Open() {
  if (depth_ >= kMaxDepth) {
    Fail();
    return false;
  }
  ++depth_;
  ++pos_;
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
    Fail();
    return false;
  }
  const char c = text_[pos_];
  if (c == ']') {
    ++pos_;
    --depth_;
    first_ = false;
    return false;
  }
  if (first_) {
    first_ = false;
    return true;
  }
  if (c != ',') {
    Fail();
    return false;
  }
  ++pos_;
  return true;
}

Reader::Key Reader::NextKey() {
  if (failed_) return {};
  SkipBlanks();
  if (pos_ >= text_.size()) {
    Fail();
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
      Fail();
      return {};
    }
    ++pos_;
    SkipBlanks();
  }
  first_ = false;
  if (pos_ >= text_.size() || text_[pos_] != '"') {
    Fail();
    return {};
  }
  std::string_view key = ScanString(key_scratch_);
  if (failed_) return {};
  SkipBlanks();
  if (pos_ >= text_.size() || text_[pos_] != ':') {
    Fail();
    return {};
  }
  ++pos_;
  return Key{key, true};
}

void Reader::Walk(Value* root) {
  struct Level {
    Value* container;  // null when nothing is built
    bool object;
  };
  std::vector<Level> open;
  std::string key;
  while (true) {
    Value* slot = nullptr;
    if (root != nullptr) {
      if (open.empty()) {
        slot = root;
      } else if (open.back().object) {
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
      case Token::kString: {
        const std::string_view s = ReadString();
        if (slot != nullptr) *slot = Value::String(std::string(s));
        break;
      }
      case Token::kArray:
        if (!BeginArray()) return;
        if (slot != nullptr) *slot = Value::Array();
        open.push_back({slot, false});
        break;
      case Token::kObject:
        if (!BeginObject()) return;
        if (slot != nullptr) *slot = Value::Object();
        open.push_back({slot, true});
        break;
      case Token::kError:
        return;
    }
    if (failed_) return;
    // On to the next value, closing the containers that end here.
    while (!open.empty()) {
      if (open.back().object) {
        const Key next = NextKey();
        if (next) {
          if (root != nullptr) key.assign(next.text.data(), next.text.size());
          break;
        }
      } else if (NextItem()) {
        break;
      }
      if (failed_) return;
      open.pop_back();
    }
    if (open.empty()) return;
  }
}

void Reader::Skip() { Walk(nullptr); }

Value Reader::ReadValue() {
  Value v;
  Walk(&v);
  return v;
}

Status Reader::Finish() {
  if (!failed_ && depth_ != 0) Fail();
  if (!failed_ && !options_.allow_trailing) {
    SkipBlanks();
    if (pos_ != text_.size()) Fail();
  }
  if (!failed_) return {};
  auto parsed = Parse(original_, options_);
  if (!parsed.ok()) return parsed.error();
  return Error("the JSON text was not read as it is written", kSyntaxError);
}

Result<Value> ReadTree(std::string_view text, ParseOptions options) {
  Reader in(text, options);
  Value tree = in.ReadValue();
  if (Status done = in.Finish(); !done.ok()) return done.error();
  return tree;
}

Token TreeReader::Peek() const {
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
  static const Value kNothing;
  const Value* v = next_ != nullptr ? next_ : &kNothing;
  next_ = nullptr;
  return *v;
}

bool TreeReader::Open() {
  const Value& container = Take();
  open_.push_back({&container});
  return true;
}

Key TreeReader::NextKey() {
  if (open_.empty()) return {};
  Level& level = open_.back();
  const auto& members = level.container->members();
  if (level.next >= members.size()) {
    open_.pop_back();
    return {};
  }
  const auto& [key, value] = members[level.next++];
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
