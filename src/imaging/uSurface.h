#pragma once

#include <cstdint>

namespace orvalis {

// What the loader draws on: a view of 32-bit pixels (blue, green, red and a fourth byte)
// with a row stride in bytes, top row first. It owns nothing, so it can lie over the
// window toolkit's own image memory. Drawing writes only the colour bytes and keeps the
// fourth byte of every pixel.
struct TSurface {
  uint8_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
};

// A rectangle in surface coordinates; right and bottom are exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// One channel of a picture pixel of alpha a over the background, on integers:
// (source * a + (255 - a) * background + 80) >> 8.
constexpr uint8_t BlendChannel(uint8_t source, uint8_t background, uint8_t alpha) {
  return static_cast<uint8_t>((source * alpha + (255 - alpha) * background + 80) >> 8);
}

// The grey a colour background becomes in an 8-bit grey drawing: the nearest grey of the
// 256-entry grey ramp, the rounded mean of the three channels.
constexpr uint8_t NearestGrey(uint8_t blue, uint8_t green, uint8_t red) {
  return static_cast<uint8_t>((blue + green + red + 1) / 3);
}

} // namespace orvalis
