#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/WineRegistry.h"

namespace {

const std::vector<std::string> kWanted = {"Software\\Ubi Soft\\Myst III: Exile", "A",
                                          "Software\\Wow6432Node\\GOG.com\\Games\\1766899243"};

// Sorted keys after the input make a file large enough to be looked up by bisection, whose
// probes then land in the input as well.
const std::string& Filler() {
  static const std::string filler = [] {
    std::string text;
    char line[96];
    for (int i = 0; i < 6000; ++i) {
      std::snprintf(line, sizeof line, "\n[Zz\\\\Key%06d] 1\n\"v\"=\"%040d\"\n", i, i);
      text += line;
    }
    return text;
  }();
  return filler;
}

// The file this process hands to Read, in the temporary folder; removed at exit.
struct ScratchFile {
  const std::string path =
      orvalis::Utf8FromPath(std::filesystem::temp_directory_path() /
                            ("orvalis-fuzz-" + std::to_string(std::random_device{}()) + ".reg"));
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(orvalis::PathFromUtf8(path), ignored);
  }
};
const ScratchFile scratch;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const orvalis::WineRegistry registry = orvalis::WineRegistry::Parse(text, kWanted);
  (void)registry.Value("software\\ubi soft\\myst iii: exile", "Product_Path");
  (void)registry.Value("a", "");

  const std::string file = std::string(text) + Filler();
  std::ofstream out(orvalis::PathFromUtf8(scratch.path), std::ios::binary | std::ios::trunc);
  if (!out.write(file.data(), static_cast<std::streamsize>(file.size())).flush())
    return 0;
  const orvalis::WineRegistry read = orvalis::WineRegistry::Read(scratch.path, kWanted);
  (void)read.Value("a", "");
  return 0;
}
