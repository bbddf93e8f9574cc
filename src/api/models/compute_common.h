// Small records that the compute record families share by shape: references
// by CRN, name and key fingerprint, and the processor and accelerator parts of
// instances and flavors (each twin with allowed-value tables of its own).
#pragma once

#include <cstdint>
#include <string>

#include "api/models/common.h"

namespace corvel::api::models {

// A resource named by its CRN alone.
struct CrnReference {
  std::string Crn;

  static constexpr auto kMembers = MemberList{Member("crn", &CrnReference::Crn)};
};

// A resource named by CRN or name (only the name is checked).
struct CrnNameReference {
  std::string Crn;
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("crn", &CrnNameReference::Crn),
                 Member("name", &CrnNameReference::Name, Pattern{kNamePattern})};
};

// An SSH key named by CRN, fingerprint, identifier or name (only the name is
// checked).
struct KeyReference {
  std::string Crn;
  std::string Fingerprint;
  std::string ID;
  std::string Name;

  static constexpr auto kMembers = MemberList{
      Member("crn", &KeyReference::Crn), Member("fingerprint", &KeyReference::Fingerprint),
      Member("id", &KeyReference::ID), Member("name", &KeyReference::Name, Pattern{kNamePattern})};
};

// The processor of a machine; `kArchitecture` is the table of its
// architectures.
template <int kArchitecture>
struct ProcessorPart {
  std::string Architecture;
  int64_t Cores = 0;
  int64_t Frequency = 0;  // MHz

  static constexpr auto kMembers =
      MemberList{Member("architecture", &ProcessorPart::Architecture, OneOf{kArchitecture}),
                 Member("cores", &ProcessorPart::Cores, Minimum{1}),
                 Member("frequency", &ProcessorPart::Frequency, Minimum{500}, MultipleOf{500})};
};

// The graphics processor of a machine; the tables of its manufacturers and
// models.
template <int kManufacturer, int kModel>
struct AcceleratorPart {
  int64_t Cores = 0;
  int64_t Count = 0;
  std::string Manufacturer;
  int64_t Memory = 0;
  std::string Model;

  static constexpr auto kMembers = MemberList{
      Member("cores", &AcceleratorPart::Cores, Minimum{1}),
      Member("count", &AcceleratorPart::Count, Minimum{1}),
      Member("manufacturer", &AcceleratorPart::Manufacturer, OneOf{kManufacturer}),
      Member("memory", &AcceleratorPart::Memory, Minimum{512}, Maximum{524288}, MultipleOf{256}),
      Member("model", &AcceleratorPart::Model, OneOf{kModel})};
};

// The records of this file, compiled once, in compute_common.cpp.
// clang-format off
#define CORVEL_COMPUTE_COMMON_RECORDS(X) \
  X(CrnReference)                        \
  X(CrnNameReference)                    \
  X(KeyReference)
// clang-format on

}  // namespace corvel::api::models

CORVEL_COMPUTE_COMMON_RECORDS(CORVEL_RECORD_EXTERN)
