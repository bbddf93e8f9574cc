// Tests of printf-style formatting.
#include "platform/format.h"

#include <gtest/gtest.h>

namespace corvel::platform {
namespace {

TEST(Sprintf, Builds) { EXPECT_EQ(Sprintf("x"), "x"); }

}  // namespace
}  // namespace corvel::platform
