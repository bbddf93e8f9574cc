// The parts of Sanitize (trace.h): the rules of a text read as text, the
// walk of a JSON text string by string, and the output they share, which is
// written in pieces so that a dump is never held whole once masked.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::sdk::trace {

// The bytes of a text that lie in a registered value (HideForms): bit
// `base + i` for byte i of the text; no bits where none was found.
struct Hidden {
  const std::vector<bool>* bits = nullptr;
  size_t base = 0;

  bool any() const { return bits != nullptr && !bits->empty(); }
  bool at(size_t i) const { return any() && (*bits)[base + i]; }
  // The end of the run of hidden bytes that begins at `i`, at most `end`.
  size_t RunEnd(size_t i, size_t end) const {
    while (i < end && at(i)) ++i;
    return i;
  }
};

// The registered values found in `text`, as Hidden bits (none where no
// value is registered or found).
std::vector<bool> FindRegistered(std::string_view text);

// Where a masked text goes. The walk over a text calls these in order, and
// their ranges follow one another from the text's start to its end: each
// part is shown as it stands, or replaced by `with` (an empty range: `with`
// put there).
class MaskOut {
 public:
  virtual ~MaskOut() = default;
  virtual void Copy(size_t from, size_t to) = 0;
  virtual void Replace(size_t from, size_t to, std::string_view with) = 0;
};

// Text written in pieces of at most 64 KiB and at least 6 bytes less, each
// cut where the bytes on either side are escaped apart as together
// (terminal::VisibleDump): never between a carriage return and a line feed,
// within an escape sequence or within a UTF-8 sequence. A text of less than
// a piece is written in one call, at Finish.
class Pieces {
 public:
  using Write = std::function<void(std::string_view)>;
  explicit Pieces(const Write& write) : write_(write) {}
  void Append(std::string_view text);
  // Writes what is left.
  void Finish();

 private:
  static size_t Cut(std::string_view text, size_t limit);
  const Write& write_;
  std::string buffer_;
};

// A MaskOut that appends to `out` the parts of `text` shown, and each `with`.
class PlainOut : public MaskOut {
 public:
  PlainOut(std::string_view text, Pieces& out) : text_(text), out_(out) {}
  void Copy(size_t from, size_t to) override { out_.Append(text_.substr(from, to - from)); }
  void Replace(size_t, size_t, std::string_view with) override { out_.Append(with); }

 private:
  std::string_view text_;
  Pieces& out_;
};

// Masks `text` by the rules of a text (trace.h, Sanitize), `hidden` its
// registered values: header lines, form values, the members of JSON written
// in the text whose key names a secret, and the registered values. One walk,
// time linear in the text.
void MaskText(std::string_view text, Hidden hidden, MaskOut& out);

// MaskText of the decoded text of a JSON string: a quoted value there runs
// to its closing quote or to the string's end, whatever lines it spans.
void MaskString(std::string_view text, Hidden hidden, MaskOut& out);

// Whether the value of a JSON member with this key (decoded) is masked
// whatever it holds: the key holds a secret word with no "_" after it in the
// key, or a form value of one ("password=...").
bool IsSecretMember(std::string_view key);

// Where `body` is JSON as the project's reader reads it whole: appends it
// masked string by string to `out` and gives true. Else gives false and
// appends nothing.
bool MaskJson(std::string_view body, Pieces& out);

}  // namespace corvel::sdk::trace
