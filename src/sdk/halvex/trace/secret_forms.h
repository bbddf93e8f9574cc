// Where a secret value stands in a text, in any of its percent-escaped forms.
#pragma once

#include <string_view>
#include <vector>

namespace corvel::sdk::trace {

// Sets hidden[i] for every byte i of `text` that lies in a form of `value`
// (the forms MaskSecrets masks, trace.h), sizing `hidden` to the text on the
// first one found; `value` is not empty. The text is read once with its
// escapes decoded, and each reading of the value searched for in it with a
// KMP automaton: time linear in the text and the value, whatever either
// holds, and a few passes of memchr where the value's first byte is rare.
void HideForms(std::string_view text, std::string_view value, std::vector<bool>& hidden);

}  // namespace corvel::sdk::trace
