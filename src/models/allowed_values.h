// The regions client's 76 allowed-values tables, built once in their fixed
// order from their literals. Four are read by the records' Validate: those of
// the generation, of a region's status, of an error target's type and of a
// zone's status; the others belong to units that hold nothing else here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "models/generation.h"
#include "platform/result.h"

namespace corvel::client::models {

// The tables read by the records' checks, by their index in build order
// (position 1 is index 0); the units of all 76 are listed with the literals.
inline constexpr int kGenerationValues = 4;
inline constexpr int kRegionStatus = 45;
inline constexpr int kQuarnerrorErrorsItemsTargetType = 46;
inline constexpr int kZoneStatus = 75;
inline constexpr int kAllowedValuesTableCount = 76;

// The element type of a table's values.
enum class ValueType { kText, kGeneration, kInt32, kInt64 };

// Builds every table, in order, once; a later call adds nothing and gives
// the first call's result. A literal that does not decode gives its decoding
// error (the program's start-up stops with status 2 on it).
platform::Status BuildAllowedValueTables();

// A table's element type; kText for a number outside the tables.
ValueType TableValueType(int table);
// The values of a text or generation table, in order (empty for others).
const std::vector<std::string>& TextValues(int table);
// The values of an integer table, in order (empty for others).
const std::vector<int64_t>& NumberValues(int table);
// The generation table's values.
const std::vector<Generation>& GenerationValues();

}  // namespace corvel::client::models
