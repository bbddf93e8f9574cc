// The compute column header table: every heading in English (the catalogues
// hold the English texts), the indented ones with their leading blanks.
#include <gtest/gtest.h>

#include "plugin/commands/compute/headers.h"

namespace corvel::plugin::commands::compute {
namespace {

// The leading blanks are part of the stored text: 11 before "Address", 6 before the first
// "Provided By" and 1 before the second. "      Provided By" is 17 characters, the same length as
// "Additional Volume".
TEST(ComputeHeaders, IndentedHeadingsKeepTheirLeadingBlanks) {
  const ComputeHeaders& h = Headers();
  EXPECT_EQ(h.AdditionalIntfAddress, "           Address");
  EXPECT_EQ(h.AdditionalVolumeProvidedBy, "      Provided By");
  EXPECT_EQ(h.BootVolumeProvidedBy, " Provided By");
}

TEST(ComputeHeaders, EveryHeadingIsItsEnglishText) {
  const ComputeHeaders& h = Headers();
  // Each entry points at a member rather than copying it, so a mismatch names the member through
  // the expected text beside it.
  const std::pair<const std::string*, const char*> expected[] = {
      {&h.Address, "Address"},
      {&h.AdditionalIntf, "Additional Intf"},
      {&h.AdditionalVolume, "Additional Volume"},
      {&h.Arch, "Arch"},
      {&h.BootVolume, "Boot Volume"},
      {&h.Completed, "Completed"},
      {&h.CPUArch, "CPU Arch"},
      {&h.CPUCores, "CPU Cores"},
      {&h.CPUFrequency, "CPU Frequency"},
      {&h.CPUMemory, "CPU Memory"},
      {&h.Created, "Created"},
      {&h.Endpoint, "Endpoint"},
      {&h.Family, "Family"},
      {&h.File, "File"},
      {&h.FileChecksum, "File Checksum"},
      {&h.FingerPrint, "FingerPrint"},
      {&h.Flavor, "Flavor"},
      {&h.Gen, "Gen"},
      {&h.GPUCores, "GPU Cores"},
      {&h.GPUCount, "GPU Count"},
      {&h.GPUManufacturer, "GPU Manufacturer"},
      {&h.GPUModel, "GPU Model"},
      {&h.ID, "ID"},
      {&h.Image, "Image"},
      {&h.Key, "Key"},
      {&h.Keys, "Keys"},
      {&h.Length, "Length"},
      {&h.MaxBandwidth, "Max Bandwidth"},
      {&h.MaxInterfaces, "Max Interfaces"},
      {&h.MaxIOPS, "Max IOPS"},
      {&h.MaxVolumes, "Max Volumes"},
      {&h.Memory, "Memory"},
      {&h.Name, "Name"},
      {&h.OS, "OS"},
      {&h.OSVendor, "OS Vendor"},
      {&h.OSVersion, "OS Version"},
      {&h.Password, "Password"},
      {&h.PrimaryAddress, "Primary Address"},
      {&h.Speed, "Speed"},
      {&h.PrimaryV4, "Primary V4"},
      {&h.PrimaryV6, "Primary V6"},
      {&h.PrimaryIntf, "Primary Intf"},
      {&h.Profile, "Profile"},
      {&h.Region, "Region"},
      {&h.ResourceGroup, "Resource Group"},
      {&h.SecAddr, "SecAddr"},
      {&h.SecGrps, "SecGrps"},
      {&h.Started, "Started"},
      {&h.Status, "Status"},
      {&h.Subnet, "Subnet"},
      {&h.Tags, "Tags"},
      {&h.Type, "Type"},
      {&h.Visibility, "Visibility"},
      {&h.Volume, "Volume"},
      {&h.VPC, "VPC"},
      {&h.Zone, "Zone"},
  };
  // The count is fixed at compile time, so adding or removing a row here means changing 56. The 56
  // rows plus the three indented headings give 59 headings checked in all.
  static_assert(std::size(expected) == 56);  // and the three indented ones above
  // Dereferencing the pointer compares the stored std::string against the C string.
  for (const auto& [heading, english] : expected) EXPECT_EQ(*heading, english);
}

}  // namespace
}  // namespace corvel::plugin::commands::compute
