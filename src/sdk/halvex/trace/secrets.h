// The secret values this process holds, which MaskSecrets masks wherever they stand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::sdk::trace {

// The shortest value registered, in bytes: masking a shorter one would garble
// ordinary text (a value of a few letters may be a word of any message), and
// every token a service issues is far longer.
inline constexpr size_t kShortestSecret = 8;

// Registers `value`, blanks around it dropped, for the life of the process; a
// value of the form "<type word> <token>" (an access token as stored, "Bearer
// eyJ...") registers the token behind the type word too; and a JWT (three
// base64 parts joined by ".") its signature, which a service may quote
// alone. Each is registered once, as given: MaskSecrets finds its escaped
// forms. What is shorter than kShortestSecret is not registered. Safe from
// any thread.
void RegisterSecret(std::string_view value);

// The registered values, longest first.
std::vector<std::string> RegisteredSecrets();

// Forgets every registered value (for tests).
void ForgetSecrets();

}  // namespace corvel::sdk::trace
