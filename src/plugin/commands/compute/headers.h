// The compute column header table: the 59 translated headings from which
// every compute view (and the server family's) takes its column headings and
// detail-row labels.
#pragma once

#include <string>

namespace corvel::plugin::commands::compute {

struct ComputeHeaders {
  std::string Address;
  std::string AdditionalIntf;
  std::string AdditionalIntfAddress;  // indented under "Additional Intf"
  std::string AdditionalVolume;
  std::string AdditionalVolumeProvidedBy;  // indented under "Additional Volume"
  std::string Arch;
  std::string BootVolume;
  std::string BootVolumeProvidedBy;  // indented under "Boot Volume"
  std::string Completed;
  std::string CPUArch;
  std::string CPUCores;
  std::string CPUFrequency;
  std::string CPUMemory;  // labels the GPU's memory
  std::string Created;
  std::string Endpoint;  // shown by no view
  std::string Family;
  std::string File;
  std::string FileChecksum;
  std::string FingerPrint;
  std::string Flavor;
  std::string Gen;
  std::string GPUCores;
  std::string GPUCount;
  std::string GPUManufacturer;
  std::string GPUModel;
  std::string ID;
  std::string Image;
  std::string Key;
  std::string Keys;
  std::string Length;
  std::string MaxBandwidth;
  std::string MaxInterfaces;
  std::string MaxIOPS;
  std::string MaxVolumes;
  std::string Memory;
  std::string Name;
  std::string OS;
  std::string OSVendor;
  std::string OSVersion;
  std::string Password;
  std::string PrimaryAddress;
  std::string Speed;
  std::string PrimaryV4;
  std::string PrimaryV6;
  std::string PrimaryIntf;
  std::string Profile;
  std::string Region;  // shown by no view
  std::string ResourceGroup;
  std::string SecAddr;
  std::string SecGrps;
  std::string Started;
  std::string Status;
  std::string Subnet;
  std::string Tags;
  std::string Type;
  std::string Visibility;
  std::string Volume;
  std::string VPC;
  std::string Zone;
};

// The table, translated once on first use (after the translation start-up,
// so in the locale chosen for the run) and only read afterwards.
const ComputeHeaders& Headers();

}  // namespace corvel::plugin::commands::compute
