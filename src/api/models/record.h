// The API records' declaration vocabulary: the platform's member-list engine
// (see platform/record.h for how a record declares its members), with the
// API's own enumeration check and generation code.
//
//   struct Region {
//     std::string Status;
//     static constexpr auto kMembers =
//         MemberList{Member("status", &Region::Status, OneOf{kRegionStatus})};
//   };
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api/models/allowed_values.h"
#include "api/models/validation.h"
#include "platform/record.h"

namespace corvel::api::models {

using platform::DateTime;
using platform::record::AllOf;
using platform::record::AnyValue;
using platform::record::Bytes;
using platform::record::FromJson;
using platform::record::JsonValue;
using platform::record::kDecodeError;
using platform::record::MarshalBinary;
using platform::record::MarshalJSON;
using platform::record::Maximum;
using platform::record::Join;
using platform::record::Member;
using platform::record::MemberList;
using platform::record::MemberSpec;
using platform::record::MergedRecord;
using platform::record::Minimum;
using platform::record::MultipleOf;
using platform::record::NamedList;
using platform::record::NotValidated;
using platform::record::Pattern;
using platform::record::ReadJson;
using platform::record::Record;
using platform::record::ToJson;
using platform::record::UnmarshalBinary;
using platform::record::UnmarshalJSON;
using platform::record::Validate;
using platform::record::WriteJson;

// An enumerated member: its value must be one of an allowed-values table's
// values (texts exactly, letter case counting; integers as numbers).
struct OneOf {
  int table;
  ValidationResult Test(std::string_view key, std::string_view value) const;
  ValidationResult Test(std::string_view key, int64_t value) const;
};

// The generation code of a resource: "gt" or "gc".
struct Generation : platform::record::EnumText {
  using EnumText::EnumText;
};

// Validates a generation code alone: no unset test, a single failure with an
// empty name (not a composite).
ValidationResult Validate(const Generation& g, const Formats& formats = {});

}  // namespace corvel::api::models

// Compiling the engine for a record is the heavy part of every file that
// writes, reads or validates it, so each record header lists its records once
// and has them compiled once, in its own source file:
//
//   #define CORVEL_VPC_RECORDS(X) X(Vpc) X(AddressPoolPrefix)
//   CORVEL_VPC_RECORDS(CORVEL_RECORD_EXTERN)       // vpc.h: compiled elsewhere
//   CORVEL_VPC_RECORDS(CORVEL_RECORD_INSTANCE)     // vpc.cpp: compiled here
//
// A record left out of its header's list works all the same; it is then
// compiled in every file that uses it. Both are used outside any namespace,
// after the records' own namespace is closed.
#define CORVEL_RECORD_ENGINE(KIND, R)                                                        \
  KIND corvel::platform::record::JsonValue corvel::platform::record::ToJson<R>(const R&);    \
  KIND corvel::platform::Status corvel::platform::record::FromJson<R>(                       \
      const corvel::platform::record::JsonValue&, R&, std::string_view);                     \
  KIND corvel::platform::Status                                                              \
  corvel::platform::record::ReadFrom<corvel::platform::json::Reader, R>(                     \
      corvel::platform::json::Reader&, R&, std::string_view);                                \
  KIND corvel::platform::Status                                                              \
  corvel::platform::record::ReadFrom<corvel::platform::json::TreeReader, R>(                 \
      corvel::platform::json::TreeReader&, R&, std::string_view);                            \
  KIND corvel::platform::validation::ValidationResult corvel::platform::record::Validate<R>( \
      const R&, const corvel::platform::validation::Formats&);
#define CORVEL_RECORD_EXTERN(R) CORVEL_RECORD_ENGINE(extern template, corvel::api::models::R)
#define CORVEL_RECORD_INSTANCE(R) CORVEL_RECORD_ENGINE(template, corvel::api::models::R)
