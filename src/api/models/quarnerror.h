// The API's error document: the errors of a failed request and its trace.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "api/models/record.h"

namespace corvel::api::models {

// What caused one error: a field, parameter or header by name.
struct QuarnerrorErrorsItemsTarget {
  std::string Name;
  std::string Type;

  static constexpr auto kMembers = MemberList{
      Member("name", &QuarnerrorErrorsItemsTarget::Name),
      Member("type", &QuarnerrorErrorsItemsTarget::Type, OneOf{kQuarnerrorErrorsItemsTargetType})};
};

// One error of the document.
struct QuarnerrorErrorsItems {
  std::string Code;
  std::string Message;
  std::string MoreInfo;
  std::optional<QuarnerrorErrorsItemsTarget> Target;

  static constexpr auto kMembers =
      MemberList{Member("code", &QuarnerrorErrorsItems::Code, Pattern{kCodePattern}),
                 Member("message", &QuarnerrorErrorsItems::Message),
                 Member("more_info", &QuarnerrorErrorsItems::MoreInfo, Pattern{kUrlPattern}),
                 Member("target", &QuarnerrorErrorsItems::Target)};
};

using QuarnerrorErrors = NamedList<QuarnerrorErrorsItems>;

// The document itself; its Validate examines nothing.
struct Quarnerror {
  QuarnerrorErrors Errors;
  std::string Trace;

  static constexpr auto kMembers =
      MemberList{Member("errors", &Quarnerror::Errors), Member("trace", &Quarnerror::Trace)};
};

// The records of this file, compiled once, in quarnerror.cpp.
// clang-format off
#define CORVEL_QUARNERROR_RECORDS(X) \
  X(QuarnerrorErrorsItemsTarget)     \
  X(QuarnerrorErrorsItems)           \
  X(Quarnerror)
// clang-format on

}  // namespace corvel::api::models

CORVEL_QUARNERROR_RECORDS(CORVEL_RECORD_EXTERN)
