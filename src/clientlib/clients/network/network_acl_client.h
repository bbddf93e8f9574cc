// The network ACL resource client: list, show, create, rename and delete
// ACLs, and list, show, add, change and delete their rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api/models/network.h"
#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::network {

// The start of the error of a rule add with a protocol other than all, icmp,
// tcp and udp (the protocol follows as passed).
inline constexpr std::string_view kUnknownProtocolText = "Unknown protocol ";

// Rule numbers (ICMP type and code, port minimum and maximum) are signed: a
// negative number is absent and leaves its field out of the body.
class NetworkAclClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

  // One page of ACLs: limit 50; `tag`, `resource_group.id` and `start` only
  // when not empty.
  platform::Result<Page<api::models::NetworkACL>> ListWithFilter(
      const std::string& tag, const std::string& resource_group_id, const std::string& start) const;
  platform::Result<Page<api::models::NetworkACL>> List(const std::string& start) const;
  platform::Result<api::models::NetworkACL> Get(const std::string& id) const;
  // The body goes out as given.
  platform::Result<api::models::NetworkACL> Create(
      const api::models::PostNetworkAclsParamsBody& body) const;
  platform::Status Delete(const std::string& id) const;
  platform::Result<api::models::NetworkACL> Update(const std::string& id,
                                                   const std::string& name) const;

  // One page of the ACL's rules: limit 50; `direction` and `start` only when
  // not empty.
  platform::Result<Page<api::models::NetworkACLRule>> ListRules(
      const std::string& acl_id, const std::string& start, const std::string& direction = "") const;
  platform::Result<api::models::NetworkACLRule> GetRule(const std::string& acl_id,
                                                        const std::string& rule_id) const;
  // Sends the numbers of `protocol` only (compared exactly): the ICMP pair
  // for "icmp", the ports for "tcp" and "udp" (a minimum of 0 is not sent),
  // none for "all"; any other protocol fails without a request.
  platform::Result<api::models::NetworkACLRule> AddRule(
      const std::string& acl_id, const std::string& name, const std::string& source,
      const std::string& destination, const std::string& direction, const std::string& action,
      const std::string& protocol, int64_t icmp_type, int64_t icmp_code, int64_t port_min,
      int64_t port_max, const std::string& before_rule_id) const;
  // Sends each non-empty text and each number that is 0 or more, whatever
  // the protocol; nothing given sends "{}".
  platform::Result<api::models::NetworkACLRule> UpdateRule(
      const std::string& acl_id, const std::string& rule_id, const std::string& name,
      const std::string& source, const std::string& destination, const std::string& direction,
      const std::string& action, const std::string& protocol, int64_t port_min, int64_t port_max,
      int64_t icmp_code, int64_t icmp_type, const std::string& before_rule_id) const;
  platform::Status DeleteRule(const std::string& acl_id, const std::string& rule_id) const;
};

}  // namespace corvel::clientlib::clients::network
