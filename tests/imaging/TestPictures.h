#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures made in memory for the imaging tests and the fuzz seeds: PNGs through libpng's
// writer, JPEGs through libjpeg's compressor, ZAP and TGA bytes by hand.
namespace orvalis::testing {

using Bytes = std::vector<uint8_t>;

// Deterministic pseudo-random bytes.
Bytes NoiseBytes(size_t count, uint32_t seed);

struct PngParams {
  uint32_t width = 1;
  uint32_t height = 1;
  int colorType = 6; // PNG colour type
  int bitDepth = 8;
  bool interlaced = false;
  Bytes samples;      // rows as stored, packed (big-endian 16-bit samples)
  Bytes palette;      // red, green, blue triples for colour type 3
  Bytes transparency; // a tRNS chunk's bytes, written when not empty
};

// Bytes per stored row of a PNG of that colour type, bit depth and width.
size_t PngRowBytes(int colorType, int bitDepth, uint32_t width);
Bytes WritePng(const PngParams& params);

struct JpegParams {
  uint32_t width = 1;
  uint32_t height = 1;
  int components = 3; // 3 RGB or 1 grey
  Bytes samples;      // red, green, blue (or grey) per pixel, rows top first
  int quality = 90;
  bool subsample = true; // 4:2:0 when true, 4:4:4 when false
  bool progressive = false;
};
Bytes WriteJpeg(const JpegParams& params);

Bytes MakeZap(int32_t colorKind, int32_t alphaKind, const Bytes& color, const Bytes& alpha,
              int32_t width, int32_t height);

struct TgaParams {
  uint8_t colorMapType = 0;
  uint8_t imageType = 2;
  uint16_t colorMapFirst = 0;
  uint16_t colorMapLength = 0;
  uint8_t colorMapEntrySize = 0;
  uint16_t width = 1;
  uint16_t height = 1;
  uint8_t pixelDepth = 24;
  uint8_t descriptor = 0;
  Bytes id;
  Bytes palette;
  Bytes pixels; // as stored in the file
};
Bytes MakeTga(const TgaParams& params);

void Append32(Bytes& out, uint32_t v);

} // namespace orvalis::testing
