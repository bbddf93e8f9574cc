// The security group resource client.
#include "clientlib/clients/network/security_group_client.h"

#include <memory>
#include <optional>

#include "api/client/network/operations.h"

namespace corvel::clientlib::clients::network {

namespace net = api::client::network;
namespace models = api::models;
using platform::Result;

namespace {

// The remote of a rule from its three texts: none when all are empty, an
// error when more than one is given.
Result<std::optional<models::SecurityGroupRuleTemplateRemote>> RemoteOf(const RuleFields& rule) {
  // Which of the three remotes are given is judged by non-emptiness alone; a text of spaces counts
  // as given.
  const bool address = !rule.remote_address.empty();
  const bool cidr = !rule.remote_cidr_block.empty();
  const bool group = !rule.remote_group_id.empty();
  // True when two or more are given: for example an address with a CIDR block, or all three, fails
  // before any body is built.
  if ((address && (cidr || group)) || (cidr && group)) {
    return platform::Error("only one remote field is allowed");
  }
  std::optional<models::SecurityGroupRuleTemplateRemote> remote;
  // All three texts are copied in, but after the check at most one of them is non-empty.
  if (address || cidr || group) {
    remote.emplace();
    remote->Address = rule.remote_address;
    remote->CidrBlock = rule.remote_cidr_block;
    remote->ID = rule.remote_group_id;
  }
  // nullopt when none was given, so the rule gets no Remote.
  return remote;
}

// A number below floor is absent: AtLeast(0, 1) gives none, AtLeast(1, 1) gives 1, and AtLeast(-1,
// 0) gives none.
std::optional<int64_t> AtLeast(int64_t value, int64_t floor) {
  if (value < floor) return std::nullopt;
  return value;
}

}  // namespace

Result<Page<models::SecurityGroup>> SecurityGroupClient::ListWithFilter(
    const std::string& tag, const std::string& vpc_id, const std::string& resource_group_id,
    const std::string& start) const {
  net::GetSecurityGroupsParams params;
  // At most 50 records; tag, VPC, resource group and start are each left out when empty.
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetVpcID(Optional(vpc_id));
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetStart(Optional(start));
  // Records from the SecurityGroups member and the cursor from the next link; an unreadable member
  // or link fails rather than ending the list.
  return ListPage<net::ops::GetSecurityGroups>(network(), params,
                                               &models::GetSecurityGroupsOKBody::SecurityGroups);
}

Result<Page<models::SecurityGroup>> SecurityGroupClient::List(const std::string& start) const {
  return ListWithFilter("", "", "", start);
}

Result<models::SecurityGroup> SecurityGroupClient::Get(const std::string& id) const {
  net::GetSecurityGroupsIDParams params;
  params.SetID(id);
  return Call<net::ops::GetSecurityGroupsID>(network(), params);
}

Result<models::SecurityGroup> SecurityGroupClient::Create(
    const models::PostSecurityGroupsParamsBody& body) const {
  net::PostSecurityGroupsParams params;
  // The caller's body is copied into a new shared object and sent as given.
  params.SetBody(std::make_shared<models::PostSecurityGroupsParamsBody>(body));
  return Call<net::ops::PostSecurityGroups>(network(), params);
}

Result<models::SecurityGroup> SecurityGroupClient::Update(const std::string& id,
                                                          const std::string& name) const {
  auto body = std::make_shared<models::PatchSecurityGroupsIDParamsBody>();
  // Only the name is patched.
  body->Name = name;
  net::PatchSecurityGroupsIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchSecurityGroupsID>(network(), params);
}

platform::Status SecurityGroupClient::Delete(const std::string& id) const {
  net::DeleteSecurityGroupsIDParams params;
  params.SetID(id);
  return Do<net::ops::DeleteSecurityGroupsID>(network(), params);
}

Result<models::GetSecurityGroupsSecurityGroupIDRulesOKBodyRules> SecurityGroupClient::ListRules(
    const std::string& group_id) const {
  net::GetSecurityGroupsSecurityGroupIDRulesParams params;
  params.SetSecurityGroupID(group_id);
  // Not paged: no limit or start is set and the next link is not read; only the Rules member comes
  // back.
  auto payload = Call<net::ops::GetSecurityGroupsSecurityGroupIDRules>(network(), params);
  if (!payload) return payload.error();
  return std::move(payload->Rules);
}

Result<models::SecurityGroupRule> SecurityGroupClient::GetRule(const std::string& group_id,
                                                               const std::string& rule_id) const {
  net::GetSecurityGroupsSecurityGroupIDRulesIDParams params;
  params.SetSecurityGroupID(group_id);
  params.SetID(rule_id);
  return Call<net::ops::GetSecurityGroupsSecurityGroupIDRulesID>(network(), params);
}

Result<models::SecurityGroupRule> SecurityGroupClient::AddRule(const std::string& group_id,
                                                               const RuleFields& rule) const {
  // The remote is checked first, so conflicting remotes fail without a request.
  auto remote = RemoteOf(rule);
  if (!remote) return remote.error();
  auto body = std::make_shared<models::SecurityGroupRuleTemplate>();
  // Direction, IP version and protocol are assigned as passed.
  body->Direction = rule.direction;
  body->IPVersion = rule.ip_version;
  body->Protocol = rule.protocol;
  body->Remote = std::move(*remote);
  // Exact comparison, as in the ACL client: only icmp, tcp, udp and all pass.
  if (rule.protocol == "icmp") {
    body->Code = AtLeast(rule.icmp_code, 0);
    body->Type = AtLeast(rule.icmp_type, 0);
  } else if (rule.protocol == "tcp" || rule.protocol == "udp") {
    // PortMax from 0 up, PortMin from 1 up: port_min 0 is left out, as in the ACL rule add.
    body->PortMax = AtLeast(rule.port_max, 0);
    body->PortMin = AtLeast(rule.port_min, 1);
  } else if (rule.protocol != "all") {
    // The same wording as the ACL client's unknown-protocol error, with the protocol appended; no
    // request is made.
    return platform::Error("Unknown protocol " + rule.protocol);
  }
  net::PostSecurityGroupsSecurityGroupIDRulesParams params;
  params.SetSecurityGroupID(group_id);
  params.SetBody(std::move(body));
  return Call<net::ops::PostSecurityGroupsSecurityGroupIDRules>(network(), params);
}

Result<models::SecurityGroupRule> SecurityGroupClient::UpdateRule(const std::string& group_id,
                                                                  const std::string& rule_id,
                                                                  const RuleFields& rule) const {
  // The remote rule holds here too: more than one remote text fails before the body is built.
  auto remote = RemoteOf(rule);
  if (!remote) return remote.error();
  auto body = std::make_shared<models::SecurityGroupRuleTemplate>();
  body->Remote = std::move(*remote);
  body->Direction = rule.direction;
  body->IPVersion = rule.ip_version;
  // Protocol only when not empty, while direction and IP version above are assigned as given.
  if (!rule.protocol.empty()) body->Protocol = rule.protocol;
  // Every number from 0 up whatever the protocol, so a port minimum of 0 is sent here, unlike in
  // AddRule.
  body->Code = AtLeast(rule.icmp_code, 0);
  body->Type = AtLeast(rule.icmp_type, 0);
  body->PortMin = AtLeast(rule.port_min, 0);
  body->PortMax = AtLeast(rule.port_max, 0);
  net::PatchSecurityGroupsSecurityGroupIDRulesIDParams params;
  params.SetSecurityGroupID(group_id);
  // The rule is named by the group id and its own id.
  params.SetID(rule_id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchSecurityGroupsSecurityGroupIDRulesID>(network(), params);
}

platform::Status SecurityGroupClient::DeleteRule(const std::string& group_id,
                                                 const std::string& rule_id) const {
  net::DeleteSecurityGroupsSecurityGroupIDRulesIDParams params;
  params.SetSecurityGroupID(group_id);
  params.SetID(rule_id);
  return Do<net::ops::DeleteSecurityGroupsSecurityGroupIDRulesID>(network(), params);
}

Result<models::GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBodyNetworkInterfaces>
SecurityGroupClient::ListNetworkInterfaces(const std::string& group_id) const {
  // Not paged either: only the NetworkInterfaces member of the answer is returned.
  net::GetSecurityGroupsSecurityGroupIDNetworkInterfacesParams params;
  params.SetSecurityGroupID(group_id);
  auto payload =
      Call<net::ops::GetSecurityGroupsSecurityGroupIDNetworkInterfaces>(network(), params);
  if (!payload) return payload.error();
  return std::move(payload->NetworkInterfaces);
}

Result<models::InstanceNetworkInterface> SecurityGroupClient::GetNetworkInterface(
    const std::string& group_id, const std::string& interface_id) const {
  net::GetSecurityGroupsSecurityGroupIDNetworkInterfacesIDParams params;
  params.SetSecurityGroupID(group_id);
  params.SetID(interface_id);
  return Call<net::ops::GetSecurityGroupsSecurityGroupIDNetworkInterfacesID>(network(), params);
}

Result<models::InstanceNetworkInterface> SecurityGroupClient::AddNetworkInterface(
    const std::string& group_id, const std::string& interface_id) const {
  // Adding the interface to the group is a Put named by both ids with no body; the answer is the
  // interface as decoded.
  net::PutSecurityGroupsSecurityGroupIDNetworkInterfacesIDParams params;
  params.SetSecurityGroupID(group_id);
  params.SetID(interface_id);
  return Call<net::ops::PutSecurityGroupsSecurityGroupIDNetworkInterfacesID>(network(), params);
}

platform::Status SecurityGroupClient::DeleteNetworkInterface(
    const std::string& group_id, const std::string& interface_id) const {
  net::DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesIDParams params;
  params.SetSecurityGroupID(group_id);
  params.SetID(interface_id);
  // Only success or the converted error.
  return Do<net::ops::DeleteSecurityGroupsSecurityGroupIDNetworkInterfacesID>(network(), params);
}

}  // namespace corvel::clientlib::clients::network
