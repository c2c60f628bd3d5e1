#include "Files.h"

namespace orvalis {

// A char8_t string converts exactly: to UTF-16 on Windows, unchanged elsewhere.
std::filesystem::path PathFromUtf8(std::string_view path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

} // namespace orvalis
