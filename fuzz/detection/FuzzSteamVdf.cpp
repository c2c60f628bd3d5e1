/*
 * Hands any bytes to ParseLibraryFolders and ignores the result, so only a crash counts.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "detection/SteamLibraries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)orvalis::ParseLibraryFolders(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
