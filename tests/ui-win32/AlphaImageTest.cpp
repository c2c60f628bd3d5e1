#include <gtest/gtest.h>

#include "TestPictures.h"
#include "imaging/uImageTypes.h"
#include "ui-win32/uComponents.h"

namespace orvalis::testing {
namespace {

constexpr COLORREF kFace = RGB(0xF0, 0xE0, 0xD0);
constexpr uint32_t kFacePixel = 0x00F0E0D0; // blue, green, red, 0 in memory

// An opaque picture whose red is the column and whose green is the row.
Bytes CoordinatePicture(uint32_t width, uint32_t height) {
  PngParams png{width, height, 6, 8, false, {}, {}, {}};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      png.samples.insert(png.samples.end(),
                         {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255});
  return WritePng(png);
}

uint32_t Coordinates(int x, int y) {
  return (static_cast<uint32_t>(x) << 16) | (static_cast<uint32_t>(y) << 8);
}

TEST(AlphaImage, WithoutAPictureShowsOnlyTheFace) {
  const TAlphaImage image;
  const auto pixels = image.Render(23, 23, kFace);
  ASSERT_EQ(pixels.size(), 23u * 23u);
  for (uint32_t pixel : pixels)
    EXPECT_EQ(pixel, kFacePixel);
}

// The picture is centred; a larger one is cut evenly, a smaller one leaves the face around
// it, the odd pixel to the right and below.
TEST(AlphaImage, CentresThePicture) {
  struct Case {
    uint32_t picture;
    int offset;
  };
  for (const Case c : {Case{150, -1}, Case{145, 1}, Case{148, 0}, Case{140, 4}}) {
    TAlphaImage image;
    const Bytes png = CoordinatePicture(c.picture, c.picture);
    image.ImageLoader().LoadFromBytes(png, ikPng, plBGRA32);
    const auto pixels = image.Render(148, 148, kFace);
    for (int y : {0, 1, 73, 146, 147}) {
      for (int x : {0, 1, 73, 146, 147}) {
        const int px = x - c.offset;
        const int py = y - c.offset;
        const bool inside = px >= 0 && py >= 0 && px < static_cast<int>(c.picture) &&
                            py < static_cast<int>(c.picture);
        EXPECT_EQ(pixels[static_cast<size_t>(y * 148 + x)],
                  inside ? Coordinates(px, py) : kFacePixel)
            << "picture " << c.picture << " at " << x << "," << y;
      }
    }
  }
}

TEST(AlphaImage, BlendsOverTheFaceByAlpha) {
  PngParams png{3, 1, 6, 8, false, {255, 255, 255, 0, 255, 255, 255, 128, 0, 0, 0, 255}, {}, {}};
  TAlphaImage image;
  image.ImageLoader().LoadFromBytes(WritePng(png), ikPng, plBGRA32);
  const auto pixels = image.Render(3, 1, RGB(0, 0, 0));
  EXPECT_EQ(pixels[0], 0x000000u); // transparent: the face
  EXPECT_EQ(pixels[1], 0x7F7F7Fu); // (255 * 128 + 80) >> 8 over black
  EXPECT_EQ(pixels[2], 0x000000u); // opaque black
}

} // namespace
} // namespace orvalis::testing
