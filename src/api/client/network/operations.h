// The network operations: one declaration each, served by the one runner.
#pragma once

#include "api/client/tag_operations.h"
#include "api/models/network.h"
#include "api/runtime/run.h"

namespace corvel::api::client::network {

namespace fields = runtime::fields;
using runtime::kJSON;
using runtime::kNoMedia;

// VPCs.
CORVEL_OPERATION(GetVpcs, "GET", "/vpcs", kJSON, kJSON, 200, kListsNone, models::GetVpcsOKBody,
                 fields::QueryLimit, fields::QueryStart, fields::QueryTag)
CORVEL_OPERATION(GetVpcsID, "GET", "/vpcs/{id}", kJSON, kJSON, 200, kLists404, models::Vpc,
                 fields::PathID)
CORVEL_OPERATION(PostVpcs, "POST", "/vpcs", kNoMedia, kNoMedia, 201, kLists400, models::Vpc,
                 fields::BodyOf<models::PostVpcsParamsBody>::Field)
CORVEL_OPERATION(PatchVpcsID, "PATCH", "/vpcs/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::Vpc, fields::BodyOf<models::PatchVpcsIDParamsBody>::Field, fields::PathID)
CORVEL_OPERATION(DeleteVpcsID, "DELETE", "/vpcs/{id}", kJSON, kJSON, 204, kLists400And404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetVpcsIDTags, "GET", "/vpcs/{id}/tags", kJSON, kJSON, 200, kLists404,
                 models::GetVpcsIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(Vpcs, "/vpcs")
CORVEL_OPERATION(GetVpcsVpcIDDefaultNetworkACL, "GET", "/vpcs/{vpc_id}/default_network_acl", kJSON,
                 kJSON, 200, kLists404, models::NetworkACL, fields::PathVpcID)
CORVEL_OPERATION(PutVpcsVpcIDDefaultNetworkACL, "PUT", "/vpcs/{vpc_id}/default_network_acl", kJSON,
                 kJSON, 201, kLists400, models::NetworkACL,
                 fields::BodyOf<models::ResourceReference>::Field, fields::PathVpcID)

// VPC address prefixes.
CORVEL_OPERATION(GetVpcsVpcIDAddressPrefixes, "GET", "/vpcs/{vpc_id}/address_prefixes", kJSON,
                 kJSON, 200, kLists404, models::GetVpcsVpcIDAddressPrefixesOKBody,
                 fields::PathVpcID)
CORVEL_OPERATION(GetVpcsVpcIDAddressPrefixesID, "GET", "/vpcs/{vpc_id}/address_prefixes/{id}",
                 kJSON, kJSON, 200, kLists404, models::AddressPoolPrefix, fields::PathID,
                 fields::PathVpcID)
CORVEL_OPERATION(PostVpcsVpcIDAddressPrefixes, "POST", "/vpcs/{vpc_id}/address_prefixes", kJSON,
                 kJSON, 201, kLists400And404, models::AddressPoolPrefix,
                 fields::BodyOf<models::PostVpcsVpcIDAddressPrefixesParamsBody>::Field,
                 fields::PathVpcID)
CORVEL_OPERATION(PatchVpcsVpcIDAddressPrefixesID, "PATCH", "/vpcs/{vpc_id}/address_prefixes/{id}",
                 kJSON, kJSON, 200, kLists400And404, models::AddressPoolPrefix,
                 fields::BodyOf<models::PatchVpcsVpcIDAddressPrefixesIDParamsBody>::Field,
                 fields::PathID, fields::PathVpcID)
CORVEL_OPERATION(DeleteVpcsVpcIDAddressPrefixesID, "DELETE", "/vpcs/{vpc_id}/address_prefixes/{id}",
                 kJSON, kJSON, 204, kLists404, void, fields::PathID, fields::PathVpcID)

// Subnets.
CORVEL_OPERATION(GetSubnets, "GET", "/subnets", kJSON, kJSON, 200, kListsNone,
                 models::GetSubnetsOKBody, fields::QueryLimit, fields::QueryNetworkACLCrn,
                 fields::QueryNetworkACLID, fields::QueryNetworkACLName,
                 fields::QueryResourceGroupID, fields::QueryStart, fields::QueryTag,
                 fields::QueryVpcCrn, fields::QueryVpcID, fields::QueryVpcName,
                 fields::QueryZoneName)
CORVEL_OPERATION(GetSubnetsID, "GET", "/subnets/{id}", kJSON, kJSON, 200, kLists404, models::Subnet,
                 fields::PathID)
CORVEL_OPERATION(PostSubnets, "POST", "/subnets", kNoMedia, kNoMedia, 201, kLists400,
                 models::Subnet, fields::BodyOf<models::PostSubnetsParamsBody>::Field)
CORVEL_OPERATION(PatchSubnetsID, "PATCH", "/subnets/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::Subnet, fields::BodyOf<models::PatchSubnetsIDParamsBody>::Field,
                 fields::PathID)
CORVEL_OPERATION(DeleteSubnetsID, "DELETE", "/subnets/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetSubnetsServerIDTags, "GET", "/subnets/{server_id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetSubnetsServerIDTagsOKBody, fields::PathServerID)
CORVEL_TAG_NAME_OPERATIONS(Subnets, "/subnets")

// Subnet attachments.
CORVEL_OPERATION(GetSubnetsSubnetIDNetworkACL, "GET", "/subnets/{subnet_id}/network_acl", kJSON,
                 kJSON, 200, kLists404, models::NetworkACL, fields::PathSubnetID)
CORVEL_OPERATION(PutSubnetsSubnetIDNetworkACL, "PUT", "/subnets/{subnet_id}/network_acl", kJSON,
                 kJSON, 201, kLists400, models::NetworkACL, fields::PathSubnetID)
CORVEL_OPERATION(GetSubnetsSubnetIDPublicGateway, "GET", "/subnets/{subnet_id}/public_gateway",
                 kJSON, kJSON, 200, kLists404, models::PublicGateway, fields::PathSubnetID)
CORVEL_OPERATION(PutSubnetsSubnetIDPublicGateway, "PUT", "/subnets/{subnet_id}/public_gateway",
                 kJSON, kJSON, 201, kLists400, models::PublicGateway, fields::PathSubnetID)
CORVEL_OPERATION(DeleteSubnetsSubnetIDPublicGateway, "DELETE",
                 "/subnets/{subnet_id}/public_gateway", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathSubnetID)

// Floating IPs.
CORVEL_OPERATION(GetFloatingIps, "GET", "/floating_ips", kJSON, kJSON, 200, kListsNone,
                 models::GetFloatingIpsOKBody, fields::QueryLimit, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag, fields::QueryZoneName)
CORVEL_OPERATION(GetFloatingIpsID, "GET", "/floating_ips/{id}", kJSON, kJSON, 200, kLists404,
                 models::FloatingIP, fields::PathID)
CORVEL_OPERATION(PostFloatingIps, "POST", "/floating_ips", kNoMedia, kNoMedia, 201, kLists400,
                 models::FloatingIP, fields::BodyOf<models::PostFloatingIpsParamsBody>::Field)
CORVEL_OPERATION(PatchFloatingIpsID, "PATCH", "/floating_ips/{id}", kJSON, kJSON, 200,
                 kLists400And404, models::FloatingIP,
                 fields::BodyOf<models::PatchFloatingIpsIDParamsBody>::Field, fields::PathID)
CORVEL_OPERATION(DeleteFloatingIpsID, "DELETE", "/floating_ips/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetFloatingIpsIDTags, "GET", "/floating_ips/{id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetFloatingIpsIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(FloatingIps, "/floating_ips")

// Public gateways.
CORVEL_OPERATION(GetPublicGateways, "GET", "/public_gateways", kJSON, kJSON, 200, kListsNone,
                 models::GetPublicGatewaysOKBody, fields::QueryLimit, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag, fields::QueryVpcCrn, fields::QueryVpcID,
                 fields::QueryVpcName, fields::QueryZoneName)
CORVEL_OPERATION(GetPublicGatewaysID, "GET", "/public_gateways/{id}", kJSON, kJSON, 200, kLists404,
                 models::PublicGateway, fields::PathID)
CORVEL_OPERATION(PostPublicGateways, "POST", "/public_gateways", kNoMedia, kNoMedia, 201, kLists400,
                 models::PublicGateway, fields::BodyOf<models::PostPublicGatewaysParamsBody>::Field)
CORVEL_OPERATION(PatchPublicGatewaysID, "PATCH", "/public_gateways/{id}", kJSON, kJSON, 200,
                 kLists400, models::PublicGateway,
                 fields::BodyOf<models::PatchPublicGatewaysIDParamsBody>::Field, fields::PathID)
CORVEL_OPERATION(DeletePublicGatewaysID, "DELETE", "/public_gateways/{id}", kJSON, kJSON, 204,
                 kLists404, models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetPublicGatewaysIDTags, "GET", "/public_gateways/{id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetPublicGatewaysIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(PublicGateways, "/public_gateways")

// Network ACLs.
CORVEL_OPERATION(GetNetworkAcls, "GET", "/network_acls", kJSON, kJSON, 200, kListsNone,
                 models::GetNetworkAclsOKBody, fields::QueryLimit, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag)
CORVEL_OPERATION(GetNetworkAclsID, "GET", "/network_acls/{id}", kJSON, kJSON, 200, kLists404,
                 models::NetworkACL, fields::PathID)
CORVEL_OPERATION(PostNetworkAcls, "POST", "/network_acls", kNoMedia, kNoMedia, 201, kLists400,
                 models::NetworkACL, fields::BodyOf<models::PostNetworkAclsParamsBody>::Field)
CORVEL_OPERATION(PatchNetworkAclsID, "PATCH", "/network_acls/{id}", kJSON, kJSON, 200, kLists400,
                 models::NetworkACL, fields::BodyOf<models::PatchNetworkAclsIDParamsBody>::Field,
                 fields::PathID)
CORVEL_OPERATION(DeleteNetworkAclsID, "DELETE", "/network_acls/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetNetworkAclsIDTags, "GET", "/network_acls/{id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetNetworkAclsIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(NetworkAcls, "/network_acls")

// Network ACL rules.
CORVEL_OPERATION(GetNetworkAclsNetworkACLIDRules, "GET", "/network_acls/{network_acl_id}/rules",
                 kJSON, kJSON, 200, kListsNone, models::GetNetworkAclsNetworkACLIDRulesOKBody,
                 fields::QueryDirection, fields::QueryLimit, fields::PathNetworkACLID,
                 fields::QueryStart)
CORVEL_OPERATION(GetNetworkAclsNetworkACLIDRulesID, "GET",
                 "/network_acls/{network_acl_id}/rules/{id}", kJSON, kJSON, 200, kLists404,
                 models::NetworkACLRule, fields::PathID, fields::PathNetworkACLID)
CORVEL_OPERATION(PostNetworkAclsNetworkACLIDRules, "POST", "/network_acls/{network_acl_id}/rules",
                 kNoMedia, kNoMedia, 201, kLists400, models::NetworkACLRule,
                 fields::BodyOf<models::PostNetworkAclsNetworkACLIDRulesParamsBody>::Field,
                 fields::PathNetworkACLID)
CORVEL_OPERATION(PatchNetworkAclsNetworkACLIDRulesID, "PATCH",
                 "/network_acls/{network_acl_id}/rules/{id}", kJSON, kJSON, 200, kLists400And404,
                 models::NetworkACLRule,
                 fields::BodyOf<models::PatchNetworkAclsNetworkACLIDRulesIDParamsBody>::Field,
                 fields::PathID, fields::PathNetworkACLID)
CORVEL_OPERATION(DeleteNetworkAclsNetworkACLIDRulesID, "DELETE",
                 "/network_acls/{network_acl_id}/rules/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID, fields::PathNetworkACLID)

// Security groups.
CORVEL_OPERATION(GetSecurityGroups, "GET", "/security_groups", kJSON, kJSON, 200, kListsNone,
                 models::GetSecurityGroupsOKBody, fields::QueryLimit, fields::QueryResourceGroupID,
                 fields::QueryStart, fields::QueryTag, fields::QueryVpcCrn, fields::QueryVpcID,
                 fields::QueryVpcName)
CORVEL_OPERATION(GetSecurityGroupsID, "GET", "/security_groups/{id}", kJSON, kJSON, 200, kLists404,
                 models::SecurityGroup, fields::PathID)
CORVEL_OPERATION(PostSecurityGroups, "POST", "/security_groups", kNoMedia, kNoMedia, 201, kLists400,
                 models::SecurityGroup, fields::BodyOf<models::PostSecurityGroupsParamsBody>::Field)
CORVEL_OPERATION(PatchSecurityGroupsID, "PATCH", "/security_groups/{id}", kJSON, kJSON, 200,
                 kLists400, models::SecurityGroup,
                 fields::BodyOf<models::PatchSecurityGroupsIDParamsBody>::Field, fields::PathID)
CORVEL_OPERATION(DeleteSecurityGroupsID, "DELETE", "/security_groups/{id}", kJSON, kJSON, 204,
                 kLists404, models::Quarnerror, fields::PathID)
CORVEL_OPERATION(GetSecurityGroupsIDTags, "GET", "/security_groups/{id}/tags", kJSON, kJSON, 200,
                 kLists404, models::GetSecurityGroupsIDTagsOKBody, fields::PathID)
CORVEL_TAG_NAME_OPERATIONS(SecurityGroups, "/security_groups")

// Security group network interfaces.
CORVEL_OPERATION(GetSecurityGroupsSecurityGroupIDNetworkInterfaces, "GET",
                 "/security_groups/{security_group_id}/network_interfaces", kJSON, kJSON, 200,
                 kLists404, models::GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody,
                 fields::PathSecurityGroupID)
CORVEL_OPERATION(GetSecurityGroupsSecurityGroupIDNetworkInterfacesID, "GET",
                 "/security_groups/{security_group_id}/network_interfaces/{id}", kJSON, kJSON, 200,
                 kLists404, models::InstanceNetworkInterface, fields::PathID,
                 fields::PathSecurityGroupID)
CORVEL_OPERATION(PutSecurityGroupsSecurityGroupIDNetworkInterfacesID, "PUT",
                 "/security_groups/{security_group_id}/network_interfaces/{id}", kJSON, kJSON, 201,
                 kLists400And404, models::InstanceNetworkInterface, fields::PathID,
                 fields::PathSecurityGroupID)
CORVEL_OPERATION(DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesID, "DELETE",
                 "/security_groups/{security_group_id}/network_interfaces/{id}", kJSON, kJSON, 204,
                 kLists404, models::Quarnerror, fields::PathID, fields::PathSecurityGroupID)

// Security group rules.
CORVEL_OPERATION(GetSecurityGroupsSecurityGroupIDRules, "GET",
                 "/security_groups/{security_group_id}/rules", kJSON, kJSON, 200, kListsNone,
                 models::GetSecurityGroupsSecurityGroupIDRulesOKBody, fields::PathSecurityGroupID)
CORVEL_OPERATION(GetSecurityGroupsSecurityGroupIDRulesID, "GET",
                 "/security_groups/{security_group_id}/rules/{id}", kJSON, kJSON, 200, kLists404,
                 models::SecurityGroupRule, fields::PathID, fields::PathSecurityGroupID)
CORVEL_OPERATION(PostSecurityGroupsSecurityGroupIDRules, "POST",
                 "/security_groups/{security_group_id}/rules", kNoMedia, kNoMedia, 201,
                 kLists400And404, models::SecurityGroupRule,
                 fields::BodyOf<models::SecurityGroupRuleTemplate>::Field,
                 fields::PathSecurityGroupID)
CORVEL_OPERATION(PatchSecurityGroupsSecurityGroupIDRulesID, "PATCH",
                 "/security_groups/{security_group_id}/rules/{id}", kJSON, kJSON, 201, kLists400,
                 models::SecurityGroupRule,
                 fields::BodyOf<models::SecurityGroupRuleTemplate>::Field, fields::PathID,
                 fields::PathSecurityGroupID)
CORVEL_OPERATION(DeleteSecurityGroupsSecurityGroupIDRulesID, "DELETE",
                 "/security_groups/{security_group_id}/rules/{id}", kJSON, kJSON, 204, kLists404,
                 models::Quarnerror, fields::PathID, fields::PathSecurityGroupID)

}  // namespace corvel::api::client::network
