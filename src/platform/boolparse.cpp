// Boolean and whole-number text.
#include "platform/boolparse.h"

namespace corvel::platform {

Result<bool> ParseBool(std::string_view) { return Error("not implemented"); }
Result<int64_t> ParseInt(std::string_view, int) { return Error("not implemented"); }
Result<int64_t> Atoi(std::string_view) { return Error("not implemented"); }

}  // namespace corvel::platform
