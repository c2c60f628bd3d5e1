/*
 * Reads a mount table line by line, cutting each line into its first three fields and only then
 * decoding the escapes, so that a decoded space cannot split a field.
 */
#include "MountTable.h"

#include <algorithm>

namespace orvalis {

namespace {

bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}

std::string Unescape(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Needs all three octal digits, or the backslash is kept as it is. For "\040" the sum is 0 <<
    // 6 | 4 << 3 | 0 = 32, a space.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) &&
        IsOctal(field[i + 2]) && IsOctal(field[i + 3])) {
      out += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

} // namespace

std::vector<Mount> ParseMountTable(std::string_view text) {
  std::vector<Mount> mounts;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
      lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    std::vector<std::string_view> fields;
    size_t pos = 0;
    while (fields.size() < 3) {
      pos = line.find_first_not_of(" \t", pos);
      if (pos == std::string_view::npos)
        break;
      const size_t end = std::min(line.find_first_of(" \t", pos), line.size());
      fields.push_back(line.substr(pos, end - pos));
      pos = end;
    }
    // A field is at least one character long, so looking at its first is valid; '#' there marks a
    // comment line.
    if (fields.size() == 3 && fields[0][0] != '#')
      mounts.push_back({Unescape(fields[0]), Unescape(fields[1]), Unescape(fields[2])});
  }
  return mounts;
}

} // namespace orvalis
