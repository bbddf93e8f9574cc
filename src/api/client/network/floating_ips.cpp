// The runners of the network operations on floating IPs.
#include "api/client/network/operations.h"

namespace corvel::api::client::network {

// Floating IPs.
CORVEL_OPERATION_DEFINITION(GetFloatingIps)
CORVEL_OPERATION_DEFINITION(GetFloatingIpsID)
CORVEL_OPERATION_DEFINITION(PostFloatingIps)
CORVEL_OPERATION_DEFINITION(PatchFloatingIpsID)
CORVEL_OPERATION_DEFINITION(DeleteFloatingIpsID)
CORVEL_OPERATION_DEFINITION(GetFloatingIpsIDTags)
CORVEL_TAG_NAME_DEFINITIONS(FloatingIps)

}  // namespace corvel::api::client::network
