// The runners of the network operations on network ACLs and their rules.
#include "api/client/network/operations.h"

namespace corvel::api::client::network {

// Network ACLs.
CORVEL_OPERATION_DEFINITION(GetNetworkAcls)
CORVEL_OPERATION_DEFINITION(GetNetworkAclsID)
CORVEL_OPERATION_DEFINITION(PostNetworkAcls)
CORVEL_OPERATION_DEFINITION(PatchNetworkAclsID)
CORVEL_OPERATION_DEFINITION(DeleteNetworkAclsID)
CORVEL_OPERATION_DEFINITION(GetNetworkAclsIDTags)
CORVEL_TAG_NAME_DEFINITIONS(NetworkAcls)

// Network ACL rules.
CORVEL_OPERATION_DEFINITION(GetNetworkAclsNetworkACLIDRules)
CORVEL_OPERATION_DEFINITION(GetNetworkAclsNetworkACLIDRulesID)
CORVEL_OPERATION_DEFINITION(PostNetworkAclsNetworkACLIDRules)
CORVEL_OPERATION_DEFINITION(PatchNetworkAclsNetworkACLIDRulesID)
CORVEL_OPERATION_DEFINITION(DeleteNetworkAclsNetworkACLIDRulesID)

}  // namespace corvel::api::client::network
