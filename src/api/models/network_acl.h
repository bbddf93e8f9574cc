// Network ACL records: the ACL and its rules, their pages, the tags and the
// create and update bodies of ACLs and rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

// One rule of a network ACL.
struct NetworkACLRule {
  // Checked by OneOf against the kNetworkACLRuleAction table; text values must match exactly, so
  // letter case counts.
  std::string Action;
  // Optional, so an unset Before can be told apart from a reference whose fields are all empty.
  std::optional<ResourceReference> Before;
  // Code, Type, PortMax and PortMin are optional integers, so an unset value differs from zero.
  // None of them has a range check in kMembers.
  std::optional<int64_t> Code;
  DateTime CreatedAt;
  // Destination and Source are plain strings with no Pattern or OneOf attached in kMembers.
  std::string Destination;
  std::string Direction;
  std::string Href;
  std::string ID;
  // IPVersion, like Action and Direction, is tied to its own allowed-values table by OneOf.
  std::string IPVersion;
  std::string Name;
  // PortMax and PortMin are separate optionals, and nothing in kMembers relates the two values.
  std::optional<int64_t> PortMax;
  std::optional<int64_t> PortMin;
  // Protocol carries no table check here, unlike the protocol of a security group rule.
  std::string Protocol;
  std::string Source;
  std::optional<int64_t> Type;

  // Each Member pairs a JSON key with the field it fills and any checks on it. The keys run in
  // alphabetical order, as in every member list of this file; for example, port_max comes before
  // port_min. The list is static constexpr, so every key and check argument must be a constant
  // expression.
  static constexpr auto kMembers =
      MemberList{Member("action", &NetworkACLRule::Action, OneOf{kNetworkACLRuleAction}),
                 Member("before", &NetworkACLRule::Before),
                 Member("code", &NetworkACLRule::Code),
                 Member("created_at", &NetworkACLRule::CreatedAt),
                 Member("destination", &NetworkACLRule::Destination),
                 Member("direction", &NetworkACLRule::Direction, OneOf{kNetworkACLRuleDirection}),
                 Member("href", &NetworkACLRule::Href, Pattern{kUrlPattern}),
                 Member("id", &NetworkACLRule::ID),
                 Member("ip_version", &NetworkACLRule::IPVersion, OneOf{kNetworkACLRuleIPVersion}),
                 Member("name", &NetworkACLRule::Name, Pattern{kNamePattern}),
                 Member("port_max", &NetworkACLRule::PortMax),
                 Member("port_min", &NetworkACLRule::PortMin),
                 Member("protocol", &NetworkACLRule::Protocol),
                 Member("source", &NetworkACLRule::Source),
                 Member("type", &NetworkACLRule::Type)};
};

using NetworkACLRules = NamedList<NetworkACLRule>;
using NetworkACLSubnets = NamedList<ResourceReference>;

// One network ACL.
struct NetworkACL {
  // Only Href and Name carry checks; CreatedAt, Crn and ID are listed without any.
  DateTime CreatedAt;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  // Optional, so a missing resource group is distinct from an empty reference.
  std::optional<ResourceReference> ResourceGroup;
  // Rules holds whole rule records, while Subnets holds only ResourceReference items.
  NetworkACLRules Rules;
  NetworkACLSubnets Subnets;
  // Tags are plain strings with no per-item check.
  std::vector<std::string> Tags;

  static constexpr auto kMembers =
      MemberList{Member("created_at", &NetworkACL::CreatedAt),
                 Member("crn", &NetworkACL::Crn),
                 Member("href", &NetworkACL::Href, Pattern{kUrlPattern}),
                 Member("id", &NetworkACL::ID),
                 Member("name", &NetworkACL::Name, Pattern{kNamePattern}),
                 Member("resource_group", &NetworkACL::ResourceGroup),
                 Member("rules", &NetworkACL::Rules),
                 Member("subnets", &NetworkACL::Subnets),
                 Member("tags", &NetworkACL::Tags)};
};

using GetNetworkAclsOKBodyFirst = PageFirst;
using GetNetworkAclsOKBodyNetworkAcls = NamedList<NetworkACL>;

// One page of the ACL list.
struct GetNetworkAclsOKBody : PageLinks {
  // Holds only the ACLs. The page's other members come from the shared kPage entries, which this
  // struct does not declare itself.
  GetNetworkAclsOKBodyNetworkAcls NetworkAcls;

  // The shared page entries are placed around network_acls to keep alphabetical key order, so
  // network_acls sits between limit and next.
  static constexpr auto kMembers =
      MemberList{kPageFirst, kPageLimit, Member("network_acls", &GetNetworkAclsOKBody::NetworkAcls),
                 kPageNext, kPageTotalCount};
};

using GetNetworkAclsNetworkACLIDRulesOKBodyFirst = PageFirst;
using GetNetworkAclsNetworkACLIDRulesOKBodyRules = NamedList<NetworkACLRule>;

// One page of an ACL's rule list.
struct GetNetworkAclsNetworkACLIDRulesOKBody : PageLinks {
  // A rule page, laid out like the ACL page but holding NetworkACLRule items.
  GetNetworkAclsNetworkACLIDRulesOKBodyRules Rules;

  // Here rules sorts after next, so its Member follows kPageNext, unlike network_acls in the ACL
  // page.
  static constexpr auto kMembers =
      MemberList{kPageFirst, kPageLimit, kPageNext,
                 Member("rules", &GetNetworkAclsNetworkACLIDRulesOKBody::Rules), kPageTotalCount};
};

using GetNetworkAclsIDTagsOKBody = TagsBody;
using PatchNetworkAclsIDParamsBody = RenameBody;

// A rule as the add and change bodies state it; the two bodies differ only in
// their allowed-values tables.
template <int kActionTable, int kDirectionTable>
struct NetworkACLRuleBody {
  // Action and Direction take their tables from the template arguments, so one definition serves
  // both bodies. Each argument set is a distinct type and is listed separately in
  // CORVEL_NETWORK_ACL_RECORDS.
  std::string Action;
  // Before is kept from the rule record. The body has no CreatedAt, Href, ID or IPVersion, all of
  // which the rule record carries.
  std::optional<ResourceReference> Before;
  std::optional<int64_t> Code;
  std::string Destination;
  std::string Direction;
  std::string Name;
  std::optional<int64_t> PortMax;
  std::optional<int64_t> PortMin;
  std::string Protocol;
  std::string Source;
  std::optional<int64_t> Type;

  // OneOf{kActionTable} reads the template argument. The Post alias is therefore checked against
  // the Post tables, and the Patch alias against the Patch tables.
  static constexpr auto kMembers =
      MemberList{Member("action", &NetworkACLRuleBody::Action, OneOf{kActionTable}),
                 Member("before", &NetworkACLRuleBody::Before),
                 Member("code", &NetworkACLRuleBody::Code),
                 Member("destination", &NetworkACLRuleBody::Destination),
                 Member("direction", &NetworkACLRuleBody::Direction, OneOf{kDirectionTable}),
                 Member("name", &NetworkACLRuleBody::Name, Pattern{kNamePattern}),
                 Member("port_max", &NetworkACLRuleBody::PortMax),
                 Member("port_min", &NetworkACLRuleBody::PortMin),
                 Member("protocol", &NetworkACLRuleBody::Protocol),
                 Member("source", &NetworkACLRuleBody::Source),
                 Member("type", &NetworkACLRuleBody::Type)};
};

using PostNetworkAclsNetworkACLIDRulesParamsBody =
    NetworkACLRuleBody<kPostNetworkAclsNetworkACLIDRulesParamsBodyAction,
                       kPostNetworkAclsNetworkACLIDRulesParamsBodyDirection>;
using PatchNetworkAclsNetworkACLIDRulesIDParamsBody =
    NetworkACLRuleBody<kPatchNetworkAclsNetworkACLIDRulesIDParamsBodyAction,
                       kPatchNetworkAclsNetworkACLIDRulesIDParamsBodyDirection>;

// One rule of a new ACL.
struct PostNetworkAclsParamsBodyRulesItems {
  // Matches NetworkACLRuleBody except that it has no Before. The template cannot serve here, since
  // it always declares Before; this struct also has its own pair of tables.
  std::string Action;
  std::optional<int64_t> Code;
  std::string Destination;
  std::string Direction;
  std::string Name;
  std::optional<int64_t> PortMax;
  std::optional<int64_t> PortMin;
  std::string Protocol;
  std::string Source;
  std::optional<int64_t> Type;

  // Same alphabetical layout as the template body, with before dropped from between action and
  // code.
  static constexpr auto kMembers =
      MemberList{Member("action", &PostNetworkAclsParamsBodyRulesItems::Action,
                        OneOf{kPostNetworkAclsParamsBodyRulesItemsAction}),
                 Member("code", &PostNetworkAclsParamsBodyRulesItems::Code),
                 Member("destination", &PostNetworkAclsParamsBodyRulesItems::Destination),
                 Member("direction", &PostNetworkAclsParamsBodyRulesItems::Direction,
                        OneOf{kPostNetworkAclsParamsBodyRulesItemsDirection}),
                 Member("name", &PostNetworkAclsParamsBodyRulesItems::Name, Pattern{kNamePattern}),
                 Member("port_max", &PostNetworkAclsParamsBodyRulesItems::PortMax),
                 Member("port_min", &PostNetworkAclsParamsBodyRulesItems::PortMin),
                 Member("protocol", &PostNetworkAclsParamsBodyRulesItems::Protocol),
                 Member("source", &PostNetworkAclsParamsBodyRulesItems::Source),
                 Member("type", &PostNetworkAclsParamsBodyRulesItems::Type)};
};

using PostNetworkAclsParamsBodyRules = NamedList<PostNetworkAclsParamsBodyRulesItems>;
using PostNetworkAclsParamsBodyResourceGroup = IDReference;
using PostNetworkAclsParamsBodySourceNetworkACL = CrnIDNameReference;

// The body that creates an ACL.
struct PostNetworkAclsParamsBody {
  std::string Name;
  // An IDReference, not the ResourceReference that the ACL record holds for its group.
  std::optional<PostNetworkAclsParamsBodyResourceGroup> ResourceGroup;
  // Each rule item is checked by the item type's own member list.
  PostNetworkAclsParamsBodyRules Rules;
  // Optional; it takes a CrnIDNameReference.
  std::optional<PostNetworkAclsParamsBodySourceNetworkACL> SourceNetworkACL;
  std::vector<std::string> Tags;

  // Only name carries a direct check here; the nested records bring their own checks.
  static constexpr auto kMembers =
      MemberList{Member("name", &PostNetworkAclsParamsBody::Name, Pattern{kNamePattern}),
                 Member("resource_group", &PostNetworkAclsParamsBody::ResourceGroup),
                 Member("rules", &PostNetworkAclsParamsBody::Rules),
                 Member("source_network_acl", &PostNetworkAclsParamsBody::SourceNetworkACL),
                 Member("tags", &PostNetworkAclsParamsBody::Tags)};
};

// The records of this file, compiled once, in network_acl.cpp.
// clang-format off
#define CORVEL_NETWORK_ACL_RECORDS(X)              \
  X(NetworkACLRule)                                \
  X(NetworkACL)                                    \
  X(GetNetworkAclsOKBody)                          \
  X(GetNetworkAclsNetworkACLIDRulesOKBody)         \
  X(PostNetworkAclsNetworkACLIDRulesParamsBody)    \
  X(PatchNetworkAclsNetworkACLIDRulesIDParamsBody) \
  X(PostNetworkAclsParamsBodyRulesItems)           \
  X(PostNetworkAclsParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Declares the engine of each of the eight listed records extern at global scope, after the
// namespace is closed. Files that include this header then use the one compilation in
// network_acl.cpp. Aliases outside the list, such as GetNetworkAclsIDTagsOKBody, are not covered
// by this line.
CORVEL_NETWORK_ACL_RECORDS(CORVEL_RECORD_EXTERN)
