// The regions client's enumeration check, generation code and error text.
#include "models/geography.h"

namespace corvel::client::models {

// Takes the table's text values on each call; the member's key and the body location are handed to
// CheckEnum for any failure it reports.
ValidationResult OneOf::Test(std::string_view key, std::string_view value) const {
  return platform::validation::CheckEnum(key, platform::validation::kInBody, value,
                                         TextValues(table));
}

ValidationResult Validate(const Generation& generation, const Formats&) {
  return platform::validation::CheckEnum("", platform::validation::kInBody, generation.value,
                                         TextValues(kGenerationValues));
}

namespace {

// An absent text prints as <nil>, like a null item or target below.
std::string Text(const std::optional<std::string>& text) { return text ? *text : "<nil>"; }

}  // namespace

std::string Describe(const Quarnerror& error) {
  std::string out = "{Errors:";
  // An absent list prints as [], so it reads the same as an empty one.
  if (!error.Errors) {
    out += "[]";
  } else {
    out += "[";
    bool first = true;
    for (const auto& item : *error.Errors) {
      if (!first) out += " ";
      first = false;
      if (!item) {
        out += "<nil>";
        continue;
      }
      // MoreInfo is a plain string, printed as it is: an item holding only code x prints {Code:x
      // Message:<nil> MoreInfo: Target:<nil>}.
      out += "{Code:" + Text(item->Code) + " Message:" + Text(item->Message) +
             " MoreInfo:" + item->MoreInfo + " Target:";
      if (item->Target) {
        out += "{Name:" + Text(item->Target->Name) + " Type:" + Text(item->Target->Type) + "}";
      } else {
        out += "<nil>";
      }
      out += "}";
    }
    out += "]";
  }
  return out + " Trace:" + Text(error.Trace) + "}";
}

}  // namespace corvel::client::models
