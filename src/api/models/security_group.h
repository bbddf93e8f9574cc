// Security group records: the group, its rules and member interfaces, their
// lists, the tags and the create and update bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/common.h"
#include "api/models/instance_network_interface.h"

namespace corvel::api::models {

// The other end of a rule's traffic: an address, a CIDR block or a group.
struct SecurityGroupRuleRemote {
  // Address, CidrBlock and the group fields are all plain strings, and kMembers ties none of them
  // together.
  std::string Address;
  // CidrBlock has no format check here.
  std::string CidrBlock;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;

  // Only href and name carry checks. The keys are in alphabetical order, as throughout this file.
  static constexpr auto kMembers =
      MemberList{Member("address", &SecurityGroupRuleRemote::Address),
                 Member("cidr_block", &SecurityGroupRuleRemote::CidrBlock),
                 Member("crn", &SecurityGroupRuleRemote::Crn),
                 Member("href", &SecurityGroupRuleRemote::Href, Pattern{kUrlPattern}),
                 Member("id", &SecurityGroupRuleRemote::ID),
                 Member("name", &SecurityGroupRuleRemote::Name, Pattern{kNamePattern})};
};

// One rule of a security group.
struct SecurityGroupRule {
  // Code, Type, PortMax and PortMin are optional integers, so an unset value differs from zero;
  // none has a range check.
  std::optional<int64_t> Code;
  // Direction and IPVersion are tied to their tables by OneOf.
  std::string Direction;
  std::string ID;
  std::string IPVersion;
  std::optional<int64_t> PortMax;
  std::optional<int64_t> PortMin;
  // Unlike an ACL rule's protocol, this one is both optional and table-checked. OneOf::Test takes
  // a string_view, so the check applies to the held string.
  std::optional<std::string> Protocol;
  // Holds the full remote form, Name included.
  std::optional<SecurityGroupRuleRemote> Remote;
  std::optional<int64_t> Type;

  // Direction, ip_version and protocol are checked against the SecurityGroupRule tables.
  static constexpr auto kMembers = MemberList{
      Member("code", &SecurityGroupRule::Code),
      Member("direction", &SecurityGroupRule::Direction, OneOf{kSecurityGroupRuleDirection}),
      Member("id", &SecurityGroupRule::ID),
      Member("ip_version", &SecurityGroupRule::IPVersion, OneOf{kSecurityGroupRuleIPVersion}),
      Member("port_max", &SecurityGroupRule::PortMax),
      Member("port_min", &SecurityGroupRule::PortMin),
      Member("protocol", &SecurityGroupRule::Protocol, OneOf{kSecurityGroupRuleProtocol}),
      Member("remote", &SecurityGroupRule::Remote),
      Member("type", &SecurityGroupRule::Type)};
};

// The remote end of a rule as a request states it (no name).
struct SecurityGroupRuleTemplateRemote {
  // The same members as SecurityGroupRuleRemote minus Name, the only member there with
  // kNamePattern. A template remote therefore keeps just the Href pattern.
  std::string Address;
  std::string CidrBlock;
  std::string Crn;
  std::string Href;
  std::string ID;

  // Only href is pattern-checked.
  static constexpr auto kMembers =
      MemberList{Member("address", &SecurityGroupRuleTemplateRemote::Address),
                 Member("cidr_block", &SecurityGroupRuleTemplateRemote::CidrBlock),
                 Member("crn", &SecurityGroupRuleTemplateRemote::Crn),
                 Member("href", &SecurityGroupRuleTemplateRemote::Href, Pattern{kUrlPattern}),
                 Member("id", &SecurityGroupRuleTemplateRemote::ID)};
};

// A rule as a request states it (the add and change bodies, and the rules of
// a create body).
struct SecurityGroupRuleTemplate {
  // Differs from SecurityGroupRule only in having no ID, in its remote type and in its tables.
  std::optional<int64_t> Code;
  std::string Direction;
  std::string IPVersion;
  std::optional<int64_t> PortMax;
  std::optional<int64_t> PortMin;
  std::optional<std::string> Protocol;
  std::optional<SecurityGroupRuleTemplateRemote> Remote;
  std::optional<int64_t> Type;

  // Uses the Template tables, not the SecurityGroupRule tables, so the values a request may send
  // are held apart from those a response holds.
  static constexpr auto kMembers =
      MemberList{Member("code", &SecurityGroupRuleTemplate::Code),
                 Member("direction", &SecurityGroupRuleTemplate::Direction,
                        OneOf{kSecurityGroupRuleTemplateDirection}),
                 Member("ip_version", &SecurityGroupRuleTemplate::IPVersion,
                        OneOf{kSecurityGroupRuleTemplateIPVersion}),
                 Member("port_max", &SecurityGroupRuleTemplate::PortMax),
                 Member("port_min", &SecurityGroupRuleTemplate::PortMin),
                 Member("protocol", &SecurityGroupRuleTemplate::Protocol,
                        OneOf{kSecurityGroupRuleTemplateProtocol}),
                 Member("remote", &SecurityGroupRuleTemplate::Remote),
                 Member("type", &SecurityGroupRuleTemplate::Type)};
};

using SecurityGroupNetworkInterfacesItems = InterfaceReference;
using SecurityGroupNetworkInterfaces = NamedList<SecurityGroupNetworkInterfacesItems>;
using SecurityGroupRules = NamedList<SecurityGroupRule>;

// One security group.
struct SecurityGroup {
  DateTime CreatedAt;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  // Holds InterfaceReference items, not whole interfaces. The group's interface-list body returns
  // full InstanceNetworkInterface records instead.
  SecurityGroupNetworkInterfaces NetworkInterfaces;
  std::optional<ResourceReference> ResourceGroup;
  // Full SecurityGroupRule records, each checked by its own member list.
  SecurityGroupRules Rules;
  std::vector<std::string> Tags;
  // Optional, like ResourceGroup.
  std::optional<ResourceReference> Vpc;

  // Only href and name carry direct checks; nested lists and references bring their own.
  static constexpr auto kMembers =
      MemberList{Member("created_at", &SecurityGroup::CreatedAt),
                 Member("crn", &SecurityGroup::Crn),
                 Member("href", &SecurityGroup::Href, Pattern{kUrlPattern}),
                 Member("id", &SecurityGroup::ID),
                 Member("name", &SecurityGroup::Name, Pattern{kNamePattern}),
                 Member("network_interfaces", &SecurityGroup::NetworkInterfaces),
                 Member("resource_group", &SecurityGroup::ResourceGroup),
                 Member("rules", &SecurityGroup::Rules),
                 Member("tags", &SecurityGroup::Tags),
                 Member("vpc", &SecurityGroup::Vpc)};
};

using GetSecurityGroupsOKBodyFirst = PageFirst;
using GetSecurityGroupsOKBodySecurityGroups = NamedList<SecurityGroup>;

// One page of the group list.
struct GetSecurityGroupsOKBody : PageLinks {
  // Holds only the groups; the paging members are the shared kPage entries.
  GetSecurityGroupsOKBodySecurityGroups SecurityGroups;

  // security_groups sorts after next, so its Member follows kPageNext.
  static constexpr auto kMembers = MemberList{
      kPageFirst, kPageLimit, kPageNext,
      Member("security_groups", &GetSecurityGroupsOKBody::SecurityGroups), kPageTotalCount};
};

using GetSecurityGroupsSecurityGroupIDRulesOKBodyRules = NamedList<SecurityGroupRule>;

// All rules of one group.
struct GetSecurityGroupsSecurityGroupIDRulesOKBody {
  // Unlike the group list, this body has no PageLinks base and no kPage entries, so rules is its
  // only member.
  GetSecurityGroupsSecurityGroupIDRulesOKBodyRules Rules;

  static constexpr auto kMembers =
      MemberList{Member("rules", &GetSecurityGroupsSecurityGroupIDRulesOKBody::Rules)};
};

using GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBodyNetworkInterfaces =
    NamedList<InstanceNetworkInterface>;

// All member interfaces of one group.
struct GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody {
  // Full InstanceNetworkInterface records, which is why this header includes
  // instance_network_interface.h.
  GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBodyNetworkInterfaces NetworkInterfaces;

  static constexpr auto kMembers = MemberList{
      Member("network_interfaces",
             &GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody::NetworkInterfaces)};
};

using GetSecurityGroupsIDTagsOKBody = TagsBody;
using PatchSecurityGroupsIDParamsBody = RenameBody;

using PostSecurityGroupsParamsBodyResourceGroup = IDReference;
using PostSecurityGroupsParamsBodyVpc = CrnIDNameReference;
using PostSecurityGroupsParamsBodyRules = NamedList<SecurityGroupRuleTemplate>;

// The body that creates a group; its own name has no check.
struct PostSecurityGroupsParamsBody {
  std::string Name;
  std::optional<PostSecurityGroupsParamsBodyResourceGroup> ResourceGroup;
  // Takes SecurityGroupRuleTemplate items, the request form of a rule, with no ID.
  PostSecurityGroupsParamsBodyRules Rules;
  std::vector<std::string> Tags;
  // Vpc is a CrnIDNameReference, while ResourceGroup is an IDReference; both are optional.
  std::optional<PostSecurityGroupsParamsBodyVpc> Vpc;

  // No member here carries a direct check; the nested records are checked by their own lists.
  static constexpr auto kMembers =
      MemberList{Member("name", &PostSecurityGroupsParamsBody::Name),
                 Member("resource_group", &PostSecurityGroupsParamsBody::ResourceGroup),
                 Member("rules", &PostSecurityGroupsParamsBody::Rules),
                 Member("tags", &PostSecurityGroupsParamsBody::Tags),
                 Member("vpc", &PostSecurityGroupsParamsBody::Vpc)};
};

// The records of this file, compiled once, in security_group.cpp.
// clang-format off
#define CORVEL_SECURITY_GROUP_RECORDS(X)                     \
  X(SecurityGroupRuleRemote)                                 \
  X(SecurityGroupRule)                                       \
  X(SecurityGroupRuleTemplateRemote)                         \
  X(SecurityGroupRuleTemplate)                               \
  X(SecurityGroup)                                           \
  X(GetSecurityGroupsOKBody)                                 \
  X(GetSecurityGroupsSecurityGroupIDRulesOKBody)             \
  X(GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody) \
  X(PostSecurityGroupsParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Covers the nine listed records. Aliases such as SecurityGroupNetworkInterfacesItems, the tags
// body and the rename body are outside this list.
CORVEL_SECURITY_GROUP_RECORDS(CORVEL_RECORD_EXTERN)
