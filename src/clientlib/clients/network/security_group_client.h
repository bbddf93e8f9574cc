// The security group resource client: groups, the rules inside a group and
// the network interfaces that are members of a group.
#pragma once

#include <cstdint>
#include <string>

#include "api/models/security_group.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::network {

// The fields of a rule as the add and change calls take them. Each number
// below 0 stands for one that was not given; of the three remote texts at
// most one may be non-empty.
struct RuleFields {
  std::string direction;
  std::string ip_version;
  std::string protocol;
  std::string remote_address;
  std::string remote_cidr_block;
  std::string remote_group_id;
  int64_t icmp_type = -1;
  int64_t icmp_code = -1;
  int64_t port_min = -1;
  int64_t port_max = -1;
};

class SecurityGroupClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // One page of groups: limit 50; tag, VPC id, resource group id and start
  // only when not empty.
  platform::Result<Page<api::models::SecurityGroup>> ListWithFilter(
      const std::string& tag, const std::string& vpc_id, const std::string& resource_group_id,
      const std::string& start) const;
  platform::Result<Page<api::models::SecurityGroup>> List(const std::string& start) const;
  platform::Result<api::models::SecurityGroup> Get(const std::string& id) const;
  // Sends the caller's body unchanged.
  platform::Result<api::models::SecurityGroup> Create(
      const api::models::PostSecurityGroupsParamsBody& body) const;
  // Renames the group; an empty name is not written.
  platform::Result<api::models::SecurityGroup> Update(const std::string& id,
                                                      const std::string& name) const;
  platform::Status Delete(const std::string& id) const;

  // Every rule of the group, in one request.
  platform::Result<api::models::GetSecurityGroupsSecurityGroupIDRulesOKBodyRules> ListRules(
      const std::string& group_id) const;
  platform::Result<api::models::SecurityGroupRule> GetRule(const std::string& group_id,
                                                           const std::string& rule_id) const;
  // Adds a rule. Only the numbers of the protocol are sent ("icmp": type and
  // code when 0 or more; "tcp"/"udp": the maximum port when 0 or more, the
  // minimum port when above 0; "all": none). An unknown protocol (compared
  // exactly) or more than one remote fails without a request.
  platform::Result<api::models::SecurityGroupRule> AddRule(const std::string& group_id,
                                                           const RuleFields& rule) const;
  // Changes a rule: every non-empty text and every number 0 or more is sent,
  // whatever the protocol. More than one remote fails without a request.
  platform::Result<api::models::SecurityGroupRule> UpdateRule(const std::string& group_id,
                                                              const std::string& rule_id,
                                                              const RuleFields& rule) const;
  platform::Status DeleteRule(const std::string& group_id, const std::string& rule_id) const;

  // Every member interface of the group, in one request.
  platform::Result<
      api::models::GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBodyNetworkInterfaces>
  ListNetworkInterfaces(const std::string& group_id) const;
  platform::Result<api::models::InstanceNetworkInterface> GetNetworkInterface(
      const std::string& group_id, const std::string& interface_id) const;
  // Makes an existing interface a member of the group.
  platform::Result<api::models::InstanceNetworkInterface> AddNetworkInterface(
      const std::string& group_id, const std::string& interface_id) const;
  // Ends the interface's membership; the interface itself stays.
  platform::Status DeleteNetworkInterface(const std::string& group_id,
                                          const std::string& interface_id) const;
};

}  // namespace corvel::clientlib::clients::network
