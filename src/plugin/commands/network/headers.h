// The network column header table: the translated headings of every network
// printer, the compute commands' interface and floating-IP printers included.
#pragma once

#include <string>

namespace corvel::plugin::commands::network {

struct NetworkHeaders {
  std::string ACL;
  std::string Action;
  std::string Address;
  std::string Addresses;
  std::string AddrAvailable;
  std::string AddrTotal;
  std::string Code;
  std::string Created;
  std::string Default;
  std::string Direction;
  std::string Destination;
  std::string FloatIPs;
  std::string Gateway;
  std::string Gen;
  std::string ICMPType;
  std::string ICMPCode;
  std::string ID;
  std::string IPVersion;  // "IPv*"
  std::string IPv4CIDR;
  std::string IPv6CIDR;
  std::string Min;
  std::string Max;
  std::string Name;
  std::string Nics;
  std::string Ports;  // "Ports:"
  std::string MinPort;
  std::string MaxPort;
  std::string PrimaryAddress;
  std::string Speed;
  std::string PrimaryV4;
  std::string PrimaryV6;
  std::string PrimaryIntf;
  std::string Protocol;
  std::string Remote;
  std::string ResourceGroup;
  std::string Rules;
  std::string SecAddr;
  std::string SecGrps;
  std::string Source;
  std::string Status;
  std::string SubnetCIDR;
  std::string Subnets;
  std::string Tags;
  std::string Target;
  std::string TargetIP;
  std::string TargetType;
  std::string Type;
  std::string VPC;
  std::string Zone;
  std::string FloatingIP;
};

// The table, translated once on first use (after the translation start-up,
// so in the locale chosen for the run) and only read afterwards.
const NetworkHeaders& Headers();

// The number of headings in the table.
inline constexpr int kNetworkHeaderCount = 50;

}  // namespace corvel::plugin::commands::network
