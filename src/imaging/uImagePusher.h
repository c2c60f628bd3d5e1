#pragma once

#include <vector>

#include "imaging/uLinePusher.h"

namespace orvalis {

// Converts a whole raw picture into a buffer of a chosen layout, row by row.
class TImagePusher : public TLinePusher {
public:
  // Fills buffer with Info.Height rows of Info.Width pixels of layout, top row first, and
  // sets bufferSize to their byte count. buffer.size() is the allocation: an empty buffer
  // is allocated zero-filled; one smaller than needed, or more than 8192 bytes larger, is
  // replaced; otherwise it is kept, and bytes beyond bufferSize keep what they held.
  // Throws ImageError, changing nothing, when there is no conversion for the pair, when
  // the picture's size is refused, or when the source is shorter than its rows.
  void Convert(std::vector<uint8_t>& buffer, uint32_t& bufferSize, uint32_t layout) const;
};

constexpr size_t BufferSlack = 8192;

} // namespace orvalis
