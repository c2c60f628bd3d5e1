/*
 * Converts whole texts between UTF-16 bytes and UTF-8 one code point at a time, and gives up at
 * the first malformed unit or sequence, dropping what was built so far. Towards UTF-8, byte pairs
 * become units and surrogate pairs are joined; the other way, each sequence is decoded and
 * checked, then written as one unit or two. A byte order mark gets no special treatment: it passes
 * through as U+FEFF.
 */
#include "platform/Utf16.h"

#include <cstdint>

#include "platform/Text.h"

namespace orvalis {

namespace {

uint32_t UnitAt(std::string_view bytes, size_t i, bool bigEndian) {
  // Without the cast to uint8_t, a byte from 0x80 up would sign-extend where char is signed.
  const uint32_t first = static_cast<uint8_t>(bytes[i]);
  const uint32_t second = static_cast<uint8_t>(bytes[i + 1]);
  return bigEndian ? (first << 8u) | second : (second << 8u) | first;
}

void AppendUnit(std::string& out, uint32_t unit, bool bigEndian) {
  const auto high = static_cast<char>(unit >> 8u);
  const auto low = static_cast<char>(unit & 0xFFu);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

bool IsHighSurrogate(uint32_t unit) {
  return unit >= 0xD800 && unit < 0xDC00;
}
bool IsLowSurrogate(uint32_t unit) {
  return unit >= 0xDC00 && unit < 0xE000;
}

// The code point of the UTF-8 sequence at pos, which is moved past it; nothing when the
// sequence is broken, overlong, a surrogate or beyond U+10FFFF.
[[nodiscard]] std::optional<uint32_t> NextCodePoint(std::string_view text, size_t& pos) {
  const auto lead = static_cast<uint8_t>(text[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // Lead byte pattern, its payload bits, the sequence's length and its smallest code point.
  struct Form {
    uint8_t mask, pattern;
    size_t length;
    uint32_t smallest;
  };
  constexpr Form kForms[] = {
      {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const Form* form = nullptr;
  for (const Form& candidate : kForms)
    if ((lead & candidate.mask) == candidate.pattern)
      form = &candidate;
  // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up fits no form.
  if (!form)
    return std::nullopt;
  const size_t length = form->length;
  // E2 82 AC starts as 2, becomes 0x82 after the second byte and 0x20AC after the third.
  uint32_t code = lead & static_cast<uint8_t>(~form->mask);
  if (text.size() - pos < length)
    return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(text[pos + i]);
    if ((next & 0xC0u) != 0x80u)
      return std::nullopt;
    code = (code << 6u) | (next & 0x3Fu);
  }
  // C0 80 would give 0, below the 0x80 that two bytes must reach.
  if (code < form->smallest || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
    return std::nullopt;
  pos += length;
  return code;
}

} // namespace

std::optional<std::string> Utf8FromUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0)
    return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t code = UnitAt(bytes, i, bigEndian);
    if (IsLowSurrogate(code))
      return std::nullopt;
    if (IsHighSurrogate(code)) {
      if (i + 2 >= bytes.size())
        return std::nullopt;
      const uint32_t low = UnitAt(bytes, i + 2, bigEndian);
      if (!IsLowSurrogate(low))
        return std::nullopt;
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10u) + (low - 0xDC00);
      i += 2;
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::optional<std::string> Utf16FromUtf8(std::string_view text, bool bigEndian) {
  std::string out;
  // Enough for any input: one byte yields at most two, and a four-byte sequence yields four.
  out.reserve(text.size() * 2);
  for (size_t pos = 0; pos < text.size();) {
    const std::optional<uint32_t> code = NextCodePoint(text, pos);
    if (!code)
      return std::nullopt;
    if (*code < 0x10000) {
      AppendUnit(out, *code, bigEndian);
      continue;
    }
    // The offset fits 20 bits, ten for each half: 0x1F600 leaves 0xF600, so D83D and DE00.
    const uint32_t offset = *code - 0x10000;
    AppendUnit(out, 0xD800 + (offset >> 10u), bigEndian);
    AppendUnit(out, 0xDC00 + (offset & 0x3FFu), bigEndian);
  }
  return out;
}

} // namespace orvalis
