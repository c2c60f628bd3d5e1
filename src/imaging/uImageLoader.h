#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <vector>

#include "imaging/uImageTypes.h"
#include "imaging/uSurface.h"

namespace orvalis {

// The entry point of the image pipeline: decodes a picture of a named format into one pixel
// buffer of a chosen layout, keeps it, and draws it blended by its alpha onto a surface.
class TRImageLoader {
public:
  // Reads size bytes of the stream (fewer when it ends first) and decodes them as kind into
  // layout. Throws ImageError on an unknown kind or layout, on a negative size or one above
  // 256 MB, and on any picture its helper refuses; the loader then keeps its previous
  // picture and layout unchanged. A picture whose helper delivers no pixel data (an
  // unsupported TGA type, a ZAP container with an unknown sub-picture kind) loads as an
  // empty one: Info as the helper reported it, PixelsSize 0.
  void LoadFromStream(std::istream& stream, int32_t size, uint8_t kind, uint32_t layout);

  // As LoadFromStream, from bytes already in memory.
  void LoadFromBytes(std::span<const uint8_t> bytes, uint8_t kind, uint32_t layout);

  // Draws the picture centred on rect (normalised first; a larger picture keeps its middle)
  // over what the surface holds. Only pixels inside the surface are touched.
  void Draw(const TSurface& surface, TRect rect) const;

  TImageInfo Info;
  uint32_t Layout = 0;
  std::vector<uint8_t> Pixels; // Pixels.size() is the allocation, PixelsSize what is used
  uint32_t PixelsSize = 0;
  uint32_t BytesPerPixel = 0;
  uint32_t DrawBytesPerPixel = 0;
  bool HasAlpha = false;
  bool AlphaFirst = false;
};

} // namespace orvalis
