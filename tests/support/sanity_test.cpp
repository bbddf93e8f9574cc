// The test build itself: links and runs.
#include <gtest/gtest.h>

TEST(Build, Links) { SUCCEED(); }
