// How the runtime reaches a record's JSON form: the one bridge between the
// operation runner and the record engine.
#pragma once

#include <string>

#include "api/models/record.h"
#include "platform/json.h"
#include "platform/json_reader.h"
#include "platform/result.h"

namespace corvel::api::runtime {

// Writes and reads a record through the record engine. Specialise for a
// payload type that the engine does not know.
template <class T>
struct RecordCodec {
  static platform::json::Value Write(const T& record) { return models::ToJson(record); }
  static platform::Status Read(const platform::json::Value& value, T& record) {
    return models::FromJson(value, record);
  }
  // Straight from JSON text, without a value tree.
  static platform::Status Read(platform::json::Reader& in, T& record) {
    return platform::record::ReadFrom(in, record);
  }
};

// The record written as compact JSON, as an error text shows a payload.
template <class T>
std::string Describe(const T& record) {
  return platform::json::Write(RecordCodec<T>::Write(record));
}

}  // namespace corvel::api::runtime
