// A validation result in short, for comparing failures in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/validation.h"

namespace corvel::test {

// "none", "<code> <name>:<message>", or a composite as "{...}" around its
// failures joined by " | ". Every single failure is expected in the body.
inline std::string Summary(const platform::validation::ValidationError& e) {
  if (!e.IsComposite()) {
    EXPECT_EQ(e.in, "body");
    return std::to_string(e.code) + " " + e.name + ":" + e.message;
  }
  EXPECT_EQ(e.message, "validation failure list");
  std::string s = "{";
  for (size_t i = 0; i < e.failures.size(); ++i) {
    if (i > 0) s += " | ";
    s += Summary(e.failures[i]);
  }
  return s + "}";
}
inline std::string Summary(const platform::validation::ValidationResult& r) {
  return r ? Summary(*r) : "none";
}

}  // namespace corvel::test
