// Port speeds and "@FILE" values as the commands read them.
#include "plugin/utils/inputs.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace corvel::plugin::utils {
namespace {

// The operand read "0144" as 144 and the flag as 100 (octal); both took 0
// and negative speeds.
TEST(ReadPortSpeed, ADecimalNumberOfMbpsAboveZero) {
  const std::pair<std::string, std::optional<int32_t>> cases[] = {
      {"100", 100},
      {"+100", 100},
      {"0144", 144},
      {"1", 1},
      {"2147483647", 2147483647},
      {"0", std::nullopt},
      {"+0", std::nullopt},
      {"-0", std::nullopt},
      {"-1", std::nullopt},
      {"-100", std::nullopt},
      {"-2147483648", std::nullopt},
      {"0x64", std::nullopt},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
      {"100Mbps", std::nullopt},
      {" 100", std::nullopt},
  };
  for (const auto& [text, speed] : cases) EXPECT_EQ(ReadPortSpeed(text), speed) << text;
}

// "@/dev/zero" read until the memory ran out.
TEST(ReadAtFile, AFileIsReadUpToOneMebibyte) {
  test::TempDir dir;
  dir.WriteFile("whole", std::string(kAtFileLimit, 'k'));
  dir.WriteFile("over", std::string(kAtFileLimit + 1, 'k'));
  const std::string whole = dir.Join("whole"), over = dir.Join("over");
  EXPECT_EQ(ReadAtFile("@" + whole).value().size(), kAtFileLimit);
  const std::string bound =
      ": it holds more than 1 MiB (1048576 bytes), the most read from a file given with \"@\"";
  for (const std::string& value : {"@" + over, std::string("@/dev/zero")}) {
    auto read = ReadAtFile(value);
    ASSERT_FALSE(read.ok()) << value;
    EXPECT_EQ(read.error().message, "failed reading file " + value + bound);
  }
  EXPECT_EQ(ReadAtFile("ssh-rsa AAAA x@y").value(), "ssh-rsa AAAA x@y");
}

}  // namespace
}  // namespace corvel::plugin::utils
