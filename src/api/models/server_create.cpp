// The record engine compiled once for the records of server_create.h, and the
// JSON form of a new server's flavor.
#include "api/models/server_create.h"

#include <utility>

namespace corvel::api::models {

JsonValue PostServersParamsBodyFlavor::ToJsonValue(const PostServersParamsBodyFlavor& flavor) {
  return ToJson(static_cast<const FlavorChoice&>(flavor));
}

platform::Status PostServersParamsBodyFlavor::FromJsonValue(const JsonValue& v,
                                                            PostServersParamsBodyFlavor& out) {
  if (v.is_null()) return {};  // nothing to read
  if (!v.is_object()) return platform::record::WrongKind(v, "record", {});
  FlavorChoice fresh;
  fresh.Name = std::string(kDefaultName);
  platform::Status s = FromJson(v, fresh);
  if (!s.ok()) return s;
  static_cast<FlavorChoice&>(out) = std::move(fresh);
  return {};
}

}  // namespace corvel::api::models

CORVEL_SERVER_CREATE_RECORDS(CORVEL_RECORD_INSTANCE)
