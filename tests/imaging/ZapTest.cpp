/*
 * Checks the ZAP decoder, which joins a colour picture and an alpha picture from one container
 * into pixels of blue, green, red, alpha. MakeZap wraps PNG or JPEG files made in memory,
 * DecodeZap reads them back, and the tests compare the result. Unsupported kinds of picture give
 * empty or zeroed data, while damaged containers raise ImageError.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"
#include "imaging/uJpgHelper.h"
#include "imaging/uZapHelper.h"

namespace orvalis::testing {
namespace {

// Lets ImageError through, which the corruption test catches.
TZapHelper DecodeZap(const Bytes& file) {
  TZapHelper zap;
  TByteStream stream(file);
  zap.Decode(stream, static_cast<int32_t>(file.size()));
  return zap;
}

// A 3 x 2 truecolour PNG: pixel i is red 10 i, green 10 i + 1, blue 10 i + 2.
Bytes ColourPng(int colorType = 2) {
  PngParams params{3, 2, colorType, 8, false, {}, {}, {}};
  const size_t channels = colorType == 6 ? 4 : 3;
  // With colour type 6, c also reaches 3, so the PNG has an alpha of its own, 10 i + 3.
  for (uint8_t i = 0; i < 6; ++i)
    for (uint8_t c = 0; c < channels; ++c)
      params.samples.push_back(static_cast<uint8_t>(10 * i + c));
  return WritePng(params);
}

Bytes GreyPng(const Bytes& values, uint32_t width = 3, uint32_t height = 2) {
  return WritePng({width, height, 0, 8, false, values, {}, {}});
}

// Six different values, one per pixel of a 3 x 2 picture, with both ends of the range among them.
const Bytes AlphaValues = {0, 50, 100, 150, 200, 255};

TEST(ZapHelper, CombinesColourWithAGreyAlphaPicture) {
  const TZapHelper zap =
      DecodeZap(MakeZap(ZapPng, ZapPng, ColourPng(), GreyPng(AlphaValues), 3, 2));
  EXPECT_EQ(zap.Info.Width, 3);
  EXPECT_EQ(zap.Info.Height, 2);
  EXPECT_EQ(zap.Info.BitsPerPixel, 32);
  EXPECT_TRUE(zap.Info.HasAlpha);
  EXPECT_EQ(zap.Info.RawKind, rkBGRA32);
  ASSERT_EQ(zap.Data.size(), 24u);
  for (uint8_t i = 0; i < 6; ++i) {
    // The PNG's red, green, blue come out reversed: pixel 1 is stored as 10, 11, 12 and expected
    // as 12, 11, 10 with alpha 50.
    const Bytes pixel(zap.Data.begin() + 4L * i, zap.Data.begin() + 4L * i + 4);
    EXPECT_EQ(pixel, (Bytes{static_cast<uint8_t>(10 * i + 2), static_cast<uint8_t>(10 * i + 1),
                            static_cast<uint8_t>(10 * i), AlphaValues[i]}));
  }
}

TEST(ZapHelper, TakesTheBlueByteOfAColourAlphaPicture) {
  // The colour PNG's blue bytes are 2, 12, ..., 52; a colour alpha picture gives those.
  const TZapHelper zap = DecodeZap(MakeZap(ZapPng, ZapPng, ColourPng(6), ColourPng(), 3, 2));
  // The colour picture's own alpha would be 10 i + 3, so this also shows that it gives way to the
  // alpha picture.
  for (uint8_t i = 0; i < 6; ++i)
    EXPECT_EQ(zap.Data[4 * i + 3], 10 * i + 2);
}

TEST(ZapHelper, JpegColourAndGreyJpegAlpha) {
  JpegParams colour{8, 8, 3, NoiseBytes(size_t{8} * 8 * 3, 2), 90, true, false};
  JpegParams alpha{8, 8, 1, NoiseBytes(size_t{8} * 8, 3), 90, true, false};
  const Bytes colourFile = WriteJpeg(colour);
  const Bytes alphaFile = WriteJpeg(alpha);
  const TZapHelper zap = DecodeZap(MakeZap(ZapJpeg, ZapJpeg, colourFile, alphaFile, 8, 8));
  // JPEG is lossy, so the noise that went in cannot serve as the expectation. The same two files
  // are decoded on their own instead, colour to three bytes per pixel and grey to one.
  TJpgHelper c, a;
  TByteStream cs(colourFile), as(alphaFile);
  c.Decode(cs, 0);
  a.Decode(as, 0);
  ASSERT_EQ(zap.Data.size(), 8u * 8 * 4);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(zap.Data[4 * i], c.Data[3 * i]);
    EXPECT_EQ(zap.Data[4 * i + 2], c.Data[3 * i + 2]);
    EXPECT_EQ(zap.Data[4 * i + 3], a.Data[i]);
  }
}

// The grey colour picture is a valid PNG, but it is not accepted as the colour part. Info is
// filled in all the same, with the container's width and a 32-bit kind, so empty Data is the sign
// that nothing was decoded.
TEST(ZapHelper, WithoutPixelData) {
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"unknown alpha kind", MakeZap(ZapPng, 11, ColourPng(), {}, 3, 2)},
      {"unknown colour kind", MakeZap(0, ZapPng, {}, GreyPng(AlphaValues), 3, 2)},
      {"grey colour picture",
       MakeZap(ZapPng, ZapPng, GreyPng(AlphaValues), GreyPng(AlphaValues), 3, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TZapHelper zap = DecodeZap(c.file);
    EXPECT_TRUE(zap.Data.empty());
    EXPECT_EQ(zap.Info.Width, 3);
    EXPECT_EQ(zap.Info.BitsPerPixel, 32);
    EXPECT_TRUE(zap.Info.HasAlpha);
    EXPECT_EQ(zap.Info.RawKind, rkBGRA32);
  }
}

TEST(ZapHelper, AnAlphaPictureOfAnotherKindGivesTransparentBlack) {
  // Colour type 4 is grey with alpha, two bytes per pixel, hence 3 * 2 * 2 = 12 samples.
  const Bytes greyAlpha = WritePng({3, 2, 4, 8, false, NoiseBytes(12, 1), {}, {}});
  const TZapHelper zap = DecodeZap(MakeZap(ZapPng, ZapPng, ColourPng(), greyAlpha, 3, 2));
  // The colours are zeroed too, not just the alpha.
  EXPECT_EQ(zap.Data, Bytes(24, 0));
}

TEST(ZapHelper, EachCorruptionRaisesItsError) {
  Bytes pastEnd = MakeZap(ZapPng, ZapPng, ColourPng(), GreyPng(AlphaValues), 3, 2);
  // The header still records the full alpha size, now one byte more than is left.
  pastEnd.pop_back();
  Bytes negative = MakeZap(ZapPng, ZapPng, ColourPng(), GreyPng(AlphaValues), 3, 2);
  // Byte 19 is the top byte of the little-endian colour size, so 0x80 sets its sign bit.
  negative[19] = 0x80;
  Bytes brokenColour = ColourPng();
  // Cut before wrapping, so the container's sizes agree and the failure must come from the PNG
  // decoder. The 20 bytes are more than the 12 of the closing chunk, so image data is damaged too.
  brokenColour.resize(brokenColour.size() - 20);
  // The 2 x 3 container has as many pixels as its 3 x 2 pictures, so comparing pixel counts alone
  // would miss it. The alpha case does differ in count, 4 against 6.
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"short header", Bytes(20, 0), "header is truncated"},
      {"alpha past the end", pastEnd, "alpha picture runs past the end"},
      {"negative size", negative, "negative size of the colour picture"},
      {"negative width", MakeZap(11, 11, {}, {}, -1, 2), "negative picture size"},
      {"huge", MakeZap(11, 11, {}, {}, 16384, 16385), "larger than 16384"},
      {"container size differs", MakeZap(ZapPng, ZapPng, ColourPng(), GreyPng(AlphaValues), 2, 3),
       "colour picture is 3 x 2"},
      {"alpha size differs", MakeZap(ZapPng, ZapPng, ColourPng(), GreyPng(AlphaValues, 2, 2), 3, 2),
       "alpha picture has 4"},
      {"broken colour picture", MakeZap(ZapPng, ZapPng, brokenColour, GreyPng(AlphaValues), 3, 2),
       "PNG: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeZap(c.file);
      // Reached just when nothing was thrown; without it a decoder that accepts the damage would
      // pass.
      ADD_FAILURE() << "no exception";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

} // namespace
} // namespace orvalis::testing
