// The network ACL resource client.
#include "clientlib/clients/network/network_acl_client.h"

#include <memory>
#include <optional>

#include "api/client/network/operations.h"

namespace corvel::clientlib::clients::network {

namespace net = api::client::network;
namespace models = api::models;
using platform::Result;

namespace {

// A number of the rule bodies: absent when negative.
std::optional<int64_t> Present(int64_t value) {
  // For example -1 gives an absent value and 0 gives 0, so 0 is still sent.
  if (value < 0) return std::nullopt;
  return value;
}

// The rule that a new or changed rule is to precede: only its id, when given.
std::optional<models::ResourceReference> BeforeRule(const std::string& id) {
  // An empty id gives no Before member; otherwise a reference that carries only the id.
  if (id.empty()) return std::nullopt;
  models::ResourceReference before;
  before.ID = id;
  return before;
}

// The texts of a rule body; an empty text is left out of the body.
template <class Body>
void SetRuleTexts(Body& body, const std::string& name, const std::string& source,
                  const std::string& destination, const std::string& direction,
                  const std::string& action, const std::string& protocol) {
  // Templated so that the same assignments serve both the add body and the change body, which
  // share these member names.
  body.Name = name;
  body.Source = source;
  body.Destination = destination;
  body.Direction = direction;
  body.Action = action;
  body.Protocol = protocol;
}

}  // namespace

Result<Page<models::NetworkACL>> NetworkAclClient::ListWithFilter(
    const std::string& tag, const std::string& resource_group_id, const std::string& start) const {
  net::GetNetworkAclsParams params;
  // At most 50 records; tag, resource group and start go through Optional and are dropped when
  // empty.
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetStart(Optional(start));
  // Records come from the NetworkAcls member and the cursor from the next link; an unreadable
  // member or link is a failure, not an end of the list.
  return ListPage<net::ops::GetNetworkAcls>(network(), params,
                                            &models::GetNetworkAclsOKBody::NetworkAcls);
}

Result<Page<models::NetworkACL>> NetworkAclClient::List(const std::string& start) const {
  return ListWithFilter("", "", start);
}

Result<models::NetworkACL> NetworkAclClient::Get(const std::string& id) const {
  net::GetNetworkAclsIDParams params;
  params.SetID(id);
  return Call<net::ops::GetNetworkAclsID>(network(), params);
}

Result<models::NetworkACL> NetworkAclClient::Create(
    const models::PostNetworkAclsParamsBody& body) const {
  net::PostNetworkAclsParams params;
  // make_shared copies the caller's body, so the caller's own object is left unchanged.
  params.SetBody(std::make_shared<models::PostNetworkAclsParamsBody>(body));
  return Call<net::ops::PostNetworkAcls>(network(), params);
}

platform::Status NetworkAclClient::Delete(const std::string& id) const {
  net::DeleteNetworkAclsIDParams params;
  params.SetID(id);
  return Do<net::ops::DeleteNetworkAclsID>(network(), params);
}

Result<models::NetworkACL> NetworkAclClient::Update(const std::string& id,
                                                    const std::string& name) const {
  auto body = std::make_shared<models::PatchNetworkAclsIDParamsBody>();
  // Only the name is changed.
  body->Name = name;
  net::PatchNetworkAclsIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchNetworkAclsID>(network(), params);
}

Result<Page<models::NetworkACLRule>> NetworkAclClient::ListRules(
    const std::string& acl_id, const std::string& start, const std::string& direction) const {
  net::GetNetworkAclsNetworkACLIDRulesParams params;
  params.SetNetworkACLID(acl_id);
  params.SetLimit(kPageLimit);
  params.SetStart(Optional(start));
  // direction defaults to empty in the header, which leaves it out of the query.
  params.SetDirection(Optional(direction));
  return ListPage<net::ops::GetNetworkAclsNetworkACLIDRules>(
      network(), params, &models::GetNetworkAclsNetworkACLIDRulesOKBody::Rules);
}

Result<models::NetworkACLRule> NetworkAclClient::GetRule(const std::string& acl_id,
                                                         const std::string& rule_id) const {
  net::GetNetworkAclsNetworkACLIDRulesIDParams params;
  params.SetNetworkACLID(acl_id);
  params.SetID(rule_id);
  return Call<net::ops::GetNetworkAclsNetworkACLIDRulesID>(network(), params);
}

Result<models::NetworkACLRule> NetworkAclClient::AddRule(
    const std::string& acl_id, const std::string& name, const std::string& source,
    const std::string& destination, const std::string& direction, const std::string& action,
    const std::string& protocol, int64_t icmp_type, int64_t icmp_code, int64_t port_min,
    int64_t port_max, const std::string& before_rule_id) const {
  auto body = std::make_shared<models::PostNetworkAclsNetworkACLIDRulesParamsBody>();
  // Texts first; the numbers then depend on the protocol.
  SetRuleTexts(*body, name, source, destination, direction, action, protocol);
  // Exact comparison: "ICMP" or "TCP" falls through to the unknown-protocol error.
  if (protocol == "icmp") {
    body->Code = Present(icmp_code);
    body->Type = Present(icmp_type);
  } else if (protocol == "tcp" || protocol == "udp") {
    // PortMax is sent from 0 up, PortMin only from 1 up: port_min 0 with port_max 0 sends PortMax
    // 0 alone, and -1 for either leaves it out.
    body->PortMax = Present(port_max);
    if (port_min > 0) body->PortMin = port_min;
  } else if (protocol != "all") {
    return platform::Error(std::string(kUnknownProtocolText) + protocol);
  }
  // Set after the protocol check, so it is reached only for all, icmp, tcp and udp.
  body->Before = BeforeRule(before_rule_id);
  net::PostNetworkAclsNetworkACLIDRulesParams params;
  params.SetNetworkACLID(acl_id);
  params.SetBody(std::move(body));
  return Call<net::ops::PostNetworkAclsNetworkACLIDRules>(network(), params);
}

Result<models::NetworkACLRule> NetworkAclClient::UpdateRule(
    const std::string& acl_id, const std::string& rule_id, const std::string& name,
    const std::string& source, const std::string& destination, const std::string& direction,
    const std::string& action, const std::string& protocol, int64_t port_min, int64_t port_max,
    int64_t icmp_code, int64_t icmp_type, const std::string& before_rule_id) const {
  auto body = std::make_shared<models::PatchNetworkAclsNetworkACLIDRulesIDParamsBody>();
  SetRuleTexts(*body, name, source, destination, direction, action, protocol);
  // Every number goes out when 0 or more, whatever the protocol; unlike AddRule, a port minimum of
  // 0 is sent. The parameters come in the order port_min, port_max, icmp_code, icmp_type, not
  // AddRule's icmp_type, icmp_code, port_min, port_max.
  body->Type = Present(icmp_type);
  body->Code = Present(icmp_code);
  body->PortMax = Present(port_max);
  body->PortMin = Present(port_min);
  body->Before = BeforeRule(before_rule_id);
  net::PatchNetworkAclsNetworkACLIDRulesIDParams params;
  params.SetNetworkACLID(acl_id);
  params.SetID(rule_id);
  params.SetBody(std::move(body));
  return Call<net::ops::PatchNetworkAclsNetworkACLIDRulesID>(network(), params);
}

platform::Status NetworkAclClient::DeleteRule(const std::string& acl_id,
                                              const std::string& rule_id) const {
  net::DeleteNetworkAclsNetworkACLIDRulesIDParams params;
  // The rule is named by both the ACL id and its own id.
  params.SetNetworkACLID(acl_id);
  params.SetID(rule_id);
  return Do<net::ops::DeleteNetworkAclsNetworkACLIDRulesID>(network(), params);
}

}  // namespace corvel::clientlib::clients::network
