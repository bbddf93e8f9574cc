// The usage-analytics log lines.
#include "sdk/analytics/logger.h"

#include <gtest/gtest.h>

namespace corvel::sdk::analytics {
namespace {

TEST(AnalyticsLoggerTest, LinesCarryLevelProcessAndLocalTime) {
  std::string out;
  int exited = -1;
  std::tm at{};
  at.tm_year = 2026 - 1900;
  at.tm_mon = 0;
  at.tm_mday = 5;
  at.tm_hour = 7;
  at.tm_min = 8;
  at.tm_sec = 9;
  Logger log([&](std::string_view line) { out += line; }, 4242, [&] { return at; },
             [&](int s) { exited = s; });
  log.Infof("%d items", 3);
  log.Warn("a", "b", 1, 2);
  log.Errorln("x", 1);
  log.Fatal("end\n");
  EXPECT_EQ(out,
            "[4242] INFO 2026/01/05 07:08:09 3 items\n"
            "[4242] WARNING 2026/01/05 07:08:09 ab1 2\n"
            "[4242] ERROR 2026/01/05 07:08:09 x 1\n"
            "[4242] ERROR 2026/01/05 07:08:09 end\n");
  EXPECT_EQ(exited, 1);
}

}  // namespace
}  // namespace corvel::sdk::analytics
