#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace orvalis {

// A picture the pipeline refuses: malformed, truncated, too large or of an unknown kind.
// The message names what is wrong.
class ImageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The formats the loader accepts; the caller names one, nothing is detected.
enum TImageKind : uint8_t {
  ikPng = 0,
  ikJpg = 1,
  ikZap = 2,
  ikTga = 4,
};

// The natural layout of a helper's raw pixels.
enum TRawKind : uint16_t {
  rkSingle8 = 0,     // grey, or alpha when HasAlpha
  rkGrayAlpha16 = 1, // grey, alpha
  rkBGRX32 = 2,      // blue, green, red, unused
  rkBGRA32 = 3,      // blue, green, red, alpha
  rkBGR24 = 4,       // blue, green, red
};

// The pixel layouts a caller can ask the loader for.
enum TPixelLayout : uint32_t {
  plBGR24 = 0,
  plBGRA32 = 1,
  plBGRX32 = 2,
  plABGR32 = 3,
  plGray8 = 4,
  plAlpha8 = 5,
  plGrayAlpha16 = 6,
  plAlphaGray16 = 7,
};
constexpr uint32_t PixelLayoutCount = 8;

// The description of a raw picture, as its helper reports it.
struct TImageInfo {
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t BitsPerPixel = 0;
  bool HasAlpha = false;
  uint16_t RawKind = 0;
};

// Limits on what any picture may claim, whatever its format allows.
constexpr int64_t MaxPictureSide = 16384;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Fuzzing explores the checks, not the cost of zero-filling large buffers.
constexpr uint64_t MaxPictureBytes = 1ull * 1024 * 1024;
#else
constexpr uint64_t MaxPictureBytes = 256ull * 1024 * 1024;
#endif

// a * b, or an ImageError naming `what` when the product overflows 64 bits.
uint64_t CheckedMul(uint64_t a, uint64_t b, const char* what);

// a + b, or an ImageError naming `what` when the sum overflows 64 bits.
uint64_t CheckedAdd(uint64_t a, uint64_t b, const char* what);

// The byte count of a width x height buffer of bytesPerPixel-byte pixels. Refuses
// negative sides, sides above MaxPictureSide and buffers above MaxPictureBytes, naming
// `what` (the format) in the message.
size_t PixelBufferBytes(int64_t width, int64_t height, uint64_t bytesPerPixel, const char* what);

} // namespace orvalis
