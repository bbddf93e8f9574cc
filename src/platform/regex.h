// Regular expressions (RE2 syntax), compiled once per pattern object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace corvel::platform {

// A compiled expression. Make it once (a function-local static) and reuse it;
// matching is thread-safe.
class Regex {
 public:
  explicit Regex(std::string_view pattern);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool ok() const;
  const std::string& error() const;  // the compile error, "" when ok
  const std::string& pattern() const { return pattern_; }

  // The whole text matches.
  bool FullMatch(std::string_view text) const;
  // Some part of the text matches.
  bool PartialMatch(std::string_view text) const;
  // The leftmost match and its groups (index 0 the whole match); empty if none.
  std::vector<std::string> FindSubmatch(std::string_view text) const;

  // Every non-overlapping match replaced by `replacement`, in which "$1",
  // "${1}", "$name", "${name}" stand for groups and "$$" for "$"; a group
  // name runs as far as letters, digits and "_" go ("$1x" is group "1x",
  // which is empty).
  std::string ReplaceAll(std::string_view text, std::string_view replacement) const;
  // As ReplaceAll with `replacement` used literally.
  std::string ReplaceAllLiteral(std::string_view text, std::string_view replacement) const;
  // Each match replaced by fn(groups), groups[0] the whole match.
  std::string ReplaceAllFunc(
      std::string_view text,
      const std::function<std::string(const std::vector<std::string_view>&)>& fn) const;

 private:
  std::string pattern_;
  std::string error_;
  std::unique_ptr<re2::RE2> re_;
};

}  // namespace corvel::platform
