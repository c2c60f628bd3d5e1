#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const orvalis::WineRegistry registry = orvalis::WineRegistry::Parse(text, kWanted);
  (void)registry.Value("software\\ubi soft\\myst iii: exile", "Product_Path");
  (void)registry.Value("a", "");

  const int fd = memfd_create("system.reg", 0);
  if (fd < 0)
    return 0;
  const std::string file = std::string(text) + Filler();
  if (write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size())) {
    const orvalis::WineRegistry read =
        orvalis::WineRegistry::Read("/proc/self/fd/" + std::to_string(fd), kWanted);
    (void)read.Value("a", "");
  }
  close(fd);
  return 0;
}
