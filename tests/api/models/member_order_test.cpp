// Every record of these areas declares its members in the byte order of their
// JSON keys, which is the order they are written in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/models.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::ExpectKeyOrder;

TEST(MemberOrder, KeysStandInByteOrder) {
  ExpectKeyOrder<ResourceReference, NameReference, Next, NetworkInterfaceReference,
                 VolumeAttachmentReference, PageFirst, TagsBody, ZonePart, IDReference,
                 CrnIDNameReference, RenameBody, InterfaceReference, Quarnerror,
                 QuarnerrorErrorsItems, QuarnerrorErrorsItemsTarget>();
  ExpectKeyOrder<FloatingIP, GetFloatingIpsOKBody, PostFloatingIpsParamsBody,
                 PatchFloatingIpsIDParamsBody, InstanceNetworkInterface, Region, Zone,
                 GetRegionsOKBody, GetRegionsRegionNameZonesOKBody>();
  ExpectKeyOrder<Vpc, AddressPoolPrefix, GetVpcsOKBody, GetVpcsVpcIDAddressPrefixesOKBody,
                 PostVpcsParamsBody, PostVpcsVpcIDAddressPrefixesParamsBody,
                 PatchVpcsVpcIDAddressPrefixesIDParamsBody, Subnet, GetSubnetsOKBody,
                 PostSubnetsParamsBody, PatchSubnetsIDParamsBody>();
  ExpectKeyOrder<PublicGatewayFloatingIP, PublicGateway, GetPublicGatewaysOKBody,
                 PostPublicGatewaysParamsBodyFloatingIP, PostPublicGatewaysParamsBody>();
  ExpectKeyOrder<NetworkACLRule, NetworkACL, GetNetworkAclsOKBody,
                 GetNetworkAclsNetworkACLIDRulesOKBody, PostNetworkAclsNetworkACLIDRulesParamsBody,
                 PatchNetworkAclsNetworkACLIDRulesIDParamsBody, PostNetworkAclsParamsBodyRulesItems,
                 PostNetworkAclsParamsBody>();
  ExpectKeyOrder<SecurityGroupRuleRemote, SecurityGroupRule, SecurityGroupRuleTemplateRemote,
                 SecurityGroupRuleTemplate, SecurityGroup, GetSecurityGroupsOKBody,
                 GetSecurityGroupsSecurityGroupIDRulesOKBody,
                 GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody,
                 PostSecurityGroupsParamsBody>();
}

}  // namespace
}  // namespace corvel::api::models
