#include <gtest/gtest.h>

#include "platform/WineRegistry.h"

namespace orvalis::testing {
namespace {

const std::string kUbi = "Software\\Wow6432Node\\Ubi Soft\\Myst III: Exile";

TEST(WineRegistry, ReadsStringValuesOfWantedKeys) {
  const WineRegistry registry = WineRegistry::Parse(
      "WINE REGISTRY Version 2\r\n;; All keys relative to \\\\Machine\r\n\r\n#arch=win64\r\n\r\n"
      "[Software\\\\Wow6432Node\\\\Ubi Soft\\\\Myst III: Exile] 1700000000\r\n"
      "#time=1d9a\r\n"
      "\"Product_Path\"=\"C:\\\\Program Files (x86)\\\\Ubi \\\"Soft\\\"\"\r\n"
      "\"Unicode\"=\"Caf\\x00e9 \\xd83d\\xde00 \\101\\n\"\r\n"
      "\"Expand\"=str(2):\"%ProgramFiles%\\\\x\"\r\n"
      "\"Number\"=dword:00000001\r\n"
      "\"Bytes\"=hex:01,02,\\\r\n  03,04\r\n"
      "@=\"default\"\r\n"
      "\r\n[Software\\\\Other] 1\r\n\"Product_Path\"=\"C:\\\\Other\"\r\n",
      {"SOFTWARE\\wow6432node\\UBI SOFT\\myst iii: exile"});
  EXPECT_TRUE(registry.Is64Bit());
  EXPECT_EQ(registry.Value(kUbi, "product_path"), "C:\\Program Files (x86)\\Ubi \"Soft\"");
  EXPECT_EQ(registry.Value(kUbi, "Unicode"), "Caf\xc3\xa9 \xf0\x9f\x98\x80 A\n");
  EXPECT_EQ(registry.Value(kUbi, "Expand"), "%ProgramFiles%\\x");
  EXPECT_EQ(registry.Value(kUbi, ""), "default");
  EXPECT_EQ(registry.Value(kUbi, "Number"), std::nullopt);
  EXPECT_EQ(registry.Value(kUbi, "Bytes"), std::nullopt);
  EXPECT_EQ(registry.Value("Software\\Other", "Product_Path"), std::nullopt);
}

TEST(WineRegistry, ArchLineAfterTheFirstKeyDoesNotCount) {
  EXPECT_FALSE(WineRegistry::Parse("#arch=win32\n[A]\n#arch=win64\n", {}).Is64Bit());
  EXPECT_FALSE(WineRegistry::Parse("[A]\n#arch=win64\n", {}).Is64Bit());
}

TEST(WineRegistry, BrokenLinesAreSkipped) {
  const WineRegistry registry = WineRegistry::Parse(
      "[A\n\"x\"=\"1\"\n[B] 1\n\"open=\"1\"\n\"y\"=\"unterminated\n\"z\"=\"\\\"\n\"w\"=\"\\x\"\n"
      "\"v\"=\"ok\"\n\"tail\\",
      {"A", "B"});
  EXPECT_EQ(registry.Value("A", "x"), std::nullopt);
  EXPECT_EQ(registry.Value("B", "y"), std::nullopt);
  EXPECT_EQ(registry.Value("B", "z"), std::nullopt);
  EXPECT_EQ(registry.Value("B", "w"), "x");
  EXPECT_EQ(registry.Value("B", "v"), "ok");
}

} // namespace
} // namespace orvalis::testing
