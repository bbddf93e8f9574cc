// The masking of a JSON text string by string: each string (key or value) is
// decoded, masked as a text, and written back escaped in place, so that the
// masked text keeps every byte but those of the masked parts and stays JSON.
// The text is read by the project's JSON reader, as it is given.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/json_reader.h"
#include "sdk/halvex/trace/masking.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::sdk::trace {
namespace {

namespace json = platform::json;

// Read so that every offset and decoded string is of the text as given: a
// byte of no valid UTF-8 stays itself, in the output as in the decoded
// text that the registered values are searched in.
constexpr json::ParseOptions kAsGiven{.keep_invalid_utf8 = true};

// Walks a JSON text with the reader, passing each part to `on` in order:
// Raw for brackets, separators, blanks and the words true, false and null;
// String for a string, key or value, its quotes included; Number; and
// Secret for what follows the key of a member whose value is masked
// whatever it holds (IsSecretMember): the blanks, the ":" and the value.
// Containers are followed with a list of their kinds, not by calls, however
// deep the text. Gives whether the text is one JSON value read whole; where
// it is not, the walk stops where the reader did, and what it passed on is
// to be thrown away.
//
// Where `gathered` is given, the decoded text of each string and number
// passed on is appended to it, each ended by a NUL, so that the registered
// values are searched for once over all, and each string is read from
// there later; a string is decoded straight there, a long one held once.
// Else the value strings are checked, not decoded.
template <class On>
bool WalkJson(std::string_view text, On& on, std::string* gathered = nullptr) {
  json::Reader in(text, kAsGiven);
  std::vector<bool> objects;  // the open containers, innermost last: true for an object
  size_t plain = 0;           // the start of the part not yet passed on
  // Passes on the raw part before `from`; the caller passes on the part
  // from there to `to`.
  const auto next_part = [&](size_t from, size_t to) {
    if (plain < from) on.Raw(plain, from);
    plain = to;
  };
  const auto gather = [&](std::string_view decoded) {
    if (gathered == nullptr) return;
    gathered->append(decoded);
    gathered->push_back('\0');
  };
  do {
    const json::Token token = in.Peek();
    const size_t from = in.Offset();
    switch (token) {
      case json::Token::kString:
        if (gathered == nullptr) {
          in.Skip();
        } else {
          in.AppendString(*gathered);
          gathered->push_back('\0');
        }
        if (in.failed()) return false;
        next_part(from, in.Offset());
        on.String(from, in.Offset());
        break;
      case json::Token::kNumber:
        gather(in.ReadNumber());
        if (in.failed()) return false;
        next_part(from, in.Offset());
        on.Number(from, in.Offset());
        break;
      case json::Token::kNull:
        in.ReadNull();
        break;
      case json::Token::kBool:
        in.ReadBool();
        break;
      case json::Token::kArray:
        if (!in.BeginArray()) return false;
        objects.push_back(false);
        break;
      case json::Token::kObject:
        if (!in.BeginObject()) return false;
        objects.push_back(true);
        break;
      case json::Token::kError:
        return false;
    }
    // On to the next value, past the members masked whole and the
    // containers that end here.
    while (!objects.empty() && !in.failed()) {
      if (!objects.back()) {
        if (in.NextItem()) break;
      } else if (const json::Key key = in.NextKey()) {
        gather(key.text);
        next_part(key.begin, key.end);
        on.String(key.begin, key.end);
        if (!IsSecretMember(key.text)) break;
        in.Skip();
        if (in.failed()) return false;
        next_part(key.end, in.Offset());
        on.Secret(key.end, in.Offset());
        continue;
      }
      objects.pop_back();
    }
  } while (!objects.empty() && !in.failed());
  if (!in.Finish().ok()) return false;
  next_part(text.size(), text.size());
  return true;
}

// The first walk, which only gathers.
struct Gather {
  void Raw(size_t, size_t) {}
  void String(size_t, size_t) {}
  void Number(size_t, size_t) {}
  void Secret(size_t, size_t) {}
};

// The size of the decoded text of a string's source, unit by unit.
size_t DecodedSize(std::string_view source) {
  size_t size = 0;
  for (size_t at = 0; at < source.size();) {
    const size_t escape = std::min(source.find('\\', at), source.size());
    size += escape - at;  // bytes but a backslash: each a unit of itself
    if (escape == source.size()) break;
    const json::StringUnit unit = json::DecodeUnit(source, escape);
    size += unit.decoded;
    at = escape + unit.source;
  }
  return size;
}

// The decoded text of a string, masked, written back into its source, which
// stands at `offset` in the text of `out`: the units of each part shown are
// copied as they stand, and each part replaced is left out whole with the
// units it touches, its replacement escaped.
class StringOut : public MaskOut {
 public:
  StringOut(std::string_view source, MaskOut& out, size_t offset)
      : source_(source),
        out_(out),
        offset_(offset),
        escape_(std::min(source.find('\\'), source.size())) {}

  void Copy(size_t, size_t to) override {
    const size_t start = source_at_;
    Advance(to, false);
    out_.Copy(offset_ + start, offset_ + source_at_);
  }

  void Replace(size_t, size_t to, std::string_view with) override {
    const size_t start = source_at_;
    Advance(to, true);
    const auto plain = [](char c) {
      return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    };
    if (std::all_of(with.begin(), with.end(), plain)) {
      out_.Replace(offset_ + start, offset_ + source_at_, with);
      return;
    }
    std::string escaped;
    for (const char c : with) {
      const auto byte = static_cast<unsigned char>(c);
      if (plain(c)) {
        escaped += c;
      } else if (c == '"' || c == '\\') {
        escaped += {'\\', c};
      } else {
        static constexpr char kHex[] = "0123456789abcdef";
        escaped += {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
      }
    }
    out_.Replace(offset_ + start, offset_ + source_at_, escaped);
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
      if (escape_ > source_at_) {  // bytes but a backslash: each a unit of itself
        const size_t step = std::min(escape_ - source_at_, to - decoded_at_);
        source_at_ += step;
        decoded_at_ += step;
        continue;
      }
      // A string the reader has read holds no escape that is not valid.
      const json::StringUnit unit = json::DecodeUnit(source_, source_at_);
      if (!past && decoded_at_ + unit.decoded > to) return;
      source_at_ += unit.source;
      decoded_at_ += unit.decoded;
    }
  }

  std::string_view source_;
  MaskOut& out_;
  size_t offset_;
  size_t source_at_ = 0, decoded_at_ = 0;
  size_t escape_;  // the first backslash at or after source_at_, once it is passed found again
};

// Whether the project's reader reads `text` whole as one JSON value. Read
// as given, the text is not copied; one that does not begin as a value is
// given up at its first byte.
bool IsJson(std::string_view text) {
  json::Reader reader(text, kAsGiven);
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

// How far JSON in strings is read as JSON. Each string of JSON found in a
// string that holds an escape is decoded (a copy) and masked as a string of
// a JSON text is, JSON in it too, down to the strings of the kDeepest-th
// level (the body's own strings are the first), where the copies held at
// once, those of the strings it lies in and its own, fit in `room`: the
// body's size, or 1 MiB for a smaller body, so that a string of the body
// holding JSON whose one string holds nearly all of it is decoded too. A
// copy's room is given back as its string ends, so that each string is
// decoded whatever its siblings held. With the decoded text of the body's
// own strings (at most its size) and the bits of the registered values
// found in each text (an eighth of it), the masking so holds about twice
// the body (2.25 times at most, where values are found at every level);
// and as each level reads its text a few times, time stays linear in the
// body. A placeholder's quotes written back k levels deep take 2^k - 1
// backslashes each, as the text's own quotes there do where each level
// escapes a backslash as \\; 8 levels keep them within a few times a
// member's own size however the text escapes its backslashes, and the
// stack a few calls a level. A string beyond either bound is masked as a
// text as it stands in the JSON that holds it, where the members and quoted
// values of JSON at any depth below are still found, their quotes escaped
// by odd runs of backslashes. Real texts are a few levels deep.
struct Nesting {
  size_t room;
  int depth = 0;  // the JSON texts in strings being walked, one in another
};
constexpr int kDeepest = 8;
constexpr size_t kLeastRoom = size_t{1} << 20;

void MaskDecoded(std::string_view text, Hidden hidden, MaskOut& out, Nesting& nesting);

// The walk of JSON written in the decoded text of a string ("{\"token\":
// \"...\"}"): its members as in a JSON text, and each of its strings masked
// as a string of a JSON text is (MaskDecoded, within `nesting`), or else as
// it stands.
struct NestedEmit {
  std::string_view text;
  Hidden hidden;
  MaskOut& out;
  Nesting& nesting;

  void Raw(size_t from, size_t to) { out.Copy(from, to); }
  void String(size_t from, size_t to) {
    const std::string_view source = text.substr(from + 1, to - from - 2);
    out.Copy(from, from + 1);
    if (source.find('\\') != std::string_view::npos && nesting.depth < kDeepest &&
        source.size() <= nesting.room) {
      nesting.room -= source.size();
      std::string decoded;
      decoded.reserve(source.size());  // at most that, so never held twice as it grows
      json::Reader(text.substr(from, to - from), kAsGiven).AppendString(decoded);
      const std::vector<bool> registered = FindRegistered(decoded);
      StringOut masked(source, out, from + 1);
      MaskDecoded(decoded, Hidden{&registered, 0}, masked, nesting);
      nesting.room += source.size();
    } else {  // as it stands, which is what it reads where it holds no escape
      ShiftedOut masked(out, from + 1);
      MaskString(source, Hidden{hidden.bits, hidden.base + from + 1}, masked);
    }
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
// else as a string's text. JSON without a string has nothing the rules of a
// text would mask otherwise, so only a text that holds a quote is read.
void MaskDecoded(std::string_view text, Hidden hidden, MaskOut& out, Nesting& nesting) {
  if (text.find('"') != std::string_view::npos && IsJson(text)) {
    ++nesting.depth;
    NestedEmit nested{text, hidden, out, nesting};
    WalkJson(text, nested);
    --nesting.depth;
  } else {
    MaskString(text, hidden, out);
  }
}

// The second walk: the text written masked.
struct Emit {
  std::string_view text;
  Pieces& out;
  std::string_view decoded;         // what the first walk gathered
  const std::vector<bool>* hidden;  // the registered values in `decoded`; null where none is
  Nesting& nesting;
  size_t at = 0;  // where the next string's or number's decoded text begins in `decoded`

  void Raw(size_t from, size_t to) { out.Append(text.substr(from, to - from)); }

  void String(size_t from, size_t to) {
    const std::string_view source = text.substr(from + 1, to - from - 2);
    const std::string_view value = decoded.substr(at, DecodedSize(source));
    PlainOut body(text, out);
    body.Copy(from, from + 1);
    StringOut masked(source, body, from + 1);
    MaskDecoded(value, Hidden{hidden, at}, masked, nesting);
    body.Copy(to - 1, to);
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
  // Nothing is made for a text that does not begin as a value.
  if (json::Reader(body, kAsGiven).Peek() == json::Token::kError) return false;
  // The first walk reads the body whole, and so tells whether it is JSON.
  // What it gathers is no larger than the text: a string's decoded text and
  // NUL are smaller than its quoted source, and a number has a byte after it
  // or ends it.
  std::string decoded;
  decoded.reserve(body.size() + 1);
  Gather gather;
  if (!WalkJson(body, gather, &decoded)) return false;
  const std::vector<bool> hidden = FindRegistered(decoded);
  Nesting nesting{std::max(body.size(), kLeastRoom)};
  Emit emit{body, out, decoded, hidden.empty() ? nullptr : &hidden, nesting};
  WalkJson(body, emit);
  return true;
}

}  // namespace corvel::sdk::trace
