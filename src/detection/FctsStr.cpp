/*
 * Plain string work with no file access: WithTrailingSlash and SplitWindowsPath treat runs of
 * separators as one, at the end and between names respectively.
 */
#include "FctsStr.h"

#include <algorithm>
#include <filesystem>

namespace orvalis {

std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement) {
  // An empty find would match at every position, so the loop below would never end.
  if (find.empty())
    return text;
  for (size_t at = text.find(find); at != std::string::npos;
       at = text.find(find, at + replacement.size())) {
    text.replace(at, find.size(), replacement);
  }
  return text;
}

std::string WithTrailingSlash(std::string folder) {
  constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  auto isSeparator = [](char c) { return c == '/' || c == separator; };
  if (folder.empty())
    return folder;
  std::replace(folder.begin(), folder.end(), '/', separator);
  // Stops at one character so that the root "/" survives, while "/games//" loses both slashes and
  // gets one back.
  while (folder.size() > 1 && isSeparator(folder.back()))
    folder.pop_back();
  if (!(folder.size() == 1 && isSeparator(folder[0])))
    folder += separator;
  return folder;
}

std::optional<WindowsPath> SplitWindowsPath(std::string_view path) {
  const char letter = path.empty() ? '\0' : AsciiLower(path[0]);
  if (letter < 'a' || letter > 'z' || path.size() < 2 || path[1] != ':')
    return std::nullopt;
  // "C:" alone passes and yields no components; "C:games", relative to the drive's current folder,
  // is refused.
  if (path.size() > 2 && path[2] != '\\' && path[2] != '/')
    return std::nullopt;
  WindowsPath result{letter, {}};
  size_t pos = 2;
  while (pos < path.size()) {
    const size_t end = std::min(path.find_first_of("\\/", pos), path.size());
    if (end > pos)
      result.components.emplace_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return result;
}

} // namespace orvalis
