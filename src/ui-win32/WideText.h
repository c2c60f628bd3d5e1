#pragma once

#include <string>

namespace orvalis {

// The program keeps its text in UTF-8; the Win32 API takes UTF-16. Invalid input becomes
// U+FFFD rather than failing.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);

// A window's text, as UTF-8.
std::string WindowText(void* window);

} // namespace orvalis
