/*
 * Checks that a raw picture can be converted and is long enough, then sizes the destination and
 * runs one line procedure over each row. All refusals come before the buffer or its size is
 * touched.
 */
#include "imaging/uImagePusher.h"

#include <string>

namespace orvalis {

void TImagePusher::Convert(std::vector<uint8_t>& buffer, uint32_t& bufferSize,
                           uint32_t layout) const {
  const uint32_t source = SourceLayout();
  const TLineProc proc = GetLineProc(source, layout);
  if (proc == nullptr)
    throw ImageError("no conversion from raw kind " + std::to_string(Info.RawKind) +
                     " to pixel layout " + std::to_string(layout));
  const size_t newSize = PixelBufferBytes(Info.Width, Info.Height, LayoutBytes(layout), "picture");
  const size_t width = static_cast<size_t>(Info.Width);
  const size_t height = static_cast<size_t>(Info.Height);
  const size_t sourceStride = size_t{Info.BitsPerPixel} * width / 8;
  const size_t destStride = width * LayoutBytes(layout);
  // An empty picture skips this, as height - 1 would wrap around at zero.
  if (width > 0 && height > 0) {
    // Each row is read as width whole source pixels, whatever BitsPerPixel claims.
    const uint64_t needed =
        CheckedAdd(CheckedMul(height - 1, sourceStride, "picture"),
                   CheckedMul(width, LayoutBytes(source), "picture"), "picture");
    if (needed > SourceSize)
      throw ImageError("raw pixel data is shorter than its picture of " +
                       std::to_string(Info.Width) + " x " + std::to_string(Info.Height));
  }

  // This is the byte count last used, not the allocation. With 10000 used before, a need of 1808
  // keeps the buffer and 1807 replaces it, since 1807 + 8192 is below 10000.
  const size_t oldSize = bufferSize;
  bufferSize = static_cast<uint32_t>(newSize);
  if ((buffer.empty() && newSize > 0) || oldSize < newSize || oldSize > newSize + BufferSlack ||
      buffer.size() < newSize)
    buffer = std::vector<uint8_t>(newSize);
  for (size_t y = 0; y < height; ++y)
    proc(Source + y * sourceStride, buffer.data() + y * destStride, Info.Width);
}

} // namespace orvalis
