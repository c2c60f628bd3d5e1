#include "WineRegistry.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdint>

namespace orvalis {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads up to maxDigits digits of the given base from text at pos.
uint32_t ReadNumber(std::string_view text, size_t& pos, int base, int maxDigits) {
  uint32_t value = 0;
  for (int i = 0; i < maxDigits && pos < text.size(); ++i) {
    const int digit = HexDigit(text[pos]);
    if (digit < 0 || digit >= base)
      break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    ++pos;
  }
  return value;
}

// Decodes escaped text from pos up to the first unescaped `end`; pos is left after it.
// Returns nothing when the line holds no such end.
std::optional<std::string> Unescape(std::string_view text, size_t& pos, char end) {
  std::string out;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == end)
      return out;
    if (c != '\\' || pos == text.size()) {
      out += c;
      continue;
    }
    const char e = text[pos++];
    switch (e) {
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'a':
      out += '\a';
      break;
    case 'b':
      out += '\b';
      break;
    case 'e':
      out += '\x1b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'v':
      out += '\v';
      break;
    case 'x': {
      const size_t start = pos;
      uint32_t code = ReadNumber(text, pos, 16, 4);
      if (pos == start) {
        out += 'x';
        break;
      }
      // A UTF-16 pair written as two escapes makes one character.
      if (code >= 0xD800 && code < 0xDC00 && text.substr(pos, 2) == "\\x") {
        size_t next = pos + 2;
        const uint32_t low = ReadNumber(text, next, 16, 4);
        if (low >= 0xDC00 && low < 0xE000) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          pos = next;
        }
      }
      AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
      break;
    }
    default:
      if (e >= '0' && e <= '7') {
        --pos;
        AppendUtf8(out, ReadNumber(text, pos, 8, 3));
      } else {
        out += e;
      }
    }
  }
  return std::nullopt;
}

} // namespace

WineRegistry WineRegistry::Parse(std::string_view text,
                                 const std::vector<std::string>& wantedKeys) {
  WineRegistry registry;
  const std::string* key = nullptr; // the wanted key whose values follow, if any
  bool seenKey = false;
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
      lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;

    size_t pos = 1;
    if (line[0] == '[') {
      seenKey = true;
      key = nullptr;
      const std::optional<std::string> name = Unescape(line, pos, ']');
      if (!name)
        continue;
      for (const std::string& wanted : wantedKeys)
        if (SameIgnoringCase(*name, wanted))
          key = &wanted;
    } else if (!seenKey && line == "#arch=win64") {
      registry.is64Bit_ = true;
    } else if (key && (line[0] == '"' || line[0] == '@')) {
      std::string name;
      if (line[0] == '"') {
        std::optional<std::string> quoted = Unescape(line, pos, '"');
        if (!quoted)
          continue;
        name = std::move(*quoted);
      }
      std::string_view rest = line.substr(pos);
      if (rest.substr(0, 2) == "=\"")
        pos = 2;
      else if (rest.substr(0, 9) == "=str(2):\"")
        pos = 9;
      else
        continue;
      std::optional<std::string> data = Unescape(rest, pos, '"');
      if (data)
        registry.entries_.push_back({*key, std::move(name), std::move(*data)});
    }
  }
  return registry;
}

std::optional<std::string> WineRegistry::Value(std::string_view key, std::string_view name) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (SameIgnoringCase(it->key, key) && SameIgnoringCase(it->name, name))
      return it->data;
  return std::nullopt;
}

} // namespace orvalis
