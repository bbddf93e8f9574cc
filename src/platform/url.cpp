// URL escaping, form encoding and parsing.
#include "platform/url.h"

namespace corvel::platform::url {

std::string PathEscape(std::string_view s) { return std::string(s); }
std::string QueryEscape(std::string_view s) { return std::string(s); }
Result<std::string> PathUnescape(std::string_view s) { return std::string(s); }
Result<std::string> QueryUnescape(std::string_view s) { return std::string(s); }
void Values::Add(std::string_view, std::string) {}
void Values::Set(std::string_view, std::string) {}
void Values::Del(std::string_view) {}
bool Values::Has(std::string_view) const { return false; }
std::string Values::Get(std::string_view) const { return {}; }
const std::vector<std::string>* Values::GetAll(std::string_view) const { return nullptr; }
std::string Values::Encode() const { return {}; }
ParsedQuery ParseQueryLenient(std::string_view) { return {}; }
Result<Values> ParseQuery(std::string_view) { return Values{}; }
std::string Url::EscapedPath() const { return path; }
std::string Url::RequestUri() const { return path; }
std::string Url::String() const { return path; }
std::string Url::Hostname() const { return host; }
std::string Url::Port() const { return {}; }
Values Url::Query() const { return {}; }
Result<Url> Parse(std::string_view) { return Error("not implemented"); }
Url ResolveReference(const Url&, const Url& ref) { return ref; }

}  // namespace corvel::platform::url
