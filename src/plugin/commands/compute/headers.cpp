// The compute column header table, declared as data and translated once.
#include "plugin/commands/compute/headers.h"

#include "plugin/commands/frame/headings.h"

namespace corvel::plugin::commands::compute {
namespace {

using Heading = frame::Heading<ComputeHeaders>;

// In the order of storage. Leading blanks indent a row under the one before.
constexpr Heading kHeadings[] = {
    {&ComputeHeaders::Address, "Address"},
    {&ComputeHeaders::AdditionalIntf, "Additional Intf"},
    {&ComputeHeaders::AdditionalAddress, "           Address"},
    {&ComputeHeaders::AdditionalVolume, "Additional Volume"},
    {&ComputeHeaders::AdditionalProvidedBy, "      Provided By"},
    {&ComputeHeaders::Arch, "Arch"},
    {&ComputeHeaders::BootVolume, "Boot Volume"},
    {&ComputeHeaders::BootProvidedBy, " Provided By"},
    {&ComputeHeaders::Completed, "Completed"},
    {&ComputeHeaders::CPUArch, "CPU Arch"},
    {&ComputeHeaders::CPUCores, "CPU Cores"},
    {&ComputeHeaders::CPUFrequency, "CPU Frequency"},
    {&ComputeHeaders::CPUMemory, "CPU Memory"},
    {&ComputeHeaders::Created, "Created"},
    {&ComputeHeaders::Endpoint, "Endpoint"},
    {&ComputeHeaders::Family, "Family"},
    {&ComputeHeaders::File, "File"},
    {&ComputeHeaders::FileChecksum, "File Checksum"},
    {&ComputeHeaders::FingerPrint, "FingerPrint"},
    {&ComputeHeaders::Flavor, "Flavor"},
    {&ComputeHeaders::Gen, "Gen"},
    {&ComputeHeaders::GPUCores, "GPU Cores"},
    {&ComputeHeaders::GPUCount, "GPU Count"},
    {&ComputeHeaders::GPUManufacturer, "GPU Manufacturer"},
    {&ComputeHeaders::GPUModel, "GPU Model"},
    {&ComputeHeaders::ID, "ID"},
    {&ComputeHeaders::Image, "Image"},
    {&ComputeHeaders::Key, "Key"},
    {&ComputeHeaders::Keys, "Keys"},
    {&ComputeHeaders::Length, "Length"},
    {&ComputeHeaders::MaxBandwidth, "Max Bandwidth"},
    {&ComputeHeaders::MaxInterfaces, "Max Interfaces"},
    {&ComputeHeaders::MaxIOPS, "Max IOPS"},
    {&ComputeHeaders::MaxVolumes, "Max Volumes"},
    {&ComputeHeaders::Memory, "Memory"},
    {&ComputeHeaders::Name, "Name"},
    {&ComputeHeaders::OS, "OS"},
    {&ComputeHeaders::OSVendor, "OS Vendor"},
    {&ComputeHeaders::OSVersion, "OS Version"},
    {&ComputeHeaders::Password, "Password"},
    {&ComputeHeaders::PrimaryAddress, "Primary Address"},
    {&ComputeHeaders::Speed, "Speed"},
    {&ComputeHeaders::PrimaryV4, "Primary V4"},
    {&ComputeHeaders::PrimaryV6, "Primary V6"},
    {&ComputeHeaders::PrimaryIntf, "Primary Intf"},
    {&ComputeHeaders::Profile, "Profile"},
    {&ComputeHeaders::Region, "Region"},
    {&ComputeHeaders::ResourceGroup, "Resource Group"},
    {&ComputeHeaders::SecAddr, "SecAddr"},
    {&ComputeHeaders::SecGrps, "SecGrps"},
    {&ComputeHeaders::Started, "Started"},
    {&ComputeHeaders::Status, "Status"},
    {&ComputeHeaders::Subnet, "Subnet"},
    {&ComputeHeaders::Tags, "Tags"},
    {&ComputeHeaders::Type, "Type"},
    {&ComputeHeaders::Visibility, "Visibility"},
    {&ComputeHeaders::Volume, "Volume"},
    {&ComputeHeaders::VPC, "VPC"},
    {&ComputeHeaders::Zone, "Zone"},
};
static_assert(std::size(kHeadings) == kComputeHeaderCount);

}  // namespace

const ComputeHeaders& Headers() {
  static const ComputeHeaders headers = frame::TranslateHeadings(kHeadings);
  return headers;
}

}  // namespace corvel::plugin::commands::compute
