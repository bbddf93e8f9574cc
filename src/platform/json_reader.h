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

// Reads one JSON text by the rules of Parse: the same texts are accepted
// (UTF-8 with every invalid byte read as U+FFFD, escapes decoded, an escape
// of half a surrogate pair alone read as U+FFFD, at most
// 10,000 nested lists and objects, a leading byte-order mark passed over)
// and numbers keep their source text. A syntax error stops the reader for
// good: every later step reads nothing, and Finish gives the error Parse
// gives for the text.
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
  explicit operator bool() const { return present; }
};

class Reader {
 public:
  using Token = json::Token;
  using Key = json::Key;

  explicit Reader(std::string_view text, ParseOptions options = {});

  // The kind of the next value (blanks passed over); kError after a syntax
  // error or where no value can start.
  Token Peek();
  bool failed() const { return failed_; }

  // Each reads the next value, which must be of its kind (else the reader fails).
  bool ReadBool();
  void ReadNull();
  // The number's text as written.
  std::string_view ReadNumber();
  // The decoded text, valid until the reader's next step.
  std::string_view ReadString();
  void ReadString(std::string& out);

  // An object: BeginObject takes the "{", then each NextKey the next
  // member's key (valid until the reader's next step) until it gives
  // nothing at the closing "}", and the caller reads or skips each value.
  bool BeginObject();
  Key NextKey();
  // A list: BeginArray takes the "[", NextItem is true while an item follows.
  bool BeginArray();
  bool NextItem();

  // Passes over the next value, whatever it holds.
  void Skip();
  // The next value as a tree.
  Value ReadValue();

  // Ends the text: with ParseOptions::allow_trailing whatever follows the
  // first value is ignored, else only blanks may follow. The error of a
  // text that is not JSON, as Parse words it.
  Status Finish();

 private:
  void Fail();
  void SkipBlanks();
  bool Open();
  // Reads the next value whole, into `root` unless it is null.
  void Walk(Value* root);
  bool Literal(std::string_view word);
  std::string_view ScanString(std::string& scratch);
  size_t ScanNumber();

  std::string_view original_;  // as given: the source of Finish's error
  std::string sanitized_;      // the text with invalid UTF-8 replaced, when it had any
  std::string_view text_;
  size_t pos_ = 0;
  ParseOptions options_;
  int depth_ = 0;
  bool failed_ = false;
  // Each container's state: true while its first item or member is still to come.
  bool first_ = false;
  std::string scratch_;      // a string value with escapes, decoded
  std::string key_scratch_;  // a key with escapes, decoded
};

// The text as the value tree Parse gives, with the same errors, read by the
// pull reader: several times faster than Parse for a small document.
Result<Value> ReadTree(std::string_view text, ParseOptions options = {});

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
