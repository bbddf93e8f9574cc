// Every record of these areas declares its members in the byte order of their
// JSON keys, which is the order they are written in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/models/models.h"

namespace corvel::api::models {
namespace {

// Collects a record's JSON keys in declaration order. For a merged record it joins the keys of
// each part in the order AllOf lists them, and recurses, so a part that is itself merged is
// flattened as well.
template <class R>
std::vector<std::string> Keys() {
  // The requires-expression picks the branch at compile time. Only the taken branch is
  // instantiated, so a merged record need not supply kMembers.
  if constexpr (requires { typename R::AllOfParts; }) {
    return []<class... Parts>(AllOf<Parts...>) {
      std::vector<std::string> keys;
      (
          [&] {
            // The comma fold runs the lambda once per part, left to right, so every key of an
            // earlier part comes before the keys of a later one. Parts with keys {a, c} and {b}
            // give a, c, b, which the sort check then rejects.
            for (auto& k : Keys<Parts>()) keys.push_back(k);
          }(),
          ...);
      return keys;
    }(typename R::AllOfParts{});
  } else {
    return Apply([](const auto&... m) { return std::vector<std::string>{std::string(m.key)...}; },
                 R::kMembers);
  }
}

template <class... Rs>
void ExpectKeyOrder() {
  (
      [] {
        auto keys = Keys<Rs>();
        // std::string compares character by character as bytes. "network_interfaces" sorts before
        // "next" because 't' is less than 'x' at the third character, and every uppercase letter
        // sorts before every lowercase one.
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << testing::PrintToString(keys);
        // is_sorted accepts equal neighbours. On a sorted list, adjacent_find finds any key
        // declared twice, which makes the required order strict.
        EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end()) == keys.end())
            << testing::PrintToString(keys);
      }(),
      ...);
}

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
