#pragma once

// FctsStr: the string helpers of the data-folder search: replacing, a trailing separator,
// taking a Windows path apart.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Text.h"

namespace orvalis {

// Every occurrence of find in text, from left to right, replaced by replacement; the search
// goes on after the inserted text and never looks into it. Exact, case-sensitive matching.
// An empty find leaves the text unchanged.
std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement);

// The folder path with exactly one separator at its end, in the system's separators: '/' on
// Linux; '\\' on Windows, where a '/' within (from a name joined to a folder) becomes one too.
std::string WithTrailingSlash(std::string folder);

// A Windows path that starts with a drive ("C:\Program Files\..."): the drive letter in
// lower case and the names between separators ('\' or '/'), empty ones left out.
struct WindowsPath {
  char drive = 0;
  std::vector<std::string> components;
};
[[nodiscard]] std::optional<WindowsPath> SplitWindowsPath(std::string_view path);

} // namespace orvalis
