/*
 * Holds the size arithmetic that turns overflow or an oversized picture into an ImageError, so
 * that callers can allocate from the result.
 */
#include "imaging/uImageTypes.h"

namespace orvalis {

uint64_t CheckedMul(uint64_t a, uint64_t b, const char* what) {
  uint64_t result = 0;
  if (__builtin_mul_overflow(a, b, &result))
    throw ImageError(std::string(what) + ": size overflows");
  return result;
}

uint64_t CheckedAdd(uint64_t a, uint64_t b, const char* what) {
  uint64_t result = 0;
  if (__builtin_add_overflow(a, b, &result))
    throw ImageError(std::string(what) + ": size overflows");
  return result;
}

size_t PixelBufferBytes(int64_t width, int64_t height, uint64_t bytesPerPixel, const char* what) {
  // Signs are tested first because the casts below would turn a negative side into a huge one. A
  // zero side passes and gives 0 bytes.
  if (width < 0 || height < 0)
    throw ImageError(std::string(what) + ": negative picture size " + std::to_string(width) +
                     " x " + std::to_string(height));
  if (width > MaxPictureSide || height > MaxPictureSide)
    throw ImageError(std::string(what) + ": picture of " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels is larger than 16384 x 16384");
  // Sides within the limit can still be too much together: 16384 x 16384 at 4 bytes is 1 GiB,
  // which the total check refuses.
  const uint64_t bytes =
      CheckedMul(CheckedMul(static_cast<uint64_t>(width), static_cast<uint64_t>(height), what),
                 bytesPerPixel, what);
  if (bytes > MaxPictureBytes)
    throw ImageError(std::string(what) + ": picture of " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels needs more than " +
                     std::to_string(MaxPictureBytes >> 20) + " MB");
  return static_cast<size_t>(bytes);
}

} // namespace orvalis
