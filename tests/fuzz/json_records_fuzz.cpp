// Fuzzes the JSON reader into every record family: the API session's
// tolerant body decoder, the record engine's reading, validation and writing
// of each answer and request record, and the regions client's records.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/models/models.h"
#include "api/runtime/responses.h"
#include "clientlib/session/session.h"
#include "models/geography.h"

namespace {

using namespace corvel;
namespace m = api::models;

template <class... T>
struct Types {};

// Every payload and body record of the operations, and the error document.
using ApiRecords = Types<
    m::AddressPoolPrefix, m::FloatingIP, m::GetFloatingIpsIDTagsOKBody, m::GetFloatingIpsOKBody,
    m::GetNetworkAclsIDTagsOKBody, m::GetNetworkAclsNetworkACLIDRulesOKBody,
    m::GetNetworkAclsOKBody, m::GetPublicGatewaysIDTagsOKBody, m::GetPublicGatewaysOKBody,
    m::GetRegionsOKBody, m::GetRegionsRegionNameZonesOKBody, m::GetSecurityGroupsIDTagsOKBody,
    m::GetSecurityGroupsOKBody, m::GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody,
    m::GetSecurityGroupsSecurityGroupIDRulesOKBody, m::GetSubnetsOKBody,
    m::GetSubnetsServerIDTagsOKBody, m::GetVpcsIDTagsOKBody, m::GetVpcsOKBody,
    m::GetVpcsVpcIDAddressPrefixesOKBody, m::InstanceNetworkInterface, m::NetworkACL,
    m::NetworkACLRule, m::PatchFloatingIpsIDParamsBody, m::PatchNetworkAclsIDParamsBody,
    m::PatchNetworkAclsNetworkACLIDRulesIDParamsBody, m::PatchPublicGatewaysIDParamsBody,
    m::PatchSecurityGroupsIDParamsBody, m::PatchSubnetsIDParamsBody, m::PatchVpcsIDParamsBody,
    m::PatchVpcsVpcIDAddressPrefixesIDParamsBody, m::PostFloatingIpsParamsBody,
    m::PostNetworkAclsNetworkACLIDRulesParamsBody, m::PostNetworkAclsParamsBody,
    m::PostPublicGatewaysParamsBody, m::PostSecurityGroupsParamsBody, m::PostSubnetsParamsBody,
    m::PostVpcsParamsBody, m::PostVpcsVpcIDAddressPrefixesParamsBody, m::PublicGateway,
    m::Quarnerror, m::Region, m::ResourceReference, m::SecurityGroup, m::SecurityGroupRule,
    m::SecurityGroupRuleTemplate, m::Subnet, m::Vpc, m::Zone>;

using RegionRecords = Types<client::models::GetRegionsOKBody, client::models::Region,
                            client::models::GetRegionsRegionNameZonesOKBody, client::models::Zone,
                            client::models::Quarnerror>;

// The session's decoder into one record (it parses the body itself).
template <class R>
void Consume(std::string_view body) {
  R decoded;
  api::runtime::TargetOf<R> target(decoded);
  (void)clientlib::session::QuarnJSONConsumer(body, target);
  (void)m::Validate(decoded);
  (void)platform::json::Write(m::ToJson(decoded), 4);
}

// The record engine's reading, validation and writing of a parsed value.
template <class R>
void ReadApiRecord(const platform::json::Value& value) {
  R read;
  (void)m::FromJson(value, read);
  (void)m::Validate(read);
  (void)platform::json::Write(m::ToJson(read));
}

template <class R>
void ReadRegionRecord(const platform::json::Value& value) {
  R read;
  (void)platform::record::FromJson(value, read);
  (void)platform::json::Write(platform::record::ToJson(read), 4);
}

template <class... R>
void ReadAll(Types<R...>, const platform::json::Value& value) {
  (ReadApiRecord<R>(value), ...);
}

template <class... R>
void ReadAllRegions(Types<R...>, const platform::json::Value& value) {
  (ReadRegionRecord<R>(value), ...);
}

// Parsing dominates: the decoder runs for the error document and for one
// record chosen by the input's size, not for every record.
template <class... R>
void ConsumeOne(Types<R...>, std::string_view body) {
  size_t chosen = body.size() % sizeof...(R), i = 0;
  ((i++ == chosen ? Consume<R>(body) : void()), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  Consume<m::Quarnerror>(body);
  ConsumeOne(ApiRecords{}, body);
  auto value = platform::json::Parse(body, platform::json::ParseOptions{.allow_trailing = true});
  if (!value.ok()) return 0;
  (void)platform::json::Write(*value, 2);
  ReadAll(ApiRecords{}, *value);
  ReadAllRegions(RegionRecords{}, *value);
  return 0;
}
