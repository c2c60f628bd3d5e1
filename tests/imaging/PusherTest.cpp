/*
 * Checks the conversion of raw pixels into the eight pixel layouts. ConversionTable holds one
 * pixel of each source layout with its expected bytes in each destination; one test sends it
 * through TImagePusher::Convert as a small picture, another through the bare row procedure. The
 * remaining tests fix how Convert refuses bad input and when it keeps the buffer it was given.
 * Buffer and size belong together: after a conversion the size tells how much of the buffer is
 * valid.
 */
#include <gtest/gtest.h>

#include "imaging/uImagePusher.h"

namespace orvalis::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Full red, green and blue alone give 76, 150 and 28, which add up to 254, yet white gives 255, so
// the grey of a mixed colour is not the sum of separately rounded parts. Red 5 and red 15 pin the
// rounding of small values.
TEST(PixelPusher, GreyOfAColourPixel) {
  const struct {
    uint8_t b, g, r, grey;
  } cases[] = {{0, 0, 255, 76}, {0, 0, 15, 4},        {0, 0, 5, 2},     {0, 255, 0, 150},
               {255, 0, 0, 28}, {255, 255, 255, 255}, {10, 20, 30, 22}, {0, 0, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GreyOf(c.b, c.g, c.r), c.grey) << int{c.b} << "," << int{c.g} << "," << int{c.r};
}

// The raw kind alone does not settle the layout: rkSingle8 is grey without hasAlpha and alpha with
// it.
struct Source {
  uint16_t rawKind;
  bool hasAlpha;
  uint8_t bitsPerPixel;
  Bytes pixel;
};

// One pixel of each source layout and what each destination layout makes of it, in layout
// order; -1 is the unused byte of plBGRX32, whose value does not matter.
const struct {
  const char* name;
  Source source;
  // The length of a list is also the expected bytes per pixel. Colour becomes grey through GreyOf,
  // so 10, 20, 30 gives 22. A source without alpha gets alpha 255, but its plAlpha8 form is the
  // grey value. The spare byte 99 of BGRX32 is copied to plBGRX32 and never taken for alpha. A
  // source of alpha alone becomes black in the colour layouts with alpha and white in the grey
  // ones.
  std::vector<int> to[PixelLayoutCount];
} ConversionTable[] = {
    {"BGR24",
     {rkBGR24, false, 24, {10, 20, 30}},
     {{10, 20, 30},
      {10, 20, 30, 255},
      {10, 20, 30, -1},
      {255, 10, 20, 30},
      {22},
      {22},
      {22, 255},
      {255, 22}}},
    {"BGRA32",
     {rkBGRA32, true, 32, {10, 20, 30, 40}},
     {{10, 20, 30},
      {10, 20, 30, 40},
      {10, 20, 30, 40},
      {40, 10, 20, 30},
      {22},
      {40},
      {22, 40},
      {40, 22}}},
    {"BGRX32",
     {rkBGRX32, false, 32, {10, 20, 30, 99}},
     {{10, 20, 30},
      {10, 20, 30, 255},
      {10, 20, 30, 99},
      {255, 10, 20, 30},
      {22},
      {22},
      {22, 255},
      {255, 22}}},
    {"Gray8",
     {rkSingle8, false, 8, {50}},
     {{50, 50, 50},
      {50, 50, 50, 255},
      {50, 50, 50, -1},
      {255, 50, 50, 50},
      {50},
      {50},
      {50, 255},
      {255, 50}}},
    {"Alpha8",
     {rkSingle8, true, 8, {60}},
     {{60, 60, 60},
      {0, 0, 0, 60},
      {60, 60, 60, -1},
      {60, 0, 0, 0},
      {60},
      {60},
      {255, 60},
      {60, 255}}},
    {"GrayAlpha16",
     {rkGrayAlpha16, true, 16, {70, 80}},
     {{70, 70, 70},
      {70, 70, 70, 80},
      {70, 70, 70, 80},
      {80, 70, 70, 70},
      {70},
      {80},
      {70, 80},
      {80, 70}}},
};

// The pusher gets a pointer and a length, and the callers here keep data alive until the
// conversion is done.
TImagePusher PusherFor(const Source& s, int32_t width, int32_t height, const Bytes& data) {
  TImagePusher pusher;
  pusher.SetSource(data.data(), data.size());
  pusher.SetInfo({width, height, s.bitsPerPixel, s.hasAlpha, s.rawKind});
  return pusher;
}

TEST(PixelPusher, ConvertsBetweenAllLayoutsAsTabled) {
  for (const auto& row : ConversionTable)
    for (uint32_t layout = 0; layout < PixelLayoutCount; ++layout) {
      SCOPED_TRACE(::testing::Message() << row.name << " to layout " << layout);
      // A 3 x 2 picture of the same pixel.
      Bytes data;
      for (int i = 0; i < 6; ++i)
        data.insert(data.end(), row.source.pixel.begin(), row.source.pixel.end());
      const TImagePusher pusher = PusherFor(row.source, 3, 2, data);
      Bytes buffer;
      uint32_t size = 0;
      pusher.Convert(buffer, size, layout);
      const std::vector<int>& expected = row.to[layout];
      // A wrong size must stop the test here, because the loop below reads the buffer up to size.
      ASSERT_EQ(size, 6 * expected.size());
      for (size_t i = 0; i < size; ++i) {
        if (expected[i % expected.size()] >= 0) {
          ASSERT_EQ(buffer[i], expected[i % expected.size()]) << "byte " << i;
        }
      }
    }
}

TEST(PixelPusher, RowProceduresTouchOnlyTheirRow) {
  for (const auto& row : ConversionTable)
    for (uint32_t layout = 0; layout < PixelLayoutCount; ++layout) {
      const Bytes source = row.source.pixel; // exactly one pixel: ASan sees any overread
      const TLineProc proc =
          TLinePusher::GetLineProc(PusherFor(row.source, 1, 1, source).SourceLayout(), layout);
      ASSERT_NE(proc, nullptr);
      // Eight bytes are more than the widest layout needs for a pixel, so a write past the pixel
      // lands on the 0xaa filling and shows.
      Bytes dest(8, 0xaa);
      proc(source.data(), dest.data(), 1);
      for (size_t i = LayoutBytes(layout); i < dest.size(); ++i) {
        ASSERT_EQ(dest[i], 0xaa) << row.name << " to " << layout;
      }
    }
}

TEST(PixelPusher, PairsOutsideTheTableHaveNoProcedure) {
  // plABGR32 and plAlphaGray16 exist as destinations only, so no row procedure reads them.
  EXPECT_EQ(TLinePusher::GetLineProc(plABGR32, plBGR24), nullptr);
  EXPECT_EQ(TLinePusher::GetLineProc(plAlphaGray16, plBGR24), nullptr);
  EXPECT_EQ(TLinePusher::GetLineProc(plBGR24, PixelLayoutCount), nullptr);
  // Four bytes are enough for the one pixel, so the refusals come from the layout 8 and the raw
  // kind 9 and not from a short source.
  const Bytes data(4);
  Bytes buffer;
  uint32_t size = 0;
  EXPECT_THROW(PusherFor({rkBGRA32, true, 32, {}}, 1, 1, data).Convert(buffer, size, 8),
               ImageError);
  EXPECT_THROW(PusherFor({9, true, 32, {}}, 1, 1, data).Convert(buffer, size, plBGR24), ImageError);
  // A refusal must leave the caller's buffer and size as they were.
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(size, 0u);
}

TEST(PixelPusher, RefusesSourcesShorterThanTheirRows) {
  // One byte less than the 24 that 3 x 2 pixels of 4 bytes need.
  const Bytes data(4 * 3 * 2 - 1);
  Bytes buffer;
  uint32_t size = 0;
  EXPECT_THROW(PusherFor({rkBGRA32, true, 32, {}}, 3, 2, data).Convert(buffer, size, plBGR24),
               ImageError);
  // Bits per pixel that disagree with the raw kind overlap the rows; the last row still
  // reads whole pixels and must fit.
  const Bytes row(12);
  // At 8 bits per pixel the second row starts at byte 3, but its three pixels of 4 bytes end at
  // byte 15, beyond the 12 given.
  EXPECT_THROW(PusherFor({rkBGRA32, true, 8, {}}, 3, 2, row).Convert(buffer, size, plBGR24),
               ImageError);
  EXPECT_THROW(PusherFor({rkBGRA32, true, 32, {}}, -1, 2, row).Convert(buffer, size, plBGR24),
               ImageError);
  EXPECT_EQ(size, 0u);
}

TEST(PixelPusher, KeepsOrReallocatesTheBufferBySize) {
  const Bytes data(size_t{10001} * 4);
  auto convert = [&](Bytes& buffer, uint32_t& size, int32_t width) {
    PusherFor({rkSingle8, false, 8, {}}, width, 1, data).Convert(buffer, size, plGray8);
  };
  // A buffer is kept while the new picture fits and leaves at most 8192 bytes unused: 10000 - 1808
  // = 8192 is kept, 10000 - 1807 = 8193 is not.
  const struct {
    int32_t first, second;
    bool kept;
  } cases[] = {
      {10000, 10000, true}, {10000, 1808, true}, {10000, 1807, false}, {10000, 10001, false}};
  for (const auto& c : cases) {
    Bytes buffer;
    uint32_t size = 0;
    convert(buffer, size, c.first);
    ASSERT_EQ(buffer.size(), size_t(c.first));
    const uint8_t* before = buffer.data();
    convert(buffer, size, c.second);
    EXPECT_EQ(size, uint32_t(c.second));
    // The same address shows that the storage was reused.
    EXPECT_EQ(buffer.data() == before, c.kept) << c.first << " then " << c.second;
    // A kept buffer is not shortened: after 10000 then 1808 it still has 10000 bytes, so readers
    // must go by size and not by buffer.size().
    EXPECT_EQ(buffer.size(), size_t(c.kept ? c.first : c.second));
  }
}

TEST(PixelPusher, EmptyPictureGivesNoBuffer) {
  Bytes buffer;
  // Starts at 7 to show that an empty picture resets the size instead of leaving it alone.
  uint32_t size = 7;
  PusherFor({rkBGRA32, true, 32, {}}, 0, 5, {}).Convert(buffer, size, plBGRA32);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(size, 0u);
}

} // namespace
} // namespace orvalis::testing
