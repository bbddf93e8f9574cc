// Round trips of realistic API JSON through each record family: read, write
// again, and compare byte for byte (member order, omissions, date-times).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/models.h"
#include "api/models/record_checks.h"

namespace corvel::api::models {
namespace {

using test::Fixture;
using test::RoundTrip;

// Every test case lives here as a Fixture holding a name, the RoundTrip<T> function for the record
// type under test, the input JSON and the expected output. A nullptr expected output means the
// input is already in written form and must come back unchanged. Both tests and Input read this
// one list, so renaming a fixture breaks any Input call that looks it up by that name.
const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures =
      {
          // ---- floating IPs ----
          {"FloatingIP bound to an interface", RoundTrip<FloatingIP>,
           R"({"zone":{"name":"us-south-1","href":"https://us-south.iaas.example.com/v1/regions/us-south/zones/us-south-1"},)"
           R"("target":{"primary_ipv4_address":"10.240.0.4","name":"eth0","id":"0717-b4a6ab1c","href":"https://us-south.iaas.example.com/v1/instances/0717-1/network_interfaces/0717-b4a6ab1c","crn":"crn:v1:nic"},)"
           R"("tags":["web","prod"],"status":"available","resource_group":{"id":"4bbce614c13444cd8fc5e7e878ef8e21"},)"
           R"("name":"my-floating-ip","id":"39300233-9995-4806-89a5-3c1b6eb88689",)"
           R"("href":"https://us-south.iaas.example.com/v1/floating_ips/39300233-9995-4806-89a5-3c1b6eb88689",)"
           R"("crn":"crn:v1:bluemix:public:is:us-south-1:a/123456::floating-ip:39300233",)"
           R"("created_at":"2019-01-28T12:15:09.000Z","address":"203.0.113.1"})",
           R"({"address":"203.0.113.1","created_at":"2019-01-28T12:15:09.000Z",)"
           R"("crn":"crn:v1:bluemix:public:is:us-south-1:a/123456::floating-ip:39300233",)"
           R"("href":"https://us-south.iaas.example.com/v1/floating_ips/39300233-9995-4806-89a5-3c1b6eb88689",)"
           R"("id":"39300233-9995-4806-89a5-3c1b6eb88689","name":"my-floating-ip",)"
           R"("resource_group":{"id":"4bbce614c13444cd8fc5e7e878ef8e21"},"status":"available","tags":["web","prod"],)"
           R"("target":{"crn":"crn:v1:nic","href":"https://us-south.iaas.example.com/v1/instances/0717-1/network_interfaces/0717-b4a6ab1c","id":"0717-b4a6ab1c","name":"eth0","primary_ipv4_address":"10.240.0.4"},)"
           R"("zone":{"href":"https://us-south.iaas.example.com/v1/regions/us-south/zones/us-south-1","name":"us-south-1"}})"},
          {"FloatingIP not bound, target null, empty tags", RoundTrip<FloatingIP>,
           R"({"address":"203.0.113.2","created_at":"2019-01-28T12:15:09+01:00","id":"f-2","name":"spare","status":"pending","tags":[],"target":null})",
           R"({"address":"203.0.113.2","created_at":"2019-01-28T12:15:09.000+01:00","id":"f-2","name":"spare","status":"pending"})"},
          {"floating IP page", RoundTrip<GetFloatingIpsOKBody>,
           R"({"first":{"href":"https://h/v1/floating_ips?limit=2"},"floating_ips":[{"address":"203.0.113.1","created_at":"2019-01-28T12:15:09.000Z","id":"f-1"},null],)"
           R"("limit":2,"next":{"href":"https://h/v1/floating_ips?start=9d5a91a3e2cbd233b5a5b33436855ed&limit=2"},"total_count":3})",
           R"({"first":{"href":"https://h/v1/floating_ips?limit=2"},"floating_ips":[{"address":"203.0.113.1","created_at":"2019-01-28T12:15:09.000Z","id":"f-1"},null],)"
           R"("limit":2,"next":{"href":"https://h/v1/floating_ips?start=9d5a91a3e2cbd233b5a5b33436855ed\u0026limit=2"},"total_count":3})"},
          {"floating IP page without total_count, limit 0", RoundTrip<GetFloatingIpsOKBody>,
           R"({"floating_ips":[],"limit":0})", "{}"},
          {"floating IP page with total_count 0", RoundTrip<GetFloatingIpsOKBody>,
           R"({"total_count":0,"limit":50,"first":{"href":"https://h/v1/floating_ips?limit=50"}})",
           R"({"first":{"href":"https://h/v1/floating_ips?limit=50"},"limit":50,"total_count":0})"},
          {"floating IP tags", RoundTrip<GetFloatingIpsIDTagsOKBody>, R"({"tags":["a","b"]})",
           nullptr},
          {"floating IP create body", RoundTrip<PostFloatingIpsParamsBody>,
           R"({"name":"my-fip","resource_group":{"id":"rg-1"},"target":{"id":"nic-1"},"zone":{"name":"us-south-2"}})",
           nullptr},
          {"floating IP create body with only name and zone", RoundTrip<PostFloatingIpsParamsBody>,
           R"({"zone":{"name":"us-south-2"},"name":"my-fip","tags":[]})",
           R"({"name":"my-fip","zone":{"name":"us-south-2"}})"},
          {"floating IP update body", RoundTrip<PatchFloatingIpsIDParamsBody>,
           R"({"target":{"id":"nic-2"},"name":"renamed"})",
           R"({"name":"renamed","target":{"id":"nic-2"}})"},
          {"empty floating IP update body", RoundTrip<PatchFloatingIpsIDParamsBody>,
           R"({"name":""})", "{}"},

          // ---- instance network interfaces ----
          {"instance network interface", RoundTrip<InstanceNetworkInterface>,
           R"({"created_at":"2019-01-31T03:42:32.993Z","crn":"crn:v1:nic:1",)"
           R"("floating_ips":[{"href":"https://h/v1/floating_ips/f-1","id":"f-1","name":"fip-1"},{"id":"f-2","name":"fip-2"}],)"
           R"("href":"https://h/v1/instances/i-1/network_interfaces/n-1","id":"n-1","name":"eth0","port_speed":1000,)"
           R"("primary_ipv4_address":"10.0.0.32","primary_ipv6_address":"2001:db8::1",)"
           R"("resource_group":{"id":"rg-1","name":"default"},"secondary_addresses":["10.0.0.33"],)"
           R"("security_groups":[{"id":"sg-1","name":"web"}],"status":"available","subnet":{"id":"s-1","name":"sub-1"},)"
           R"("tags":["a"],"type":"primary"})",
           nullptr},
          {"instance network interface with zero values", RoundTrip<InstanceNetworkInterface>,
           R"({"port_speed":0,"floating_ips":null,"security_groups":[],"created_at":"","type":"secondary"})",
           R"({"created_at":"1970-01-01T00:00:00.000Z","type":"secondary"})"},

          // ---- regions and zones ----
          {"region", RoundTrip<Region>,
           R"({"status":"available","name":"us-south","href":"https://h/v1/regions/us-south","endpoint":"https://us-south.iaas.example.com"})",
           R"({"endpoint":"https://us-south.iaas.example.com","href":"https://h/v1/regions/us-south","name":"us-south","status":"available"})"},
          {"regions list", RoundTrip<GetRegionsOKBody>,
           R"({"regions":[{"endpoint":"https://eu","href":"https://h/v1/regions/eu-de","name":"eu-de","status":"unavailable"}]})",
           nullptr},
          {"zones of a region", RoundTrip<GetRegionsRegionNameZonesOKBody>,
           R"({"zones":[{"href":"https://h/v1/regions/us-south/zones/us-south-1","name":"us-south-1","region":{"href":"https://h/v1/regions/us-south","name":"us-south"},"status":"available"},)"
           R"({"href":"https://h/v1/regions/us-south/zones/us-south-2","name":"us-south-2","region":{"href":"https://h/v1/regions/us-south","name":"us-south"},"status":"impaired"},)"
           R"({"href":"https://h/v1/regions/us-south/zones/us-south-3","name":"us-south-3","region":{},"status":"unavailable"}]})",
           nullptr},

          // ---- VPCs and address prefixes ----
          {"VPC", RoundTrip<Vpc>,
           R"({"created_at":"2019-02-21T15:16:04.000Z","crn":"crn:v1:vpc:1","default_network_acl":{"href":"https://h/v1/network_acls/a-1","id":"a-1","name":"allow-all"},)"
           R"("href":"https://h/v1/vpcs/v-1","id":"v-1","is_default":true,"name":"my-vpc","resource_group":{"id":"rg-1"},"status":"available","tags":["x"]})",
           nullptr},
          {"VPC not default", RoundTrip<Vpc>,
           R"({"is_default":false,"name":"v2","status":"pending","created_at":"2019-02-21T15:16:04Z"})",
           R"({"created_at":"2019-02-21T15:16:04.000Z","name":"v2","status":"pending"})"},
          {"VPC page", RoundTrip<GetVpcsOKBody>,
           R"({"vpcs":[{"created_at":"2019-02-21T15:16:04.000Z","id":"v-1","name":"a"}],"total_count":1,"next":{"href":"https://h/v1/vpcs?start=abc"},"limit":1,"first":{"href":"https://h/v1/vpcs?limit=1"}})",
           R"({"first":{"href":"https://h/v1/vpcs?limit=1"},"limit":1,"next":{"href":"https://h/v1/vpcs?start=abc"},"total_count":1,"vpcs":[{"created_at":"2019-02-21T15:16:04.000Z","id":"v-1","name":"a"}]})"},
          {"address prefixes", RoundTrip<GetVpcsVpcIDAddressPrefixesOKBody>,
           R"({"address_prefixes":[{"cidr":"10.0.0.0/24","created_at":"2019-02-21T15:16:04.000Z","has_subnets":true,"href":"https://h/v1/vpcs/v-1/address_prefixes/p-1","id":"p-1","name":"prefix-1","zone":{"href":"https://h/v1/regions/us-south/zones/us-south-1","name":"us-south-1"}},)"
           R"({"cidr":"10.0.1.0/24","created_at":"2019-02-21T15:16:04.000Z","id":"p-2"}]})",
           nullptr},
          {"VPC tags", RoundTrip<GetVpcsIDTagsOKBody>, R"({"tags":[]})", "{}"},
          {"VPC create body", RoundTrip<PostVpcsParamsBody>,
           R"({"default_network_acl":{"id":"a-1"},"is_default":true,"name":"my-vpc","tags":["t"]})",
           nullptr},
          {"VPC create body with is_default false", RoundTrip<PostVpcsParamsBody>,
           R"({"is_default":false})", "{}"},
          {"VPC update body", RoundTrip<PatchVpcsIDParamsBody>, R"({"name":"new-name"})", nullptr},
          {"address prefix create body", RoundTrip<PostVpcsVpcIDAddressPrefixesParamsBody>,
           R"({"cidr":"10.0.2.0/24","name":"p3","zone":{"name":"us-south-1"}})", nullptr},
          {"address prefix update body", RoundTrip<PatchVpcsVpcIDAddressPrefixesIDParamsBody>,
           R"({"name":"p4","cidr":"10.0.3.0/24"})", R"({"cidr":"10.0.3.0/24","name":"p4"})"},

          // ---- subnets ----
          {"subnet", RoundTrip<Subnet>,
           R"({"available_ipv4_address_count":251,"created_at":"2019-03-01T10:00:00.000Z","crn":"crn:v1:subnet:1","generation":"gc",)"
           R"("href":"https://h/v1/subnets/s-1","id":"s-1","ip_version":"ipv4","ipv4_cidr_block":"10.0.0.0/24",)"
           R"("name":"sub-1","network_acl":{"href":"https://h/v1/network_acls/a-1","id":"a-1","name":"acl"},)"
           R"("public_gateway":{"crn":"crn:v1:pgw:1","href":"https://h/v1/public_gateways/g-1","id":"g-1","name":"gw"},)"
           R"("resource_group":{"id":"rg-1"},"status":"available","total_ipv4_address_count":256,)"
           R"("vpc":{"crn":"crn:v1:vpc:1","href":"https://h/v1/vpcs/v-1","id":"v-1","name":"my-vpc"},)"
           R"("zone":{"href":"https://h/v1/regions/us-south/zones/us-south-1","name":"us-south-1"}})",
           nullptr},
          {"subnet page", RoundTrip<GetSubnetsOKBody>,
           R"({"first":{"href":"https://h/v1/subnets?limit=50"},"limit":50,"subnets":[{"created_at":"2019-03-01T10:00:00.000Z","ip_version":"both","ipv6_cidr_block":"2001:db8::/64","name":"s"}],"total_count":1})",
           nullptr},
          {"subnet tags", RoundTrip<GetSubnetsServerIDTagsOKBody>, R"({"tags":["dev"]})", nullptr},
          {"subnet create body", RoundTrip<PostSubnetsParamsBody>,
           R"({"generation":"gt","ip_version":"ipv4","ipv4_cidr_block":"10.0.1.0/24","name":"s2","network_acl":{"id":"a-1"},)"
           R"("public_gateway":{"id":"g-1"},"resource_group":{"id":"rg-1"},"tags":["x"],"vpc":{"id":"v-1"},"zone":{"name":"us-south-1"}})",
           nullptr},
          {"subnet create body with total_ipv4_address_count 0", RoundTrip<PostSubnetsParamsBody>,
           R"({"total_ipv4_address_count":0,"name":"s3","vpc":{"name":"my-vpc"}})",
           R"({"name":"s3","vpc":{"name":"my-vpc"}})"},
          {"subnet update body with only a public gateway", RoundTrip<PatchSubnetsIDParamsBody>,
           R"({"public_gateway":{"id":"g-2"}})", nullptr},

          // ---- public gateways ----
          {"public gateway", RoundTrip<PublicGateway>,
           R"({"created_at":"2019-04-01T08:00:00.250Z","crn":"crn:v1:pgw:1","floating_ip":{"address":"203.0.113.9","crn":"crn:v1:fip:9","href":"https://h/v1/floating_ips/f-9","id":"f-9","name":"gw-ip"},)"
           R"("href":"https://h/v1/public_gateways/g-1","id":"g-1","name":"gw","resource_group":{"id":"rg-1"},"status":"failed",)"
           R"("vpc":{"id":"v-1","name":"my-vpc"},"zone":{"href":"https://h/v1/regions/us-south/zones/us-south-1","name":"us-south-1"}})",
           nullptr},
          {"public gateway page", RoundTrip<GetPublicGatewaysOKBody>,
           R"({"first":{"href":"https://h/v1/public_gateways?limit=10"},"limit":10,"next":{"href":"https://h/v1/public_gateways?start=g-2"},"public_gateways":[{"created_at":"2019-04-01T08:00:00.000Z","id":"g-1"}],"total_count":11})",
           nullptr},
          {"public gateway create body", RoundTrip<PostPublicGatewaysParamsBody>,
           R"({"zone":{"name":"us-south-1"},"vpc":{"id":"v-1"},"name":"gw2"})",
           R"({"name":"gw2","vpc":{"id":"v-1"},"zone":{"name":"us-south-1"}})"},
          {"public gateway create body with a floating IP", RoundTrip<PostPublicGatewaysParamsBody>,
           R"({"floating_ip":{"address":"203.0.113.10","tags":["a"]},"name":"gw3","resource_group":{"id":"rg-1"},"tags":["b"],"vpc":{"id":"v-1"},"zone":{"name":"z"}})",
           nullptr},
          {"public gateway update body", RoundTrip<PatchPublicGatewaysIDParamsBody>,
           R"({"name":"gw4"})", nullptr},
          {"public gateway tags", RoundTrip<GetPublicGatewaysIDTagsOKBody>, R"({"tags":["p"]})",
           nullptr},

          // ---- network ACLs ----
          {"network ACL with rules and subnets", RoundTrip<NetworkACL>,
           R"({"created_at":"2019-05-01T00:00:00.000Z","crn":"crn:v1:acl:1","href":"https://h/v1/network_acls/a-1","id":"a-1","name":"acl-1",)"
           R"("resource_group":{"id":"rg-1"},)"
           R"("rules":[{"action":"allow","code":0,"created_at":"2019-05-01T00:00:00.000Z","destination":"0.0.0.0/0","direction":"inbound","href":"https://h/v1/network_acls/a-1/rules/r-1","id":"r-1","ip_version":"ipv4","name":"r1","protocol":"icmp","source":"0.0.0.0/0","type":8},)"
           R"({"action":"deny","before":{"id":"r-1"},"created_at":"2019-05-01T00:00:00.000Z","destination":"10.0.0.0/8","direction":"egress","name":"r2","port_max":443,"port_min":443,"protocol":"tcp","source":"0.0.0.0/0"}],)"
           R"("subnets":[{"href":"https://h/v1/subnets/s-1","id":"s-1","name":"sub-1"}],"tags":["t"]})",
           nullptr},
          {"network ACL page", RoundTrip<GetNetworkAclsOKBody>,
           R"({"total_count":1,"next":{"href":"https://h/v1/network_acls?start=x"},"network_acls":[{"created_at":"2019-05-01T00:00:00.000Z","name":"a"}],"limit":1,"first":{"href":"https://h/v1/network_acls?limit=1"}})", R"({"first":{"href":"https://h/v1/network_acls?limit=1"},"limit":1,"network_acls":[{"created_at":"2019-05-01T00:00:00.000Z","name":"a"}],"next":{"href":"https://h/v1/network_acls?start=x"},"total_count":1})"},
          {"network ACL rule page", RoundTrip<GetNetworkAclsNetworkACLIDRulesOKBody>,
           R"({"total_count":1,"rules":[{"action":"allow","created_at":"2019-05-01T00:00:00.000Z"}],"next":{"href":"https://h/v1/network_acls/a-1/rules?start=x"},"limit":1,"first":{"href":"https://h/v1/network_acls/a-1/rules?limit=1"}})",
           R"({"first":{"href":"https://h/v1/network_acls/a-1/rules?limit=1"},"limit":1,"next":{"href":"https://h/v1/network_acls/a-1/rules?start=x"},"rules":[{"action":"allow","created_at":"2019-05-01T00:00:00.000Z"}],"total_count":1})"},
          {"network ACL tags", RoundTrip<GetNetworkAclsIDTagsOKBody>, R"({"tags":["n"]})", nullptr},
          {"network ACL create body", RoundTrip<PostNetworkAclsParamsBody>,
           R"({"name":"acl-2","resource_group":{"id":"rg-1"},"rules":[{"action":"allow","destination":"0.0.0.0/0","direction":"ingress","name":"r","port_max":80,"port_min":0,"protocol":"tcp","source":"0.0.0.0/0"},null],)"
           R"("source_network_acl":{"id":"a-1"},"tags":["x"]})",
           nullptr},
          {"network ACL update body", RoundTrip<PatchNetworkAclsIDParamsBody>,
           R"({"name":"acl-3"})", nullptr},
          {"network ACL rule create body", RoundTrip<PostNetworkAclsNetworkACLIDRulesParamsBody>,
           R"({"action":"deny","before":{"id":"r-1"},"code":0,"destination":"10.0.0.0/8","direction":"egress","name":"r3","protocol":"icmp","source":"0.0.0.0/0","type":0})",
           nullptr},
          {"network ACL rule update body", RoundTrip<PatchNetworkAclsNetworkACLIDRulesIDParamsBody>,
           R"({"port_min":0,"name":"r4","port_max":22})",
           R"({"name":"r4","port_max":22,"port_min":0})"},

          // ---- security groups ----
          {"security group", RoundTrip<SecurityGroup>,
           R"({"created_at":"2019-06-01T12:00:00.000Z","crn":"crn:v1:sg:1","href":"https://h/v1/security_groups/sg-1","id":"sg-1","name":"web",)"
           R"("network_interfaces":[{"href":"https://h/v1/instances/i-1/network_interfaces/n-1","id":"n-1","name":"eth0","primary_ipv4_address":"10.0.0.4"}],)"
           R"("resource_group":{"id":"rg-1"},)"
           R"("rules":[{"direction":"inbound","id":"r-1","ip_version":"ipv4","port_max":22,"port_min":22,"protocol":"tcp","remote":{"cidr_block":"0.0.0.0/0"}},)"
           R"({"code":0,"direction":"egress","id":"r-2","protocol":"icmp","remote":{"href":"https://h/v1/security_groups/sg-2","id":"sg-2","name":"db"},"type":8}],)"
           R"("tags":["a"],"vpc":{"id":"v-1","name":"my-vpc"}})",
           nullptr},
          {"security group page", RoundTrip<GetSecurityGroupsOKBody>,
           R"({"first":{"href":"https://h/v1/security_groups?limit=1"},"limit":1,"next":{"href":"https://h/v1/security_groups?start=sg-2"},"security_groups":[{"created_at":"2019-06-01T12:00:00.000Z","id":"sg-1"}],"total_count":2})",
           nullptr},
          {"security group rule with a present empty protocol", RoundTrip<SecurityGroupRule>,
           R"({"direction":"","ip_version":"","protocol":"","id":"r-3"})",
           R"({"id":"r-3","protocol":""})"},
          {"security group rules list", RoundTrip<GetSecurityGroupsSecurityGroupIDRulesOKBody>,
           R"({"rules":[{"direction":"ingress","id":"r-1","protocol":"all","remote":{"address":"192.0.2.1"}}]})",
           nullptr},
          {"security group member interfaces",
           RoundTrip<GetSecurityGroupsSecurityGroupIDNetworkInterfacesOKBody>,
           R"({"network_interfaces":[{"created_at":"2019-06-01T12:00:00.000Z","id":"n-1","name":"eth0","primary_ipv4_address":"10.0.0.4","status":"available","subnet":{"id":"s-1"},"type":"primary"}]})",
           nullptr},
          {"security group tags", RoundTrip<GetSecurityGroupsIDTagsOKBody>, R"({"tags":["sg"]})",
           nullptr},
          {"security group create body", RoundTrip<PostSecurityGroupsParamsBody>,
           R"({"name":"1st-group","resource_group":{"id":"rg-1"},"rules":[{"direction":"ingress","port_max":443,"port_min":443,"protocol":"tcp","remote":{"cidr_block":"10.0.0.0/8"}}],"tags":["a"],"vpc":{"crn":"crn:v1:vpc:1","id":"v-1","name":"my-vpc"}})",
           nullptr},
          {"security group update body", RoundTrip<PatchSecurityGroupsIDParamsBody>,
           R"({"name":"web2"})", nullptr},
          {"security group rule template", RoundTrip<SecurityGroupRuleTemplate>,
           R"({"remote":{"id":"sg-2"},"port_min":0,"protocol":"udp","direction":"egress","ip_version":"ipv6"})",
           R"({"direction":"egress","ip_version":"ipv6","port_min":0,"protocol":"udp","remote":{"id":"sg-2"}})"},

          // ---- the error document ----
          {"error document", RoundTrip<Quarnerror>,
           R"({"trace":"6b4a5f0e-5f3c-4a4e-8d8b-1d6d2a9d1c5b","errors":[{"target":{"type":"field","name":"name"},"more_info":"https://docs.example.com/errors#validation","message":"The name is already in use.","code":"validation_unique_failed"},)"
           R"({"code":"not_found","message":"Subnet not found."}]})",
           R"({"errors":[{"code":"validation_unique_failed","message":"The name is already in use.","more_info":"https://docs.example.com/errors#validation","target":{"name":"name","type":"field"}},)"
           R"({"code":"not_found","message":"Subnet not found."}],"trace":"6b4a5f0e-5f3c-4a4e-8d8b-1d6d2a9d1c5b"})"},
          {"error document with an empty target and a null item", RoundTrip<Quarnerror>,
           R"({"errors":[{"code":"unexpected_return_value","message":"<html>","target":{}},null]})",
           R"({"errors":[{"code":"unexpected_return_value","message":"\u003chtml\u003e","target":{}},null]})"},
          {"empty error document", RoundTrip<Quarnerror>, R"({"errors":[],"trace":""})", "{}"},
      };
  // Zero and empty values are not dropped by one global rule; each member keeps its own.
  // total_count 0 survives on the floating IP page. port_min 0 survives on the ACL rule update
  // body and the rule template, and code 0 and type 0 survive on the ACL rule create body. Yet
  // limit 0, port_speed 0, is_default false, total_ipv4_address_count 0 and an empty update name
  // all vanish. Protocol "" survives on SecurityGroupRule while direction "" and ip_version "" do
  // not. A new fixture's expected text has to follow the rule of each member it uses.
  return fixtures;
}

// Finds a fixture's input text by exact name with a linear scan over the shared list, so if two
// fixtures share a name the first one wins. The pointer it returns points into a string literal
// and so stays valid for the whole program.
const char* Input(std::string_view name) {
  for (const auto& f : Fixtures()) {
    if (f.name == name) return f.input;
  }
  // A missing name is only a non-fatal failure: ADD_FAILURE records it and lets the test keep
  // running, so the function still has to hand back some text.
  ADD_FAILURE() << "no fixture " << name;
  // Returning the JSON literal null rather than nullptr gives the caller's decode readable text
  // instead of a null pointer. The test is already marked failed by the line above either way.
  return "null";
}

// Runs every fixture through its own RoundTrip<T>, which reads the input into that record type and
// writes it back out, and compares the resulting string with the expected text. The comparison is
// byte for byte, so member order, escapes and date-time form all count.
TEST(RecordFixtures, RoundTripByteForByte) {
  for (const auto& f : Fixtures()) {
    // EXPECT_EQ, not ASSERT_EQ, keeps the loop going after a mismatch, so one run reports every
    // failing fixture rather than only the first. Streaming f.name labels each failure, since the
    // loop line alone cannot tell the fixtures apart. When want is nullptr the input itself is the
    // expected output.
    EXPECT_EQ(f.round_trip(f.input), f.want ? f.want : f.input) << f.name;
  }
}

// Round trips compare only text. This test decodes selected fixtures, looked up by name, and
// checks that the decoded members hold the values the JSON carried.
TEST(RecordFixtures, DecodedMembersHoldTheAnswerValues) {
  FloatingIP fip;
  // UnmarshalBinary fills the record in place and returns a status whose ok() reports success.
  // ASSERT_TRUE ends the test on a failed decode, so the member checks below never read a
  // half-filled record.
  ASSERT_TRUE(UnmarshalBinary(fip, Input("FloatingIP bound to an interface")).ok());
  // Target is optional here, and the checks below reach into it with ->. This assertion guards
  // those dereferences, so an absent target stops the test instead of being read.
  ASSERT_TRUE(fip.Target.has_value());
  EXPECT_EQ(fip.Target->ID, "0717-b4a6ab1c");
  EXPECT_EQ(fip.Target->Name, "eth0");
  EXPECT_EQ(fip.Target->PrimaryIPV4Address, "10.240.0.4");
  // The input "2019-01-28T12:15:09.000Z" is 1548677709 seconds after the Unix epoch. 2019-01-01 is
  // 1546300800; adding 27 days of 86400 seconds gives 1548633600 for January 28; adding 12:15:09,
  // which is 44109 seconds, gives the value compared here.
  EXPECT_EQ(fip.CreatedAt, DateTime::FromUnix(1548677709));

  // In this fixture the third zone's region is an empty object. Only the second zone, which has a
  // complete region, is used for the region-name check.
  GetRegionsRegionNameZonesOKBody zones;
  ASSERT_TRUE(UnmarshalBinary(zones, Input("zones of a region")).ok());
  // Checking the size with ASSERT first keeps the index 1 access below within range. The count of
  // 3 also shows that the zone with the empty region object is still decoded as an entry.
  ASSERT_EQ(zones.Zones.size(), 3u);
  // Zones holds pointer-like entries accessed with ->. Index 1 is the second zone, the one whose
  // input status is impaired.
  EXPECT_EQ(zones.Zones[1]->Name, "us-south-2");
  EXPECT_EQ(zones.Zones[1]->Region->Name, "us-south");

  Quarnerror doc;
  // This fixture's errors array is [] and its trace is empty, which the round trip writes as {}.
  // Decoding must still succeed and leave Errors with no entries.
  ASSERT_TRUE(UnmarshalBinary(doc, Input("empty error document")).ok());
  EXPECT_TRUE(doc.Errors.empty());

  GetFloatingIpsOKBody page;
  ASSERT_TRUE(UnmarshalBinary(page, Input("floating IP page")).ok());
  // Limit and TotalCount are compared with plain integers read straight from the fixture.
  EXPECT_EQ(page.Limit, 2);
  // TotalCount 3 differs from the two floating_ips entries, one of which is null. So the value
  // comes from total_count and is not counted from the list.
  EXPECT_EQ(page.TotalCount, 3);
  EXPECT_EQ(page.Next->Href,
            "https://h/v1/floating_ips?start=9d5a91a3e2cbd233b5a5b33436855ed&limit=2");
}

// Default-constructed records show which members get written when nothing is set. The date-time
// members of FloatingIP and NetworkACLRule come out as year 1 at midnight UTC. Records with no
// such member come out as {}.
TEST(RecordFixtures, EmptyRecordsWriteOnlyTheirDateTimes) {
  // A default FloatingIP writes its created_at as 0001-01-01T00:00:00.000Z, in the same
  // millisecond-and-Z form the round trips produce, and writes none of its other members.
  EXPECT_EQ(WriteJson(FloatingIP{}), R"({"created_at":"0001-01-01T00:00:00.000Z"})");
  EXPECT_EQ(WriteJson(ResourceReference{}), "{}");
  // A default subnet page writes no total_count at all, while the floating IP page fixture kept an
  // explicit total_count of 0.
  EXPECT_EQ(WriteJson(GetSubnetsOKBody{}), "{}");
  // NetworkACLRule behaves like FloatingIP: only its created_at is written when the record is
  // default.
  EXPECT_EQ(WriteJson(NetworkACLRule{}), R"({"created_at":"0001-01-01T00:00:00.000Z"})");
  // SecurityGroupRule writes {} when default, yet the fixture with protocol "" kept that member.
  // So a protocol explicitly set to an empty string is written, while a default, unset protocol is
  // not.
  EXPECT_EQ(WriteJson(SecurityGroupRule{}), "{}");
}

}  // namespace
}  // namespace corvel::api::models
