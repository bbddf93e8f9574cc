// Flavor records: the machine sizes the API offers, with their processor and
// graphics processor, and the page of the flavor list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/models/compute_common.h"

namespace corvel::api::models {

using FlavorCPU = ProcessorPart<kFlavorCPUArchitecture>;
using FlavorGpu = AcceleratorPart<kFlavorGpuManufacturer, kFlavorGpuModel>;

// One machine size. Its name alone among the compute names may hold a point.
struct Flavor {
  std::optional<FlavorCPU> CPU;
  std::string Crn;
  std::optional<FlavorGpu> Gpu;
  std::string Href;
  int64_t MaxBandwidth = 0;
  int64_t MaxIops = 0;
  int64_t MaxNetworkInterfaces = 0;
  int64_t MaxVolumes = 0;
  int64_t Memory = 0;  // MiB
  std::optional<std::string> Name;

  static constexpr auto kMembers =
      MemberList{Member("cpu", &Flavor::CPU),
                 Member("crn", &Flavor::Crn),
                 Member("gpu", &Flavor::Gpu),
                 Member("href", &Flavor::Href, Pattern{kUrlPattern}),
                 Member("max_bandwidth", &Flavor::MaxBandwidth),
                 Member("max_iops", &Flavor::MaxIops),
                 Member("max_network_interfaces", &Flavor::MaxNetworkInterfaces),
                 Member("max_volumes", &Flavor::MaxVolumes),
                 Member("memory", &Flavor::Memory, Minimum{512}, Maximum{524288}, MultipleOf{256}),
                 Member("name", &Flavor::Name, Pattern{kFlavorNamePattern})};
};

using GetFlavorsOKBodyFirst = PageFirst;
using GetFlavorsOKBodyFlavors = NamedList<Flavor>;

// One page of the flavor list.
struct GetFlavorsOKBody : PageLinks {
  GetFlavorsOKBodyFlavors Flavors;

  static constexpr auto kMembers =
      MemberList{kPageFirst, Member("flavors", &GetFlavorsOKBody::Flavors), kPageLimit, kPageNext,
                 kPageTotalCount};
};

// The records of this file, compiled once, in flavor.cpp.
// clang-format off
#define CORVEL_FLAVOR_RECORDS(X) \
  X(FlavorCPU)                   \
  X(FlavorGpu)                   \
  X(Flavor)                      \
  X(GetFlavorsOKBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_FLAVOR_RECORDS(CORVEL_RECORD_EXTERN)
