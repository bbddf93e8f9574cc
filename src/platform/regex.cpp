// RE2-backed regular expressions.
#include "platform/regex.h"

#include <re2/re2.h>

#include <algorithm>
#include <map>

#include "platform/utf8.h"

namespace corvel::platform {

namespace {

// Bytes that may follow "$" in a bare group name: ASCII letters, digits and "_" only, so any other
// byte, including each byte of a multi-byte UTF-8 character, ends the name.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Byte length of the UTF-8 character at pos, as utf8::DecodeRune reports it; after an empty match,
// ReplaceAllFunc steps by this length so the next search starts at a character boundary.
size_t RuneLength(std::string_view text, size_t pos) {
  char32_t r;
  return utf8::DecodeRune(text, pos, r);
}

}  // namespace

// A pattern that fails to compile still gives an object: ok() is false, error() holds RE2's
// message, and every matching method returns its no-match result.
Regex::Regex(std::string_view pattern) : pattern_(pattern) {
  RE2::Options options;
  // Compile errors reach the caller only through error(), not through RE2's log.
  options.set_log_errors(false);
  re_ = std::make_unique<RE2>(re2::StringPiece(pattern_.data(), pattern_.size()), options);
  if (!re_->ok()) error_ = re_->error();
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

// re_ is tested as well as re_->ok() because a moved-from Regex holds a null re_.
bool Regex::ok() const { return re_ && re_->ok(); }
const std::string& Regex::error() const { return error_; }

bool Regex::FullMatch(std::string_view text) const {
  return ok() && RE2::FullMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

bool Regex::PartialMatch(std::string_view text) const {
  return ok() && RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *re_);
}

std::vector<std::string> Regex::FindSubmatch(std::string_view text) const {
  if (!ok()) return {};
  // Slot 0 takes the whole match and slots 1..n-1 the capturing groups in order; for example
  // "(a)(b)?" gives n = 3.
  const int n = re_->NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> groups(static_cast<size_t>(n));
  if (!re_->Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::UNANCHORED,
                  groups.data(), n)) {
    return {};
  }
  std::vector<std::string> out;
  // A group that took no part in the match has a null data pointer and becomes "", which is the
  // same result as a group that matched empty text.
  for (const auto& g : groups)
    out.emplace_back(g.data() == nullptr ? std::string() : std::string(g.data(), g.size()));
  return out;
}

std::string Regex::ReplaceAllFunc(
    std::string_view text,
    const std::function<std::string(const std::vector<std::string_view>&)>& fn) const {
  // A pattern that did not compile replaces nothing, so the text comes back unchanged.
  if (!ok()) return std::string(text);
  const int n = re_->NumberOfCapturingGroups() + 1;
  std::vector<re2::StringPiece> groups(static_cast<size_t>(n));
  std::vector<std::string_view> views(static_cast<size_t>(n));
  // Each search covers the whole text and starts at an offset, not at a suffix, so "^" and "\b"
  // still see the bytes before pos.
  const re2::StringPiece whole(text.data(), text.size());
  std::string out;
  size_t pos = 0;     // next byte to search from
  size_t copied = 0;  // bytes of text already in out
  // Stays npos until the first replacement, so an empty match at offset 0 is kept.
  size_t last_match_end = std::string_view::npos;
  // The "<=" lets an empty match at the very end be found; for example, "x*" over "ab" replaces at
  // offsets 0, 1 and 2.
  while (pos <= text.size()) {
    if (!re_->Match(whole, pos, text.size(), RE2::UNANCHORED, groups.data(), n)) break;
    // groups[0] points into text, so subtracting the two pointers gives the match's offset.
    const size_t start = static_cast<size_t>(groups[0].data() - text.data());
    const size_t end = start + groups[0].size();
    // An empty match right after the previous match is skipped.
    if (groups[0].empty() && start == last_match_end) {
      if (start >= text.size()) break;
      // For example, "a*" over "baaac" with "X" gives "XbXcX": the empty match at 4, right after
      // "aaa", is skipped.
      pos = start + RuneLength(text, start);
      continue;
    }
    // The views point into text and are valid only during the call to fn; a group that did not
    // take part becomes an empty view.
    for (int k = 0; k < n; ++k) {
      views[static_cast<size_t>(k)] = groups[static_cast<size_t>(k)].data() == nullptr
                                          ? std::string_view()
                                          : std::string_view(groups[static_cast<size_t>(k)].data(),
                                                             groups[static_cast<size_t>(k)].size());
    }
    // Copies the unmatched bytes between the previous match and this one.
    out.append(text.substr(copied, start - copied));
    out += fn(views);
    // After an empty match, the character stepped over below is not copied yet; the next append or
    // the final tail append copies it.
    copied = end;
    last_match_end = end;
    if (groups[0].empty()) {
      if (end >= text.size()) break;
      // Step over one character so the search moves on; it is copied later.
      pos = end + RuneLength(text, end);
    } else {
      // A non-empty match is followed by a search from its end, so matches never overlap.
      pos = end;
    }
  }
  // Copies the tail after the last match, or the whole text when nothing matched.
  out.append(text.substr(std::min(copied, text.size())));
  return out;
}

std::string Regex::ReplaceAll(std::string_view text, std::string_view replacement) const {
  // RE2's map from group name to index; without a compiled pattern the map is empty, and
  // ReplaceAllFunc returns the text unchanged anyway.
  const std::map<std::string, int>& names =
      ok() ? re_->NamedCapturingGroups() : std::map<std::string, int>{};
  return ReplaceAllFunc(text, [&](const std::vector<std::string_view>& groups) {
    std::string out;
    for (size_t i = 0; i < replacement.size(); ++i) {
      const char c = replacement[i];
      // A "$" that is the last byte, or that is not followed by a "$" or a name, is copied as
      // itself.
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        continue;
      }
      if (replacement[i + 1] == '$') {
        out += '$';
        ++i;
        continue;
      }
      std::string_view name;
      size_t next = i + 1;
      // In the "${name}" form, the name ends at the first "}"; without a "}", the "$" is copied
      // and scanning goes on with the "{".
      if (replacement[next] == '{') {
        const size_t close = replacement.find('}', next + 1);
        if (close == std::string_view::npos) {
          out += c;
          continue;
        }
        name = replacement.substr(next + 1, close - next - 1);
        next = close + 1;
      } else {
        // The bare form takes as many name bytes as follow, so "$1x" names group "1x", not group 1
        // followed by "x".
        size_t j = next;
        while (j < replacement.size() && IsNameChar(replacement[j])) ++j;
        name = replacement.substr(next, j - next);
        next = j;
      }
      // An empty name, as in "$-" or "${}", or a braced name with other bytes, as in "${a b}", is
      // no reference, and the text after the "$" is copied normally.
      if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) {
        out += c;  // not a reference: "$" stands for itself
        continue;
      }
      int index = -1;
      // An all-digit name is an index; a name longer than 4 digits gets -1 and expands to nothing,
      // which keeps std::stoi in range. A mixed name such as "1x" is looked up among the named
      // groups instead.
      if (std::all_of(name.begin(), name.end(), [](char d) { return d >= '0' && d <= '9'; })) {
        index = name.size() <= 4 ? std::stoi(std::string(name)) : -1;
      } else if (auto it = names.find(std::string(name)); it != names.end()) {
        index = it->second;
      }
      // Unknown names and out-of-range indexes expand to nothing, like groups that took no part in
      // the match.
      if (index >= 0 && static_cast<size_t>(index) < groups.size())
        out.append(groups[static_cast<size_t>(index)]);
      // Resumes at the byte after the reference once the loop's ++i runs.
      i = next - 1;
    }
    return out;
  });
}

// The same replacement text is used for every match, so "$" has no meaning here.
std::string Regex::ReplaceAllLiteral(std::string_view text, std::string_view replacement) const {
  return ReplaceAllFunc(
      text, [&](const std::vector<std::string_view>&) { return std::string(replacement); });
}

}  // namespace corvel::platform
