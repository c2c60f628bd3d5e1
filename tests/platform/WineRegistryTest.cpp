#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StemFolder.h"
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

// Key lines of filler keys below `base`, numbered from `first`, as Wine writes them.
std::string Filler(const std::string& base, int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d", i);
    text += "[" + base + "\\\\Key" + name + "] 1700000000\n#time=1d\n\"Value\"=\"" +
            std::string(40, 'v') + "\"\n\n";
  }
  return text;
}

// Bytes this process has read through read() and pread() so far.
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);)
    if (line.rfind("rchar:", 0) == 0)
      return std::stoull(line.substr(6));
  return 0;
}

const std::vector<std::string> kWanted = {
    "Software\\GOG.com\\Games\\1766899243", "Software\\Microsoft\\Windows\\CurrentVersion",
    "Software\\Ubi Soft\\Myst III: Exile", "Software\\Wow6432Node\\Ubi Soft\\Myst III: Exile"};

// A registry as Wine writes one: its keys sorted, the wanted ones among many others.
std::string SortedRegistry() {
  return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" +
         Filler("Software\\\\Classes", 0, 20000) +
         "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1\n"
         "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n\n" +
         Filler("Software\\\\Microsoft\\\\Windows\\\\CurrentVersion", 0, 3) +
         "[Software\\\\Ubi Soft\\\\Myst III: Exile] 1\n\"Long\"=\"" + std::string(40000, 'l') +
         "\"\n\"Product_Path\"=\"C:\\\\Ubi\"\n\n" +
         "[Software\\\\Ubi Soft\\\\Myst III: Exile\\\\Sub] 1\n\"Product_Path\"=\"no\"\n\n" +
         "[Software\\\\Wine\\\\Caf\\x00e9] 1\n\"k\"=\"v\"\n\n" +
         "[Software\\\\Wow6432Node\\\\Ubi Soft\\\\Myst III: \\x0045xile] 1\n"
         "\"Directory\"=\"D:\\\\Ubi\"\n\n" +
         Filler("System\\\\CurrentControlSet", 0, 40000);
}

// Read stops where no wanted key can follow: it finds the same values as a parse of the
// whole text, escaped names and a line longer than its buffer included, and reads far
// less than the whole file.
TEST(WineRegistry, ReadsAFileOnlyAsFarAsTheWantedKeys) {
  StemFolder dir;
  const std::string text = SortedRegistry();
  const std::string path = dir.AddFile("system.reg", text);
  const uint64_t before = BytesRead();
  const WineRegistry read = WineRegistry::Read(path, kWanted);
  const uint64_t used = BytesRead() - before;
  const WineRegistry parsed = WineRegistry::Parse(text, kWanted);
  for (const WineRegistry* registry : {&read, &parsed}) {
    EXPECT_TRUE(registry->Is64Bit());
    EXPECT_EQ(registry->Value(kWanted[1], "ProgramFilesDir"), "C:\\Program Files");
    EXPECT_EQ(registry->Value(kWanted[2], "Product_Path"), "C:\\Ubi");
    EXPECT_EQ(registry->Value(kWanted[2], "Long"), std::string(40000, 'l'));
    EXPECT_EQ(registry->Value(kWanted[3], "Directory"), "D:\\Ubi");
    EXPECT_EQ(registry->Value(kWanted[0], "path"), std::nullopt);
  }
  EXPECT_LT(used, text.size() / 10) << "of " << text.size() << " bytes";
}

// A key added by hand at the end of the file breaks Wine's order; the reader notices and
// reads such a file whole.
TEST(WineRegistry, AFileWhoseKeysAreOutOfOrderIsReadWhole) {
  StemFolder dir;
  const std::string path =
      dir.AddFile("system.reg", SortedRegistry() + "[Software\\\\GOG.com\\\\Games\\\\1766899243]\n"
                                                   "\"path\"=\"C:\\\\GOG\"\n");
  const WineRegistry registry = WineRegistry::Read(path, kWanted);
  EXPECT_EQ(registry.Value(kWanted[0], "path"), "C:\\GOG");
  EXPECT_EQ(registry.Value(kWanted[2], "Product_Path"), "C:\\Ubi");
}

// Text is read whole: the order of its keys does not matter.
TEST(WineRegistry, ParsingTakesKeysInAnyOrder) {
  const WineRegistry registry =
      WineRegistry::Parse("[B]\n\"x\"=\"1\"\n[D]\n[A]\n\"x\"=\"2\"\n", {"A", "B"});
  EXPECT_EQ(registry.Value("B", "x"), "1");
  EXPECT_EQ(registry.Value("A", "x"), "2");
}

// Names compare as Wine sorts them: a key before its subkeys, "A" before "A B".
TEST(WineRegistry, KeysAreOrderedNameByName) {
  const WineRegistry registry = WineRegistry::Parse(
      "[A] 1\n[A\\\\Z] 1\n[A B] 1\n\"x\"=\"1\"\n[a_] 1\n\"x\"=\"2\"\n", {"A B", "A_"});
  EXPECT_EQ(registry.Value("A B", "x"), "1");
  EXPECT_EQ(registry.Value("A_", "x"), "2");
}

} // namespace
} // namespace orvalis::testing
