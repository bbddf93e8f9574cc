// Texts a byte away from a realistic one, for tests that read them two ways.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace corvel::test {

// `text` with one byte, at a place `random` picks, replaced by a byte of
// `alphabet`, removed, or preceded by a byte of `alphabet`.
inline std::string OneByteAway(std::string text, std::string_view alphabet, std::mt19937& random) {
  const size_t at = random() % text.size();
  switch (random() % 3) {
    case 0:
      text[at] = alphabet[random() % alphabet.size()];
      break;
    case 1:
      text.erase(at, 1);
      break;
    default:
      text.insert(at, 1, alphabet[random() % alphabet.size()]);
      break;
  }
  return text;
}

}  // namespace corvel::test
