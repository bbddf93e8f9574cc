// A pull reader of JSON text: values are read one by one, straight into
// whatever the caller fills, without a value tree in between.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/result.h"

namespace corvel::platform::json {

// Reads one JSON text: UTF-8 with every invalid byte read as U+FFFD (or as
// itself, with ParseOptions::keep_invalid_utf8), escapes decoded, an escape
// of half a surrogate pair alone read as U+FFFD, at most 10,000 nested lists
// and objects, a leading byte-order mark passed over. Numbers keep their
// source text, whatever their size: a number beyond the range of a double
// is JSON too, and only the one who converts it can say that it does not
// fit. A syntax error stops the reader for good: every later step reads
// nothing, and Finish gives the error.
//
//   Reader in(text);
//   if (in.BeginObject()) {
//     while (auto key = in.NextKey()) { ... read or Skip the value ... }
//   }
//   Status done = in.Finish();
//
// A copy reads on from the same place, apart from the original, which must
// outlive it.
// The kind of the value a reader stands before; kError where none can be read.
enum class Token { kNull, kBool, kNumber, kString, kArray, kObject, kError };

// A member's key as NextKey gives it; absent at the end of the object.
struct Key {
  std::string_view text;
  bool present = false;
  // Where a Reader's key stands, as Offset counts: its opening quote and one
  // past its closing quote (0 and 0 from a TreeReader).
  size_t begin = 0;
  size_t end = 0;
  explicit operator bool() const { return present; }
};

// One unit of a string's source, the text between its quotes: a byte that
// stands for itself, or an escape. The two escapes of a surrogate pair are
// one unit, and an escape of half a pair alone stands for U+FFFD.
struct StringUnit {
  size_t source = 0;   // its bytes in the source; where it is not `valid`,
                       // those before the byte that ends the escape early
  size_t decoded = 0;  // the bytes of the decoded text (UTF-8) it stands for
  bool valid = true;   // false: a backslash that begins no escape of JSON
};

// The unit at `at` of `text` (at < text.size()), a string's source from
// there to its closing quote or beyond: its decoded text is appended to
// `out` where `out` is not null. The one decoder of string text: the Reader
// decodes each escape of its strings with it.
StringUnit DecodeUnit(std::string_view text, size_t at, std::string* out = nullptr);

class Reader {
 public:
  using Token = json::Token;
  using Key = json::Key;

  explicit Reader(std::string_view text, ParseOptions options = {});

  // The kind of the next value (blanks passed over); kError after a syntax
  // error or where no value can start.
  Token Peek();
  bool failed() const { return failed_; }
  // Where the reader stands, in bytes from the start of the text (a
  // byte-order mark counted): after Peek, at the first byte of the value it
  // looked at; after a value is read or passed over, one past its last
  // byte. Offsets are of the text as given where it is valid UTF-8 or read
  // with ParseOptions::keep_invalid_utf8, else of the text with invalid
  // UTF-8 replaced.
  size_t Offset() const { return pos_; }

  // Each reads the next value, which must be of its kind (else the reader fails).
  bool ReadBool();
  void ReadNull();
  // The number's text as written.
  std::string_view ReadNumber();
  // The decoded text, valid until the reader's next step.
  std::string_view ReadString();
  void ReadString(std::string& out);
  // Appends the decoded text to `out` (nothing where the reader fails),
  // keeping no copy of its own: a long string with escapes is held once.
  void AppendString(std::string& out);

  // An object: BeginObject takes the "{", then each NextKey the next
  // member's key (valid until the reader's next step) until it gives
  // nothing at the closing "}", and the caller reads or skips each value.
  bool BeginObject();
  Key NextKey();
  // A list: BeginArray takes the "[", NextItem is true while an item follows.
  bool BeginArray();
  bool NextItem();

  // Passes over the next value, whatever it holds (its strings checked,
  // not decoded).
  void Skip();
  // The next value as a tree.
  Value ReadValue();

  // Ends the text: with ParseOptions::allow_trailing whatever follows the
  // first value is ignored, else only blanks may follow. The error of a
  // text that is not JSON: "unexpected end of JSON input", "invalid
  // character 'x' at offset 12" (the offset as Offset counts it, at the
  // last byte of the first token that does not belong where it stands, or
  // the byte that ends a token early) or "exceeded max depth". A text read
  // in part or against its kinds without a syntax error gives "the JSON
  // text was not read as it is written".
  Status Finish();

 private:
  // Stops the reader: at the byte `at` (the text's size for its end), or
  // with `kMisread` for a step that does not fit the value before it, or
  // `kTooDeep`.
  void Fail(size_t at);
  void Fail() { Fail(kMisread); }
  // Stops the reader at the token that starts at `at`.
  void FailAtToken(size_t at) { Fail(TokenEnd(at)); }
  // Where a token that starts at `at` ends: its last byte, or the byte that
  // ends it early.
  size_t TokenEnd(size_t at) const;
  void SkipBlanks();
  bool Open();
  // Reads the next value whole, into `root` unless it is null.
  void Walk(Value* root);
  bool Literal(std::string_view word);
  std::string_view ScanString(std::string* scratch);
  // From `p` at an opening quote: true with `p` past the closing one and
  // `out` the decoded text (a view of the text when it holds no escape, else
  // of `scratch`); false with `p` at the byte that ends the string early.
  // With `append` the decoded text is appended to `scratch` whatever it
  // holds, and `out` views it there. With no `scratch` the string is only
  // checked, and `out` is not set where it holds an escape.
  bool ScanStringAt(size_t& p, std::string* scratch, std::string_view& out,
                    bool append = false) const;
  // From `p` at a number's first byte: true with `p` past its last byte;
  // false with `p` at the byte that ends it early.
  bool ScanNumberAt(size_t& p) const;

  static constexpr size_t kMisread = static_cast<size_t>(-1);
  static constexpr size_t kTooDeep = static_cast<size_t>(-2);

  std::string_view original_;  // as given: read again by Finish after a misread
  std::string sanitized_;      // the text with invalid UTF-8 replaced, where it is read so
  std::string_view text_;
  size_t pos_ = 0;
  ParseOptions options_;
  int depth_ = 0;
  bool failed_ = false;
  size_t failed_at_ = 0;  // where the reader stopped, when it has
  // Each container's state: true while its first item or member is still to come.
  bool first_ = false;
  std::string scratch_;      // a string value with escapes, decoded
  std::string key_scratch_;  // a key with escapes, decoded
};

// The syntax error of a text that is not JSON, as Reader::Finish words it:
// at the byte `at` of `text`, or at its end when `at` is its size.
Error SyntaxErrorAt(std::string_view text, size_t at);

// The same steps over a value tree, so that one set of reading rules serves
// JSON text and values alike. The tree must outlive the reader; Finish has
// nothing to report.
class TreeReader {
 public:
  using Token = json::Token;
  using Key = json::Key;

  explicit TreeReader(const Value& root) : next_(&root) {}

  Token Peek() const;
  bool failed() const { return false; }
  bool ReadBool() { return Take().as_bool(); }
  void ReadNull() { Take(); }
  std::string_view ReadNumber() { return Take().number_text(); }
  std::string_view ReadString() { return Take().as_string(); }
  void ReadString(std::string& out) { out = Take().as_string(); }
  bool BeginObject() { return Open(); }
  Key NextKey();
  bool BeginArray() { return Open(); }
  bool NextItem();
  void Skip() { Take(); }
  Value ReadValue() { return Take(); }
  Status Finish() { return {}; }

 private:
  struct Level {
    const Value* container;
    size_t next = 0;
  };
  const Value& Take();
  bool Open();

  const Value* next_;  // the value the next step reads; null between items
  std::vector<Level> open_;
};

}  // namespace corvel::platform::json
