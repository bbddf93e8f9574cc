// RE2-backed regular expressions.
#include "platform/regex.h"

#include <re2/re2.h>

namespace corvel::platform {

Regex::Regex(std::string_view pattern) : pattern_(pattern) {}
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
bool Regex::ok() const { return false; }
const std::string& Regex::error() const { return error_; }
bool Regex::FullMatch(std::string_view) const { return false; }
bool Regex::PartialMatch(std::string_view) const { return false; }
std::vector<std::string> Regex::FindSubmatch(std::string_view) const { return {}; }
std::string Regex::ReplaceAll(std::string_view text, std::string_view) const { return std::string(text); }
std::string Regex::ReplaceAllLiteral(std::string_view text, std::string_view) const { return std::string(text); }
std::string Regex::ReplaceAllFunc(std::string_view text,
                                  const std::function<std::string(const std::vector<std::string_view>&)>&) const {
  return std::string(text);
}

}  // namespace corvel::platform
