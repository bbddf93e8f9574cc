// The geography column headings, translated once.
#include "plugin/commands/geography/headers.h"

#include "plugin/i18n/i18n.h"

namespace corvel::plugin::commands::geography {

const GeographyHeaders& Headers() {
  static const GeographyHeaders headers{i18n::T("Name"), i18n::T("Endpoint"), i18n::T("Status"),
                                        i18n::T("Region")};
  return headers;
}

}  // namespace corvel::plugin::commands::geography
