#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/uImageTypes.h"

namespace orvalis {

// Converts count pixels of one row from source to dest; touches no byte outside the row.
using TLineProc = void (*)(const uint8_t* source, uint8_t* dest, int32_t count);

// Bytes per pixel of a layout, 0 for a value outside the eight layouts.
uint32_t LayoutBytes(uint32_t layout);

// The grey value of a colour pixel: 0.3 R + 0.59 G + 0.11 B, in extended precision,
// rounded to nearest with halves to even.
uint8_t GreyOf(uint8_t blue, uint8_t green, uint8_t red);

// Holds the description of a raw picture and chooses the row conversion for it.
class TLinePusher {
public:
  // The raw pixels (not owned) and their byte count.
  void SetSource(const uint8_t* data, size_t size) {
    Source = data;
    SourceSize = size;
  }
  void SetInfo(const TImageInfo& info) { Info = info; }

  // The source layout of Info's raw kind, or PixelLayoutCount for a kind that has none.
  [[nodiscard]] uint32_t SourceLayout() const;

  // The row procedure from one layout to another, or nullptr when the table has none
  // (a destination outside the eight layouts, a source that no raw kind produces).
  [[nodiscard]] static TLineProc GetLineProc(uint32_t sourceLayout, uint32_t destLayout);

  const uint8_t* Source = nullptr;
  size_t SourceSize = 0;
  TImageInfo Info;
};

} // namespace orvalis
