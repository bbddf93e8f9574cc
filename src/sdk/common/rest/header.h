// HTTP header map keyed by canonical header names.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::sdk::rest {

// "x-auth-token" -> "X-Auth-Token": the first letter and every letter after a
// hyphen upper case, all other letters lower case. A name holding a blank or a
// byte that is not a token character is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// Name (canonical) to its values in the order added. Names iterate in byte
// order, so everything built from a Header is deterministic.
class Header {
 public:
  void Add(std::string_view name, std::string value);
  void Set(std::string_view name, std::string value);
  void Del(std::string_view name);
  // The first value of the name, or "" when it has none.
  std::string Get(std::string_view name) const;
  const std::vector<std::string>* Values(std::string_view name) const;
  bool Has(std::string_view name) const { return Values(name) != nullptr; }
  bool empty() const { return values_.empty(); }

  const std::map<std::string, std::vector<std::string>>& all() const { return values_; }

 private:
  std::map<std::string, std::vector<std::string>> values_;
};

}  // namespace corvel::sdk::rest
