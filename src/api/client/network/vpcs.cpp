// The runners of the network operations on VPCs and their address prefixes.
#include "api/client/network/operations.h"

namespace corvel::api::client::network {

// VPCs.
CORVEL_OPERATION_DEFINITION(GetVpcs)
CORVEL_OPERATION_DEFINITION(GetVpcsID)
CORVEL_OPERATION_DEFINITION(PostVpcs)
CORVEL_OPERATION_DEFINITION(PatchVpcsID)
CORVEL_OPERATION_DEFINITION(DeleteVpcsID)
CORVEL_OPERATION_DEFINITION(GetVpcsIDTags)
CORVEL_TAG_NAME_DEFINITIONS(Vpcs)
CORVEL_OPERATION_DEFINITION(GetVpcsVpcIDDefaultNetworkACL)
CORVEL_OPERATION_DEFINITION(PutVpcsVpcIDDefaultNetworkACL)

// VPC address prefixes.
CORVEL_OPERATION_DEFINITION(GetVpcsVpcIDAddressPrefixes)
CORVEL_OPERATION_DEFINITION(GetVpcsVpcIDAddressPrefixesID)
CORVEL_OPERATION_DEFINITION(PostVpcsVpcIDAddressPrefixes)
CORVEL_OPERATION_DEFINITION(PatchVpcsVpcIDAddressPrefixesID)
CORVEL_OPERATION_DEFINITION(DeleteVpcsVpcIDAddressPrefixesID)

}  // namespace corvel::api::client::network
