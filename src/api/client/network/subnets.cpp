// The runners of the network operations on subnets and their attachments.
#include "api/client/network/operations.h"

namespace corvel::api::client::network {

// Subnets.
CORVEL_OPERATION_DEFINITION(GetSubnets)
CORVEL_OPERATION_DEFINITION(GetSubnetsID)
CORVEL_OPERATION_DEFINITION(PostSubnets)
CORVEL_OPERATION_DEFINITION(PatchSubnetsID)
CORVEL_OPERATION_DEFINITION(DeleteSubnetsID)
CORVEL_OPERATION_DEFINITION(GetSubnetsServerIDTags)
CORVEL_TAG_NAME_DEFINITIONS(Subnets)

// Subnet attachments.
CORVEL_OPERATION_DEFINITION(GetSubnetsSubnetIDNetworkACL)
CORVEL_OPERATION_DEFINITION(PutSubnetsSubnetIDNetworkACL)
CORVEL_OPERATION_DEFINITION(GetSubnetsSubnetIDPublicGateway)
CORVEL_OPERATION_DEFINITION(PutSubnetsSubnetIDPublicGateway)
CORVEL_OPERATION_DEFINITION(DeleteSubnetsSubnetIDPublicGateway)

}  // namespace corvel::api::client::network
