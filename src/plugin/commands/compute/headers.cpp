// The compute column header table, declared as data and translated once.
#include "plugin/commands/compute/headers.h"

#include <iterator>

#include "plugin/i18n/i18n.h"

namespace corvel::plugin::commands::compute {
namespace {

// One row of the table that drives Translate. It pairs a ComputeHeaders field with the English
// text used as the translation key.
struct Heading {
  // A pointer to member, so one loop can fill any field without naming it.
  std::string ComputeHeaders::*member;
  // Points at a string literal. The literal has static storage, so no ownership question arises.
  const char* english;
};

// In the table's order. Three texts begin with blanks that indent their rows
// under the row before them; they are kept as they stand.
constexpr Heading kHeadings[] = {
    {&ComputeHeaders::Address, "Address"},
    {&ComputeHeaders::AdditionalIntf, "Additional Intf"},
    {&ComputeHeaders::AdditionalIntfAddress, "           Address"},
    {&ComputeHeaders::AdditionalVolume, "Additional Volume"},
    {&ComputeHeaders::AdditionalVolumeProvidedBy, "      Provided By"},
    {&ComputeHeaders::Arch, "Arch"},
    {&ComputeHeaders::BootVolume, "Boot Volume"},
    {&ComputeHeaders::BootVolumeProvidedBy, " Provided By"},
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
// Only the array size is checked, not coverage of ComputeHeaders. A field added without a row
// would stay an empty string. A row added here also needs this number raised.
static_assert(std::size(kHeadings) == 59);

// Builds the table once, from default-constructed strings.
ComputeHeaders Translate() {
  ComputeHeaders headers;
  // i18n::T runs once per heading, using the English text as its key. The leading blanks of the
  // indented headings are part of that key.
  for (const auto& h : kHeadings) headers.*(h.member) = i18n::T(h.english);
  // Returned by value into the static below.
  return headers;
}

}  // namespace

// Returns a reference to one shared, read-only table.
const ComputeHeaders& Headers() {
  // A function-local static is initialised on the first call only, and C++ makes that
  // initialisation thread-safe. The locale in force at that first call therefore fixes the
  // headings for the rest of the run.
  static const ComputeHeaders headers = Translate();
  // The reference stays valid until the program ends.
  return headers;
}

}  // namespace corvel::plugin::commands::compute
