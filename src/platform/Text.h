#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvalis {

// ASCII letters only: names of the game's files, INI keys, registry keys and track names
// compare this way, as the Windows versions of them do.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Equal but for the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The text without the characters of `blanks` at either end.
std::string_view Trimmed(std::string_view text, std::string_view blanks);

// Appends the UTF-8 bytes of a Unicode code point.
void AppendUtf8(std::string& out, uint32_t code);

} // namespace orvalis
