// The server error's text (its misspelling is the host's own).
#include "sdk/analytics/server_error.h"

#include <gtest/gtest.h>

namespace corvel::sdk::analytics {
namespace {

TEST(ServerErrorTest, Text) {
  EXPECT_EQ((ServerError{502, "bad gateway"}).Error(),
            "Sever error. Status code: 502, message: bad gateway.");
  EXPECT_EQ((ServerError{500, ""}).Error(), "Sever error. Status code: 500, message: .");
}

}  // namespace
}  // namespace corvel::sdk::analytics
