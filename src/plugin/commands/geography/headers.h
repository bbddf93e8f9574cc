// The geography column headings: the four translated headings of the region
// and zone printers.
#pragma once

#include <string>

namespace corvel::plugin::commands::geography {

struct GeographyHeaders {
  std::string Name;
  std::string Endpoint;
  std::string Status;
  std::string Region;
};

// Translated once on first use (after the translation start-up, so in the
// locale chosen for the run) and only read afterwards.
const GeographyHeaders& Headers();

}  // namespace corvel::plugin::commands::geography
