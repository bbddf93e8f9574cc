// Tests of gzip decompression.
#include "platform/gzip.h"

#include <gtest/gtest.h>

namespace corvel::platform {
namespace {

TEST(Gunzip, RoundTripAndMembers) {
  const std::string text = R"([{"id":"Hello","translation":"Hello"}])";
  auto r = Gunzip(Gzip(text));
  ASSERT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(*r, text);
  auto two = Gunzip(Gzip("ab") + Gzip("cd"));
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(*two, "abcd");
  EXPECT_EQ(*Gunzip(Gzip("")), "");
  const std::string big(100000, 'x');
  EXPECT_EQ(*Gunzip(Gzip(big)), big);
}

TEST(Gunzip, Errors) {
  const std::string good = Gzip("some text that compresses, some text that compresses");
  std::string bad_crc = good;
  bad_crc[bad_crc.size() - 8] ^= 0x01;
  std::string bad_size = good;
  bad_size[bad_size.size() - 1] ^= 0x01;
  std::string bad_magic = good;
  bad_magic[0] = 'x';
  std::string damaged = good;
  damaged[10] = static_cast<char>(0xff);  // first byte of the compressed data: reserved block type
  struct Case {
    std::string name, input, want;
  } cases[] = {
      {"empty", "", "EOF"},
      {"short header", good.substr(0, 5), "unexpected EOF"},
      {"not gzip", "plain text, not compressed", "gzip: invalid header"},
      {"bad magic", bad_magic, "gzip: invalid header"},
      {"truncated data", good.substr(0, good.size() - 12), "unexpected EOF"},
      {"truncated trailer", good.substr(0, good.size() - 3), "unexpected EOF"},
      {"wrong checksum", bad_crc, "gzip: invalid checksum"},
      {"wrong size", bad_size, "gzip: invalid checksum"},
      {"garbage after member", good + "junk", "unexpected EOF"},
      {"garbage member", good + "junkjunkjunk", "gzip: invalid header"},
  };
  for (const auto& c : cases) {
    auto r = Gunzip(c.input);
    ASSERT_FALSE(r.ok()) << c.name;
    EXPECT_EQ(r.error().message, c.want) << c.name;
  }
  auto d = Gunzip(damaged);
  ASSERT_FALSE(d.ok());
  EXPECT_EQ(d.error().message.rfind("flate: corrupt input before offset ", 0), 0u)
      << d.error().message;
}

// A bound stops the decompression as soon as the content passes it, however
// far the stream would go on.
TEST(Gunzip, BoundOnTheContent) {
  const std::string text(300000, 'z');
  const std::string packed = Gzip(text);
  for (size_t bound : {size_t{300000}, size_t{300001}, size_t{0}}) {
    auto r = Gunzip(packed, bound);
    ASSERT_TRUE(r.ok()) << bound << ": " << r.error().message;
    EXPECT_EQ(*r, text);
  }
  auto two = Gunzip(Gzip("abc") + Gzip("def"), 5);
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(two.error().kind, kGunzipTooLarge);
  for (size_t bound : {size_t{1}, size_t{299999}}) {
    auto r = Gunzip(packed, bound);
    ASSERT_FALSE(r.ok()) << bound;
    EXPECT_EQ(r.error().kind, kGunzipTooLarge);
    EXPECT_EQ(r.error().message, "gzip: content larger than " + std::to_string(bound) + " bytes");
  }
}

// The size that a trailer states is a hint only: one that is too small, too
// large or far beyond what the input could hold changes nothing but the
// checksum error when it is false.
TEST(Gunzip, TrailerSizeIsOnlyAHint) {
  const std::string text(50000, 'q');
  const std::string packed = Gzip(text);
  for (uint32_t stated : {0u, 1u, 49999u, 50001u, 0x7fffffffu, 0xffffffffu}) {
    std::string lying = packed;
    for (int i = 0; i < 4; ++i) {
      lying[lying.size() - 4 + i] = static_cast<char>((stated >> (8 * i)) & 0xff);
    }
    for (size_t bound : {size_t{0}, size_t{64} << 20}) {
      auto r = Gunzip(lying, bound);
      ASSERT_FALSE(r.ok()) << stated;
      EXPECT_EQ(r.error().message, "gzip: invalid checksum") << stated;
    }
  }
  // The last member's size stands for the whole: the members before it
  // still come out whole.
  EXPECT_EQ(*Gunzip(Gzip(text) + Gzip("ab")), text + "ab");
}

}  // namespace
}  // namespace corvel::platform
