#pragma once

// Windows only: the program keeps its text in UTF-8, the Win32 API takes UTF-16.

#include <string>

#include "platform/Files.h"

namespace orvalis {

// UTF-8 text as the UTF-16 the wide Win32 functions take, converted as paths are.
inline std::wstring Wide(const std::string& text) {
  return PathFromUtf8(text).wstring();
}

} // namespace orvalis
