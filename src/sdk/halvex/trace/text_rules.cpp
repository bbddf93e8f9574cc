// The masking rules of a text read as text: prose, header lines, form bodies,
// a body that is not JSON, and the decoded text of each string of one that is.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "platform/json_reader.h"
#include "sdk/halvex/trace/masking.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::sdk::trace {
namespace {

constexpr std::array<std::string_view, 4> kSecretWords = {"password", "token", "apikey",
                                                          "passcode"};
constexpr std::array<std::string_view, 3> kJsonWords = {"true", "false", "null"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` begins with `word` (lower case) in any letter case.
bool StartsFolded(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && std::equal(word.begin(), word.end(), text.begin(),
                                                  [](char w, char c) { return w == Lower(c); });
}

// Whether `text` ends with one of the secret words, in any letter case.
bool EndsWithSecretWord(std::string_view text) {
  return std::any_of(kSecretWords.begin(), kSecretWords.end(), [&](std::string_view word) {
    return text.size() >= word.size() && StartsFolded(text.substr(text.size() - word.size()), word);
  });
}

// A key names a secret when it holds one of the words with no "_" after that
// word in the key: refresh_token, oauth/token and x:apikey do, token_type does
// not. No word holds a "_", so only the part after the key's last "_" is
// searched, each word once: time linear in the key.
bool IsSecretKey(std::string_view key) {
  const size_t underscore = key.rfind('_');
  if (underscore != std::string_view::npos) key.remove_prefix(underscore + 1);
  return std::any_of(kSecretWords.begin(), kSecretWords.end(), [&](std::string_view word) {
    for (size_t i = 0; i + word.size() <= key.size(); ++i) {
      if (StartsFolded(key.substr(i), word)) return true;
    }
    return false;
  });
}

// The backslashes right before `i`.
size_t RunBefore(std::string_view text, size_t i) {
  size_t run = 0;
  while (run < i && text[i - run - 1] == '\\') ++run;
  return run;
}

// The end of the backslashes that begin at `i` (`i` where none does).
size_t BackslashesEnd(std::string_view text, size_t i) {
  while (i < text.size() && text[i] == '\\') ++i;
  return i;
}

// How many times a quote after a run of `run` backslashes is escaped: the
// trailing ones of the run's bits. None after an even run (escaped
// backslashes), once after \, twice after \\\ (\" escaped again), once
// after \\\\\ (an escaped backslash, then \").
int TimesEscaped(size_t run) { return std::countr_one(run); }

// The closing quote of a quoted text whose first byte is at `from` and
// whose opening quote is escaped `times` times: the next quote escaped as
// many times. `end` where the quoted text ends, where the closing quote's
// escape begins, and `after` one past the quote; both at the stop where
// none comes: the end of the text, or the end of the line where `lines`.
struct Closing {
  size_t end, after;
};
Closing ClosingQuote(std::string_view text, size_t from, int times, bool lines) {
  const size_t n = text.size();
  for (size_t j = from; j < n;) {
    if (lines && IsLineEnd(text[j])) return {j, j};
    if (text[j] == '"' && times == 0) return {j, j + 1};
    if (text[j] != '\\') {
      ++j;
      continue;
    }
    const size_t k = BackslashesEnd(text, j);
    if (k < n && text[k] == '"' && TimesEscaped(k - j) == times) {
      // The quote's own escape: its last 2^times - 1 backslashes.
      return {k - ((size_t{1} << times) - 1), k + 1};
    }
    j = k < n && text[k] == '"' ? k + 1 : k;
  }
  return {n, n};
}

// The backslashes of a quote escaped by an odd run of them at `i`
// ("\\\"" gives 3); 0 where none begins there.
size_t EscapedQuoteAt(std::string_view text, size_t i) {
  const size_t k = BackslashesEnd(text, i);
  return k < text.size() && text[k] == '"' && (k - i) % 2 == 1 ? k - i : 0;
}

// Whether `c` ends a bare scalar of JSON (a number, true, false or null).
bool EndsScalar(char c) { return c == ',' || c == '}' || c == ']' || IsSpace(c); }

// End of the JSON value starting at `i`: a string (its opening quote escaped
// or not), an object or array (nested brackets and strings followed), or a
// bare scalar up to the next ",", "}", "]" or white space. A string ends at
// the next quote escaped as many times as its opening one. A value that is
// not closed runs to the end of the text.
size_t ValueEnd(std::string_view text, size_t i) {
  if (const size_t run = EscapedQuoteAt(text, i); run > 0) {
    return ClosingQuote(text, i + run + 1, TimesEscaped(run), false).after;
  }
  if (text[i] == '"') return ClosingQuote(text, i + 1, 0, false).after;
  if (text[i] == '{' || text[i] == '[') {
    int depth = 0;
    for (size_t j = i; j < text.size(); ++j) {
      const char c = text[j];
      if (c == '"') {
        j = ClosingQuote(text, j + 1, TimesEscaped(RunBefore(text, j)), false).after - 1;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return j + 1;
      }
    }
    return text.size();
  }
  size_t j = i;
  while (j < text.size() && !EndsScalar(text[j])) ++j;
  return j;
}

// Whether a JSON value begins at `i`: a string (its quote escaped or not),
// an object, an array, a number, or true, false or null as a whole word. An
// error text's quoted URL followed by ": Failed to connect" is no member.
bool StartsJsonValue(std::string_view text, size_t i) {
  const char c = text[i];
  if (EscapedQuoteAt(text, i) > 0) return true;
  if (c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9')) return true;
  const std::string_view rest = text.substr(i);
  return std::any_of(kJsonWords.begin(), kJsonWords.end(), [&](std::string_view word) {
    return rest.starts_with(word) && (rest.size() == word.size() || EndsScalar(rest[word.size()]));
  });
}

// The end of the name of a header line whose value is masked, beginning at
// `i` (a line's start): the ":" after "Authorization" or after "X-Auth" and
// any bytes but blanks and ":", in any letter case. npos where none begins.
size_t HeaderNameEnd(std::string_view text, size_t i) {
  const std::string_view rest = text.substr(i);
  constexpr std::string_view kAuthorization = "authorization";
  if (StartsFolded(rest, kAuthorization) && rest.substr(kAuthorization.size()).starts_with(':')) {
    return i + kAuthorization.size();
  }
  if (!StartsFolded(rest, "x-auth")) return std::string_view::npos;
  size_t j = i + 6;
  while (j < text.size() && !IsSpace(text[j]) && text[j] != ':') ++j;
  return j < text.size() && text[j] == ':' ? j : std::string_view::npos;
}

// The bytes [first, last) of the form value that begins at `at`, which the
// placeholder takes the place of:
// - in double quotes, escaped or not (\" as a JSON string or a shell escapes
//   it, \\\" as a JSON string in a JSON string does), up to the next quote
//   escaped as many times (ClosingQuote), whose escape stays with it,
//   whatever follows it; in single quotes up to the next one;
// - after an even run of backslashes (escaped backslashes) in double quotes
//   of the text's own, the run and the quoted text through its closing
//   quote, whole;
// - else up to an "&", a blank, a quote or a backslash before one of those;
//   a placeholder at its start is part of it, so that a text masked before
//   is masked alike.
// A backslash and the byte after it are passed over as one, and where
// `lines` no value runs past the end of its line: each byte is looked at
// once.
std::pair<size_t, size_t> FormValue(std::string_view text, size_t at, bool lines) {
  const size_t end = text.size();
  const auto escape = [&](size_t j) {
    return text[j] == '\\' && j + 1 < end && !IsLineEnd(text[j + 1]);
  };
  size_t j = at;
  const size_t run = EscapedQuoteAt(text, at);
  if (run > 0 || text.substr(at).starts_with('"')) {
    return {at + run + 1, ClosingQuote(text, at + run + 1, TimesEscaped(run), lines).end};
  }
  if (const size_t k = BackslashesEnd(text, at); k > at && k < end && text[k] == '"') {
    return {at, ClosingQuote(text, k + 1, 0, lines).after};
  }
  if (text.substr(at).starts_with('\'')) {
    for (j = at + 1; j < end && !(lines && IsLineEnd(text[j])) && text[j] != '\'';
         j += escape(j) ? 2 : 1) {
    }
    return {at + 1, j};
  }
  if (text.substr(at).starts_with(kPrivateDataPlaceholder)) j += kPrivateDataPlaceholder.size();
  while (j < end && text[j] != '&' && !IsSpace(text[j]) && text[j] != '"' && text[j] != '\'') {
    if (text[j] == '\\') {
      if (j + 1 == end || text[j + 1] == '"' || IsSpace(text[j + 1])) break;
      ++j;
    }
    ++j;
  }
  return {at, j};
}

// A key written in a text as it reads: each \uXXXX, after any run of
// backslashes (a key in JSON in a JSON string escapes its own escapes), as
// the character it stands for; every other byte as itself.
std::string KeyText(std::string_view key) {
  std::string text;
  text.reserve(key.size());
  for (size_t i = 0; i < key.size();) {
    const size_t k = BackslashesEnd(key, i);
    if (k > i && k < key.size() && key[k] == 'u') {
      const platform::json::StringUnit unit = platform::json::DecodeUnit(key, k - 1, &text);
      if (unit.valid) {
        i = k - 1 + unit.source;
        continue;
      }
    }
    text.append(key.substr(i, std::max(k, i + 1) - i));
    i = std::max(k, i + 1);
  }
  return text;
}

// Whether the name that ends at `end`, begun at or after `from` (what stands
// before a "="), ends with one of the secret words, read as KeyText reads a
// key: each \uXXXX, after any run of backslashes, as its character. Only its
// last characters are read, back from `end`: a byte is read again only for
// the few "=" that follow it within as many characters.
bool NameEndsWithSecretWord(std::string_view text, size_t from, size_t end) {
  constexpr size_t kLongest = 8;  // "password", "passcode"
  std::string last;               // the name's last bytes, the last first
  for (size_t at = end; at > from && last.size() < kLongest;) {
    if (at - from >= 6 && text[at - 6] == '\\' && text[at - 5] == 'u') {
      std::string decoded;
      const platform::json::StringUnit unit =
          platform::json::DecodeUnit(text.substr(0, at), at - 6, &decoded);
      if (unit.valid && unit.source == 6) {
        last.append(decoded.rbegin(), decoded.rend());
        const size_t u = at - 5;
        at = std::max(u - RunBefore(text, u), from);
        continue;
      }
    }
    last += text[--at];
  }
  std::reverse(last.begin(), last.end());
  return EndsWithSecretWord(last);
}

// One walk over [from, to) of a text, which emits it masked (MaskText).
class Walk {
 public:
  Walk(std::string_view text, Hidden hidden, MaskOut& out, size_t from, size_t to, bool whole,
       bool lines)
      : text_(text.substr(0, to)),
        hidden_(hidden),
        out_(out),
        from_(from),
        whole_(whole),
        lines_(lines) {}

  void Run() {
    const size_t n = text_.size();
    shown_ = from_;
    for (size_t i = from_; i < n;) {
      if (hidden_.at(i)) {
        const size_t end = hidden_.RunEnd(i, n);
        Replace(i, end, kPrivateDataPlaceholder);
        i = end;
        continue;
      }
      const char c = text_[i];
      if (whole_ && (i == 0 || text_[i - 1] == '\n')) {
        if (const size_t name_end = HeaderNameEnd(text_, i); name_end != std::string_view::npos) {
          // The rest of the line, a carriage return included.
          const size_t line_end = std::min(text_.find('\n', name_end), n);
          Show(i, name_end);
          Replace(name_end, line_end, std::string(": ") + std::string(kPrivateDataPlaceholder));
          i = line_end;
          continue;
        }
      }
      if (c == '"' && whole_) {
        if (const size_t end = Member(i); end != 0) {
          i = end;
          continue;
        }
      } else if (c == '=' && NameEndsWithSecretWord(text_, from_, i)) {
        auto [first, last] = FormValue(text_, i + 1, lines_);
        // A registered value that the value runs into goes with it.
        last = hidden_.RunEnd(last, n);
        Show(shown_, first);
        Replace(first, last, kPrivateDataPlaceholder);
        i = std::max(i + 1, last);
        continue;
      }
      ++i;
    }
    Show(shown_, n);
  }

 private:
  // Shows [shown_, to), then replaces [from, to) by `with`.
  void Replace(size_t from, size_t to, std::string_view with) {
    if (shown_ < from) out_.Copy(shown_, from);
    out_.Replace(from, to, with);
    shown_ = to;
  }

  // Shows [from, to), which the walk has not looked at, but for the
  // registered values in it.
  void Show(size_t from, size_t to) {
    if (shown_ < from) out_.Copy(shown_, from);
    shown_ = from;
    for (size_t i = from; i < to && hidden_.any(); ++i) {
      if (hidden_.at(i)) Replace(i, hidden_.RunEnd(i, to), kPrivateDataPlaceholder);
    }
    if (shown_ < to) out_.Copy(shown_, to);
    shown_ = to;
  }

  // The next double quote at or after `at`, or the text's end; each byte is
  // searched once, as the walk asks for the quotes in order.
  size_t NextQuote(size_t at) {
    if (next_quote_ < at || next_quote_ == kUnknown) {
      const void* found =
          at < text_.size() ? std::memchr(text_.data() + at, '"', text_.size() - at) : nullptr;
      next_quote_ = found == nullptr
                        ? text_.size()
                        : static_cast<size_t>(static_cast<const char*>(found) - text_.data());
    }
    return next_quote_;
  }

  // A member "key": value written in the text, at the quote `i`, whose key
  // (its \uXXXX read as their characters) names a secret: the key (its form
  // values and registered values masked) and then ":" and the placeholder in
  // quotes, escaped as the key's opening quote is, whatever the value's kind
  // and the blanks around the ":". The quotes around the key and the value
  // may be escaped (\"key\": \"value\", as JSON written in a JSON string
  // stands in prose). Gives the end of the value, 0 where no such member
  // begins at `i`.
  size_t Member(size_t i) {
    const size_t n = text_.size();
    const size_t close = NextQuote(i + 1);
    if (close == n) return 0;
    size_t j = close + 1;
    while (j < n && IsSpace(text_[j])) ++j;
    if (j >= n || text_[j] != ':') return 0;
    ++j;
    while (j < n && IsSpace(text_[j])) ++j;
    if (j >= n || !StartsJsonValue(text_, j)) return 0;
    // Judged only here: most quoted texts are no member's name.
    if (!IsSecretMember(KeyText(text_.substr(i + 1, close - i - 1)))) return 0;
    const size_t end = ValueEnd(text_, j);
    Show(shown_, i + 1);
    Walk(text_, hidden_, out_, i + 1, close, false, lines_).Run();
    shown_ = close;
    Show(close, close + 1);
    const std::string quote = std::string(RunBefore(text_, i), '\\') + '"';
    Replace(close + 1, end, ":" + quote + std::string(kPrivateDataPlaceholder) + quote);
    return end;
  }

  static constexpr size_t kUnknown = static_cast<size_t>(-1);
  std::string_view text_;
  Hidden hidden_;
  MaskOut& out_;
  size_t from_;
  bool whole_;  // header lines and members too: not within a member's key
  bool lines_;  // a quoted value ends at its line's end
  size_t shown_ = 0;
  size_t next_quote_ = kUnknown;
};

}  // namespace

bool IsSecretMember(std::string_view key) {
  if (IsSecretKey(key)) return true;
  for (size_t eq = key.find('='); eq != std::string_view::npos; eq = key.find('=', eq + 1)) {
    if (EndsWithSecretWord(key.substr(0, eq))) return true;
  }
  return false;
}

void MaskText(std::string_view text, Hidden hidden, MaskOut& out) {
  Walk(text, hidden, out, 0, text.size(), true, true).Run();
}

void MaskString(std::string_view text, Hidden hidden, MaskOut& out) {
  Walk(text, hidden, out, 0, text.size(), true, false).Run();
}

}  // namespace corvel::sdk::trace
