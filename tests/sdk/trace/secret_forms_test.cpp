// The search for a secret value's forms: against the rule read literally,
// over texts made of forms and what may confuse them, and over a text that
// nearly holds a long value everywhere.
#include "sdk/halvex/trace/secret_forms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/url.h"

namespace corvel::sdk::trace {
namespace {

bool SameByte(int a, int b) { return (a == '+' ? ' ' : a) == (b == '+' ? ' ' : b); }

// The rule as stated: a form of `value` begins anywhere; each of the value's
// bytes stands as a byte or as a percent escape of the same byte, a blank
// and a "+" alike. Every place that a form of each start may have reached
// after so many bytes is followed, so the time grows with text times value.
std::vector<bool> HiddenByTheRule(const std::string& text, const std::string& value) {
  std::vector<bool> hidden(text.size());
  for (size_t start = 0; start < text.size(); ++start) {
    std::vector<size_t> reached{start};
    for (const char c : value) {
      std::vector<size_t> next;
      for (const size_t p : reached) {
        if (p < text.size() && SameByte(text[p], c)) next.push_back(p + 1);
        const int escaped = platform::url::EscapedByte(text, p);
        if (escaped >= 0 && SameByte(escaped, c)) next.push_back(p + 3);
      }
      reached = std::move(next);
    }
    for (const size_t end : reached) {
      for (size_t i = start; i < end; ++i) hidden[i] = true;
    }
  }
  return hidden;
}

std::vector<bool> Hidden(const std::string& text, const std::string& value) {
  std::vector<bool> hidden;
  HideForms(text, value, hidden);
  if (hidden.empty()) hidden.resize(text.size());
  return hidden;
}

// `text` with its hidden bytes written "#".
std::string Shown(const std::string& text, const std::vector<bool>& hidden) {
  std::string out = text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (hidden[i]) out[i] = '#';
  }
  return out;
}

// A value holding no escape of its own ("%" and two hexadecimal digits),
// of bytes that escapes and their neighbours are made of.
std::string RandomValue(std::mt19937& random) {
  static const std::string bytes = "%+ 2541aAcF/x";
  for (;;) {
    std::string value(8 + random() % 5, ' ');
    for (char& c : value) c = bytes[random() % bytes.size()];
    bool escapes = false;
    for (size_t i = 0; i < value.size(); ++i) escapes |= platform::url::EscapedByte(value, i) >= 0;
    if (!escapes) return value;
  }
}

// A form of `value`: each byte as itself or escaped, in either case, a blank
// also as "+" and a "+" also as a blank.
std::string RandomForm(const std::string& value, std::mt19937& random) {
  static const char kHex[] = "0123456789ABCDEF0123456789abcdef";
  std::string form;
  for (const char c : value) {
    const auto b = static_cast<unsigned char>(c);
    switch (random() % 4) {
      case 0:
        form += '%';
        form += kHex[(b >> 4) + (random() % 2) * 16];
        form += kHex[(b & 15) + (random() % 2) * 16];
        break;
      case 1:
        form += c == ' ' ? '+' : c == '+' ? ' ' : c;
        break;
      default:
        form += c;
    }
  }
  return form;
}

// Texts of forms of a value, pieces of forms and bytes that may join them
// into other escapes: found exactly where the rule finds them.
TEST(SecretForms, FoundWhereTheRuleFindsThem) {
  std::mt19937 random(20261216);
  static const std::string noise = "%%+ 25410aAcCfF/xy";
  for (int round = 0; round < 3000; ++round) {
    const std::string value = RandomValue(random);
    std::string text;
    for (int piece = 0; piece < 6; ++piece) {
      switch (random() % 3) {
        case 0:
          text += RandomForm(value, random);
          break;
        case 1: {
          const std::string form = RandomForm(value, random);
          text += form.substr(random() % form.size());
          break;
        }
        default:
          for (size_t n = random() % 4; n > 0; --n) text += noise[random() % noise.size()];
      }
    }
    ASSERT_EQ(Shown(text, Hidden(text, value)), Shown(text, HiddenByTheRule(text, value)))
        << "value \"" << value << "\" in \"" << text << '"';
  }
}

// A value found nearly everywhere: a token service's signature of 4000 "A"
// and a "B", in a text of "A"s that holds it once, at its end and escaped.
TEST(SecretForms, ALongValueInATextThatNearlyHoldsItEverywhere) {
  const std::string value = std::string(4000, 'A') + "B";
  const std::string text = std::string(100000, 'A') + "B " + std::string(3999, 'A') + "%41%42";
  EXPECT_EQ(Shown(text, Hidden(text, value)),
            std::string(96000, 'A') + std::string(4001, '#') + " " + std::string(3999 + 6, '#'));
  EXPECT_EQ(Shown(std::string(100000, 'A'), Hidden(std::string(100000, 'A'), value)),
            std::string(100000, 'A'));
}

}  // namespace
}  // namespace corvel::sdk::trace
