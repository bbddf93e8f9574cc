// The network area's client: one method per operation.
#pragma once

#include "api/client/group_client.h"
#include "api/client/network/operations.h"

namespace corvel::api::client::network {

// Builds the three per-tag-name method declarations of one resource by pasting its name between a
// verb and the suffix "IDTagsTagName". For example, CORVEL_TAG_NAME_METHODS(Vpcs) expands to
// CORVEL_OPERATION_METHOD(GetVpcsIDTagsTagName), CORVEL_OPERATION_METHOD(PutVpcsIDTagsTagName) and
// CORVEL_OPERATION_METHOD(DeleteVpcsIDTagsTagName). The argument must be spelled exactly as the
// resource part of the operation names, such as FloatingIps rather than FloatingIPs, because the
// pasted token is the only name handed on. A preprocessor macro ignores namespaces, so this one
// stays defined for the rest of every file that includes this header.
#define CORVEL_TAG_NAME_METHODS(Resource)               \
  CORVEL_OPERATION_METHOD(Get##Resource##IDTagsTagName) \
  CORVEL_OPERATION_METHOD(Put##Resource##IDTagsTagName) \
  CORVEL_OPERATION_METHOD(Delete##Resource##IDTagsTagName)

// The network client gets its constructor and its shared transport and format registry from
// GroupClient through the using-declaration, so it adds no state of its own. Each operation method
// therefore sends its request over whatever transport the object holds at call time, and a
// SetTransport call changes the transport for every later call. Six resources get the tag-name
// trio: VPCs, subnets, floating IPs, public gateways, network ACLs and security groups. The nested
// groups, namely address prefixes, ACL rules, security group rules and security group interfaces,
// get only their listed methods.
class Client : public GroupClient {
 public:
  using GroupClient::GroupClient;

  // VPCs.
  CORVEL_OPERATION_METHOD(GetVpcs)
  CORVEL_OPERATION_METHOD(GetVpcsID)
  CORVEL_OPERATION_METHOD(PostVpcs)
  CORVEL_OPERATION_METHOD(PatchVpcsID)
  CORVEL_OPERATION_METHOD(DeleteVpcsID)
  CORVEL_OPERATION_METHOD(GetVpcsIDTags)
  CORVEL_TAG_NAME_METHODS(Vpcs)
  CORVEL_OPERATION_METHOD(GetVpcsVpcIDDefaultNetworkACL)
  CORVEL_OPERATION_METHOD(PutVpcsVpcIDDefaultNetworkACL)
  // VPC address prefixes.
  CORVEL_OPERATION_METHOD(GetVpcsVpcIDAddressPrefixes)
  CORVEL_OPERATION_METHOD(GetVpcsVpcIDAddressPrefixesID)
  CORVEL_OPERATION_METHOD(PostVpcsVpcIDAddressPrefixes)
  CORVEL_OPERATION_METHOD(PatchVpcsVpcIDAddressPrefixesID)
  CORVEL_OPERATION_METHOD(DeleteVpcsVpcIDAddressPrefixesID)
  // Subnets.
  CORVEL_OPERATION_METHOD(GetSubnets)
  CORVEL_OPERATION_METHOD(GetSubnetsID)
  CORVEL_OPERATION_METHOD(PostSubnets)
  CORVEL_OPERATION_METHOD(PatchSubnetsID)
  CORVEL_OPERATION_METHOD(DeleteSubnetsID)
  CORVEL_OPERATION_METHOD(GetSubnetsServerIDTags)
  CORVEL_TAG_NAME_METHODS(Subnets)
  // Subnet attachments.
  CORVEL_OPERATION_METHOD(GetSubnetsSubnetIDNetworkACL)
  CORVEL_OPERATION_METHOD(PutSubnetsSubnetIDNetworkACL)
  CORVEL_OPERATION_METHOD(GetSubnetsSubnetIDPublicGateway)
  CORVEL_OPERATION_METHOD(PutSubnetsSubnetIDPublicGateway)
  CORVEL_OPERATION_METHOD(DeleteSubnetsSubnetIDPublicGateway)
  // Floating IPs.
  CORVEL_OPERATION_METHOD(GetFloatingIps)
  CORVEL_OPERATION_METHOD(GetFloatingIpsID)
  CORVEL_OPERATION_METHOD(PostFloatingIps)
  CORVEL_OPERATION_METHOD(PatchFloatingIpsID)
  CORVEL_OPERATION_METHOD(DeleteFloatingIpsID)
  CORVEL_OPERATION_METHOD(GetFloatingIpsIDTags)
  CORVEL_TAG_NAME_METHODS(FloatingIps)
  // Public gateways.
  CORVEL_OPERATION_METHOD(GetPublicGateways)
  CORVEL_OPERATION_METHOD(GetPublicGatewaysID)
  CORVEL_OPERATION_METHOD(PostPublicGateways)
  CORVEL_OPERATION_METHOD(PatchPublicGatewaysID)
  CORVEL_OPERATION_METHOD(DeletePublicGatewaysID)
  CORVEL_OPERATION_METHOD(GetPublicGatewaysIDTags)
  CORVEL_TAG_NAME_METHODS(PublicGateways)
  // Network ACLs.
  CORVEL_OPERATION_METHOD(GetNetworkAcls)
  CORVEL_OPERATION_METHOD(GetNetworkAclsID)
  CORVEL_OPERATION_METHOD(PostNetworkAcls)
  CORVEL_OPERATION_METHOD(PatchNetworkAclsID)
  CORVEL_OPERATION_METHOD(DeleteNetworkAclsID)
  CORVEL_OPERATION_METHOD(GetNetworkAclsIDTags)
  CORVEL_TAG_NAME_METHODS(NetworkAcls)
  // Network ACL rules.
  CORVEL_OPERATION_METHOD(GetNetworkAclsNetworkACLIDRules)
  CORVEL_OPERATION_METHOD(GetNetworkAclsNetworkACLIDRulesID)
  CORVEL_OPERATION_METHOD(PostNetworkAclsNetworkACLIDRules)
  CORVEL_OPERATION_METHOD(PatchNetworkAclsNetworkACLIDRulesID)
  CORVEL_OPERATION_METHOD(DeleteNetworkAclsNetworkACLIDRulesID)
  // Security groups.
  CORVEL_OPERATION_METHOD(GetSecurityGroups)
  CORVEL_OPERATION_METHOD(GetSecurityGroupsID)
  CORVEL_OPERATION_METHOD(PostSecurityGroups)
  CORVEL_OPERATION_METHOD(PatchSecurityGroupsID)
  CORVEL_OPERATION_METHOD(DeleteSecurityGroupsID)
  CORVEL_OPERATION_METHOD(GetSecurityGroupsIDTags)
  CORVEL_TAG_NAME_METHODS(SecurityGroups)
  // Security group network interfaces.
  CORVEL_OPERATION_METHOD(GetSecurityGroupsSecurityGroupIDNetworkInterfaces)
  CORVEL_OPERATION_METHOD(GetSecurityGroupsSecurityGroupIDNetworkInterfacesID)
  CORVEL_OPERATION_METHOD(PutSecurityGroupsSecurityGroupIDNetworkInterfacesID)
  CORVEL_OPERATION_METHOD(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesID)
  // Security group rules.
  CORVEL_OPERATION_METHOD(GetSecurityGroupsSecurityGroupIDRules)
  CORVEL_OPERATION_METHOD(GetSecurityGroupsSecurityGroupIDRulesID)
  CORVEL_OPERATION_METHOD(PostSecurityGroupsSecurityGroupIDRules)
  CORVEL_OPERATION_METHOD(PatchSecurityGroupsSecurityGroupIDRulesID)
  CORVEL_OPERATION_METHOD(DeleteSecurityGroupsSecurityGroupIDRulesID)
};

}  // namespace corvel::api::client::network
