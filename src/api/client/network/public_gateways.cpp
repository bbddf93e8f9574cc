// The runners of the network operations on public gateways.
#include "api/client/network/operations.h"

namespace corvel::api::client::network {

// Public gateways.
CORVEL_OPERATION_DEFINITION(GetPublicGateways)
CORVEL_OPERATION_DEFINITION(GetPublicGatewaysID)
CORVEL_OPERATION_DEFINITION(PostPublicGateways)
CORVEL_OPERATION_DEFINITION(PatchPublicGatewaysID)
CORVEL_OPERATION_DEFINITION(DeletePublicGatewaysID)
CORVEL_OPERATION_DEFINITION(GetPublicGatewaysIDTags)
CORVEL_TAG_NAME_DEFINITIONS(PublicGateways)

}  // namespace corvel::api::client::network
