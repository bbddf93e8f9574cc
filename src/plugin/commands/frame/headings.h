// A family's column header table declared as data: each member with its
// English heading, translated once, in the order of the declaration.
#pragma once

#include <string>

#include "plugin/i18n/i18n.h"

namespace corvel::plugin::commands::frame {

template <class Headings>
struct Heading {
  std::string Headings::*member;
  const char* english;
};

// The table with every member set to the translation of its heading.
template <class Headings, std::size_t N>
Headings TranslateHeadings(const Heading<Headings> (&declared)[N]) {
  Headings headings;
  for (const auto& h : declared) headings.*(h.member) = i18n::T(h.english);
  return headings;
}

}  // namespace corvel::plugin::commands::frame
