// Error texts of the response records.
#include "api/runtime/responses.h"

#include <cctype>

namespace corvel::api::runtime {

// Scans left to right and tests "ACL" before "ID" at each position. For example, "GetNetworkACLID"
// gives "GetNetworkAclId" and then "getNetworkAclId".
std::string LowerOperationName(std::string_view id) {
  std::string out;
  out.reserve(id.size());
  for (size_t i = 0; i < id.size();) {
    if (id.substr(i, 3) == "ACL") {
      out += "Acl";
      i += 3;
    } else if (id.substr(i, 2) == "ID") {
      out += "Id";
      i += 2;
    } else {
      out.push_back(id[i++]);
    }
  }
  // The empty check guards out[0]. The cast keeps std::tolower away from negative char values.
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

// Uses the path pattern, not the filled path, so for example "[GET /vpcs/{id}][404] ".
std::string ErrorTextHead(const OperationSpec& spec, int status) {
  return "[" + std::string(spec.method) + " " + std::string(spec.path) + "][" +
         std::to_string(status) + "] ";
}

std::string_view StatusWord(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "NoContent";
    case 400:
      return "BadRequest";
    case 404:
      return "NotFound";
    // Any other status gets no word; Default records build their text without StatusWord.
    default:
      return "";
  }
}

}  // namespace corvel::api::runtime
