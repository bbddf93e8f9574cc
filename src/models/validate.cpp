// The checks of the regions client's records and of the generation code.
#include "models/allowed_values.h"
#include "models/geography.h"

namespace corvel::client::models {

namespace v = platform::validation;
using v::kInBody;
using v::ValidationError;

namespace {

// The first failure of a field's steps, given in step order.
ValidationResult FirstOf(std::initializer_list<ValidationResult> steps) {
  for (const auto& step : steps) {
    if (step) return step;
  }
  return std::nullopt;
}

// The record's failure: its fields' failures joined, or none.
ValidationResult Joined(std::initializer_list<ValidationResult> fields) {
  std::vector<ValidationError> failures;
  for (const auto& field : fields) {
    if (field) failures.push_back(*field);
  }
  return v::Composite(std::move(failures));
}

// A text that must not be empty, then match `pattern` (when given).
ValidationResult RequiredText(std::string_view key, const std::string& text,
                              std::string_view pattern = {}) {
  if (auto missing = v::CheckRequired(key, kInBody, text)) return missing;
  if (pattern.empty()) return std::nullopt;
  return v::CheckPattern(key, kInBody, text, pattern);
}

// A nullable text that must be present, then match `pattern` (when given).
ValidationResult PresentText(std::string_view key, const std::optional<std::string>& text,
                             std::string_view pattern = {}) {
  if (auto missing = v::CheckPresent(key, kInBody, text.has_value())) return missing;
  if (pattern.empty()) return std::nullopt;
  return v::CheckPattern(key, kInBody, *text, pattern);
}

// A text tested against `pattern` only when it is not empty.
ValidationResult OptionalText(std::string_view key, const std::string& text,
                              std::string_view pattern) {
  if (text.empty()) return std::nullopt;
  return v::CheckPattern(key, kInBody, text, pattern);
}

// A nullable record validated when present (when `required`, it must be).
template <class T>
ValidationResult Nested(std::string_view key, const std::optional<T>& record, bool required,
                        const Formats& formats) {
  if (!record) return required ? v::CheckPresent(key, kInBody, false) : std::nullopt;
  return Validate(*record, formats);
}

// A list that must be present; its first failing item's failure is the field's.
template <class T>
ValidationResult EachItem(std::string_view key, const NullableList<T>& list,
                          const Formats& formats) {
  if (auto missing = v::CheckPresent(key, kInBody, list.has_value())) return missing;
  for (const auto& item : *list) {
    if (!item) continue;
    if (auto failure = Validate(*item, formats)) return failure;
  }
  return std::nullopt;
}

}  // namespace

ValidationResult Validate(const Generation& generation, const Formats&) {
  return v::CheckEnum("", kInBody, generation.value, TextValues(kGenerationValues));
}

ValidationResult Validate(const Region& r, const Formats&) {
  return Joined({RequiredText("endpoint", r.Endpoint), RequiredText("href", r.Href, v::kUrlPattern),
                 RequiredText("name", r.Name, v::kNamePattern),
                 FirstOf({v::CheckRequired("status", kInBody, r.Status),
                          v::CheckEnum("status", kInBody, r.Status, TextValues(kRegionStatus))})});
}

ValidationResult Validate(const GetRegionsOKBody& body, const Formats& formats) {
  return Joined({EachItem("regions", body.Regions, formats)});
}

ValidationResult Validate(const ZoneRegion& r, const Formats&) {
  return Joined(
      {PresentText("href", r.Href, v::kUrlPattern), OptionalText("name", r.Name, v::kNamePattern)});
}

ValidationResult Validate(const Zone& z, const Formats& formats) {
  ValidationResult status = v::CheckPresent("status", kInBody, z.Status.has_value());
  if (!status) status = v::CheckEnum("status", kInBody, *z.Status, TextValues(kZoneStatus));
  return Joined({PresentText("href", z.Href, v::kUrlPattern),
                 PresentText("name", z.Name, v::kNamePattern),
                 Nested("region", z.Region, true, formats), status});
}

ValidationResult Validate(const GetRegionsRegionNameZonesOKBody& body, const Formats& formats) {
  return Joined({EachItem("zones", body.Zones, formats)});
}

ValidationResult Validate(const QuarnerrorErrorsItemsTarget& t, const Formats&) {
  ValidationResult type = v::CheckPresent("type", kInBody, t.Type.has_value());
  if (!type) {
    type = v::CheckEnum("type", kInBody, *t.Type, TextValues(kQuarnerrorErrorsItemsTargetType));
  }
  return Joined({PresentText("name", t.Name), type});
}

ValidationResult Validate(const QuarnerrorErrorsItems& item, const Formats& formats) {
  return Joined({PresentText("code", item.Code, v::kCodePattern),
                 PresentText("message", item.Message),
                 OptionalText("more_info", item.MoreInfo, v::kUrlPattern),
                 Nested("target", item.Target, false, formats)});
}

ValidationResult Validate(const Quarnerror& error, const Formats& formats) {
  ValidationResult trace = v::CheckPresent("trace", kInBody, error.Trace.has_value());
  if (!trace) trace = v::CheckFormat("trace", kInBody, "uuid", *error.Trace, formats);
  return Joined({EachItem("errors", error.Errors, formats), trace});
}

}  // namespace corvel::client::models
