#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/WineRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orvalis::WineRegistry registry =
      orvalis::WineRegistry::Parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                   {"Software\\Ubi Soft\\Myst III: Exile", "A"});
  (void)registry.Value("software\\ubi soft\\myst iii: exile", "Product_Path");
  (void)registry.Value("a", "");
  return 0;
}
