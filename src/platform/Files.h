#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace orvalis {

// Paths are UTF-8 strings everywhere in the program. These are the places where they meet
// the system, which on Windows wants UTF-16: a name like "Jürgen" must survive both ways.
std::filesystem::path PathFromUtf8(std::string_view path);
std::string Utf8FromPath(const std::filesystem::path& path);

// Text with the system's line ends: "\r\n" for each "\n" on Windows (as its profile
// functions write), unchanged elsewhere.
std::string WithNativeLineEnds(std::string_view text);

// fopen of a UTF-8 path.
[[nodiscard]] FILE* OpenFile(const std::string& path, const char* mode);

// Writes text to a temporary file beside path and moves it over path in one step (also
// when path exists), so a crash never leaves half a file. An existing file keeps its
// permissions. On failure nothing is left behind and the message says what failed:
// "cannot write <what> <path>: ..." or "cannot replace <what> <path>: ...".
Status WriteFileAtomically(const std::string& path, std::string_view text, const std::string& what);

} // namespace orvalis
