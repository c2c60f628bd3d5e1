/*
 * Checks the TGA reader against small files built by MakeTga. Most tests decode a file through
 * DecodeTga and compare pixel bytes and Info; IsGrey is checked through TTgaImage, and
 * TgaShortfall is asked for its verdict without decoding. Expected pixels are blue, green, red,
 * alpha, except where a palette lets the indices through as single bytes.
 */
#include <gtest/gtest.h>

#include "TestPictures.h"
#include "imaging/uTgaHelper.h"
#include "imaging/uTgaImage.h"

namespace orvalis::testing {
namespace {

// Uses a new helper for each file, so nothing carries over between cases. Exceptions from Decode
// pass through to the test, as the cap test needs.
TTgaHelper DecodeTga(const Bytes& file) {
  TTgaHelper tga;
  TByteStream stream(file);
  tga.Decode(stream, static_cast<int32_t>(file.size()));
  return tga;
}

// Builds 256 three-byte entries, entry i being i, i, i, for 768 bytes in all.
Bytes GreyRamp() {
  Bytes palette;
  for (int i = 0; i < 256; ++i)
    palette.insert(palette.end(), 3, static_cast<uint8_t>(i));
  return palette;
}

TEST(TgaReader, RowOrderFollowsDescriptorBit5) {
  TgaParams params;
  params.width = 2;
  params.height = 2;
  // Two rows of two 24-bit pixels. With descriptor 0 the first stored row is the bottom one, so
  // the output starts with 7, 8, 9; the fourth byte of every pixel is 0.
  params.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes bottomUp = DecodeTga(MakeTga(params)).Data;
  EXPECT_EQ(bottomUp, (Bytes{7, 8, 9, 0, 10, 11, 12, 0, 1, 2, 3, 0, 4, 5, 6, 0}));
  // 32 is bit 5 alone, so the rows now come out in stored order.
  params.descriptor = 32;
  const Bytes topDown = DecodeTga(MakeTga(params)).Data;
  EXPECT_EQ(topDown, (Bytes{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0}));
}

// The low four descriptor bits count the alpha bits, and the raw kind follows them rather than the
// alpha bytes that come out. In 16-bit pixels the alpha follows bit 15: 0x801f has blue 31,
// widened to 31 * 8 = 248, and alpha 255, while 0x7c00 has red 248 and alpha 0. A 32-bit pixel
// keeps its stored alpha just when 8 alpha bits are declared (40 = 32 + 8) and gets 255 otherwise
// (36 = 32 + 4).
TEST(TgaReader, TrueColourPixelsByDepthAndDescriptor) {
  const struct {
    const char* name;
    uint8_t depth;
    uint8_t descriptor;
    Bytes stored;
    Bytes pixel;
    uint16_t rawKind;
  } cases[] = {
      {"16-bit blue with bit 15", 16, 32, {0x1f, 0x80}, {248, 0, 0, 255}, rkBGRX32},
      {"16-bit red", 16, 33, {0x00, 0x7c}, {0, 0, 248, 0}, rkBGRA32},
      {"24-bit, no alpha bits", 24, 32, {1, 2, 3}, {1, 2, 3, 0}, rkBGRX32},
      {"24-bit with alpha bits", 24, 40, {1, 2, 3}, {1, 2, 3, 0}, rkBGRA32},
      {"32-bit with 8 alpha bits", 32, 40, {1, 2, 3, 77}, {1, 2, 3, 77}, rkBGRA32},
      {"32-bit with other alpha bits", 32, 36, {1, 2, 3, 77}, {1, 2, 3, 255}, rkBGRA32},
      {"32-bit without alpha bits", 32, 32, {1, 2, 3, 77}, {1, 2, 3, 255}, rkBGRX32},
      {"8-bit true colour", 8, 32, {9}, {0, 0, 0, 0}, rkBGRX32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TgaParams params;
    params.pixelDepth = c.depth;
    params.descriptor = c.descriptor;
    params.pixels = c.stored;
    const TTgaHelper tga = DecodeTga(MakeTga(params));
    EXPECT_EQ(tga.Data, c.pixel);
    EXPECT_EQ(tga.Info.RawKind, c.rawKind);
    EXPECT_EQ(tga.Info.BitsPerPixel, 32);
    // The kind doubles as the expected alpha flag, so a new case needs no separate field for it.
    EXPECT_EQ(tga.Info.HasAlpha, c.rawKind == rkBGRA32);
  }
}

// When entry i of a 256-entry palette reduces to i, the picture is taken as a mask and the indices
// themselves become the data, one byte per pixel.
TEST(TgaReader, GreyRampPaletteGivesAnAlphaMask) {
  TgaParams params;
  params.colorMapType = 1;
  params.imageType = 1;
  params.colorMapLength = 256;
  params.colorMapEntrySize = 24;
  params.pixelDepth = 8;
  params.descriptor = 32;
  params.width = 3;
  params.palette = GreyRamp();
  params.pixels = {0, 2, 200};
  TTgaHelper tga = DecodeTga(MakeTga(params));
  EXPECT_EQ(tga.Info.RawKind, rkSingle8);
  EXPECT_EQ(tga.Info.BitsPerPixel, 8);
  EXPECT_TRUE(tga.Info.HasAlpha);
  EXPECT_EQ(tga.Data, (Bytes{0, 2, 200}));

  // Byte 2 * 3 + 2 = 8 is the third byte of entry 2, and 2 & 2 & 3 = 2 still equals the index.
  params.palette[2 * 3 + 2] = 3; // entry 2 as 2, 2, 3: the and of its bytes is still 2
  EXPECT_EQ(DecodeTga(MakeTga(params)).Info.RawKind, rkSingle8);
  // 2 & 2 & 1 = 0 no longer equals the index 2, so the palette is applied and each pixel takes
  // four bytes with alpha 255.
  params.palette[2 * 3 + 2] = 1; // and now 0: not a ramp
  tga = DecodeTga(MakeTga(params));
  EXPECT_EQ(tga.Info.RawKind, rkBGRX32);
  EXPECT_EQ(tga.Data, (Bytes{0, 0, 0, 255, 2, 2, 1, 255, 200, 200, 200, 255}));
}

// IsGrey does not depend on the palette being grey: the entries here are noise, and the first case
// is still grey. What counts is the entry size, the alpha bits and the index size, and each later
// case departs from the first in at least one of them.
TEST(TgaReader, PaletteRulesForIsGrey) {
  const struct {
    const char* name;
    uint8_t entrySize;
    uint8_t descriptor;
    uint8_t depth;
    bool grey;
  } cases[] = {
      {"32-bit entries, no alpha bits", 32, 32, 8, true},
      {"32-bit entries, alpha bits", 32, 40, 8, false},
      {"16-bit entries", 16, 32, 8, false},
      {"16-bit indices", 24, 32, 16, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TgaParams params;
    params.colorMapType = 1;
    params.imageType = 1;
    params.colorMapLength = 4;
    params.colorMapEntrySize = c.entrySize;
    params.pixelDepth = c.depth;
    params.descriptor = c.descriptor;
    // Four entries of the given size: 16 bytes for 32-bit entries, 12 for 24-bit, 8 for 16-bit.
    params.palette = NoiseBytes(4u * c.entrySize / 8, 5);
    // One pixel whose index bytes are all 3: index 3 at 8 bits, 0x0303 = 771 at 16 bits, which
    // lies beyond the four entries.
    params.pixels = Bytes(c.depth / 8, 3);
    TTgaImage image;
    const Bytes file = MakeTga(params);
    TByteStream stream(file);
    image.LoadFromStream(stream);
    EXPECT_EQ(image.IsGrey, c.grey);
    if (c.grey) {
      // A grey picture keeps the index as its data instead of looking up the noise colour.
      EXPECT_EQ(image.Data, Bytes{3});
    }
  }
}

TEST(TgaReader, ColourMappedPixels) {
  TgaParams params;
  params.colorMapType = 1;
  params.imageType = 1;
  params.colorMapFirst = 5; // not used: index 0 is the first stored entry
  params.colorMapLength = 2;
  params.colorMapEntrySize = 32;
  params.pixelDepth = 16;
  params.descriptor = 32 | 8;
  params.width = 4;
  // The ID lies between header and palette, so a reader that did not skip it would shift every
  // entry by two bytes.
  params.id = {'i', 'd'};
  params.palette = {1, 2, 3, 4, 5, 6, 7, 8};
  params.pixels = {1, 0, 0, 0, 2, 0, 0, 1}; // 1, 0, 2 (beyond), 256 (beyond)
  const TTgaHelper tga = DecodeTga(MakeTga(params));
  EXPECT_EQ(tga.Info.RawKind, rkBGRA32);
  // Indices beyond the palette give four zero bytes. Index 256 is stored as 0, 1, so a reader
  // taking just the low byte would wrongly show entry 0.
  EXPECT_EQ(tga.Data, (Bytes{5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));

  params.colorMapEntrySize = 16;
  params.palette = {0x1f, 0x80, 0x00, 0x7c}; // alpha 255 whatever the top bit
  params.pixels = {0, 0, 1, 0, 0, 0, 1, 0};
  EXPECT_EQ(DecodeTga(MakeTga(params)).Data,
            (Bytes{248, 0, 0, 255, 0, 0, 248, 255, 248, 0, 0, 255, 0, 0, 248, 255}));

  params.pixelDepth = 24; // three index bytes: the low two name the entry
  // The third byte is 9 in both pixels; were it part of the index, both would lie beyond the
  // palette and come out as zeros.
  params.pixels = {1, 0, 9, 0, 0, 9};
  params.width = 2;
  EXPECT_EQ(DecodeTga(MakeTga(params)).Data, (Bytes{0, 0, 248, 255, 248, 0, 0, 255}));
}

TEST(TgaReader, TruncatedFileLeavesZeroPixels) {
  TgaParams params;
  params.width = 3;
  params.height = 2;
  params.pixelDepth = 32;
  params.descriptor = 32;
  // 10 of the 24 bytes needed: two whole pixels and half of a third.
  params.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const TTgaHelper tga = DecodeTga(MakeTga(params));
  Bytes expected(24, 0);
  // The half pixel stays zero altogether, without its 9 and 10. The temporary vector lives until
  // the end of this statement, long enough for the copy.
  std::copy_n(Bytes{1, 2, 3, 255, 5, 6, 7, 255}.begin(), 8, expected.begin());
  EXPECT_EQ(tga.Data, expected);

  // Fewer bytes than the 18-byte header give an empty result, not an exception.
  const TTgaHelper headerOnly = DecodeTga(Bytes(10, 0));
  EXPECT_TRUE(headerOnly.Data.empty());
}

// What the header says before any pixel is decoded: run-length encoded types are not read,
// and a file must hold every byte the reader takes (ID, palette, pixels) for its whole
// picture; entries and pixels of sizes the reader does not read take none.
TEST(TgaReader, TheHeaderTellsWhetherTheFileHoldsItsPicture) {
  struct Case {
    const char* name;
    TgaParams params;
    int64_t missing; // bytes taken off the end (negative: added)
    // The exact text TgaShortfall must return; empty means it has no objection.
    std::string why;
  };
  // Fills in exactly the pixels the header calls for, so the cases can cut or extend from a whole
  // file.
  const auto params = [](uint8_t type, uint16_t width, uint16_t height, uint8_t depth) {
    TgaParams p;
    p.imageType = type;
    p.width = width;
    p.height = height;
    p.pixelDepth = depth;
    p.pixels.assign(size_t{width} * height * (depth / 8), 7);
    p.id = {1, 2, 3};
    return p;
  };
  TgaParams mapped = params(1, 3, 2, 8);
  mapped.colorMapType = 1;
  mapped.colorMapLength = 4;
  mapped.colorMapEntrySize = 24;
  // Four entries of three bytes. The pixels add 3 * 2 = 6 more, so taking 6 off the end removes
  // the pixels and leaves the palette whole.
  mapped.palette.assign(12, 5);
  TgaParams oddDepth = params(2, 3, 2, 8);
  TgaParams huge = params(2, 1, 1, 32); // 28 bytes in all
  // Set after the pixels were sized, so the file keeps its 4 pixel bytes while declaring 16384 *
  // 4096 * 4 = 268435456.
  huge.width = 16384;
  huge.height = 4096;
  const std::string short3x2 = "the data does not cover the declared size of 3x2";
  const Case cases[] = {
      {"true colour, whole", params(2, 3, 2, 24), 0, ""},
      {"true colour with more after it", params(2, 3, 2, 24), -5, ""},
      {"true colour, one byte short", params(2, 3, 2, 24), 1, short3x2},
      {"colour-mapped, whole", mapped, 0, ""},
      {"colour-mapped, one byte short", mapped, 1, short3x2},
      {"colour-mapped, no pixels", mapped, 6, short3x2},
      {"8-bit true colour, whose pixels are not read", oddDepth, 6, ""},
      {"huge, of a few bytes", huge, 0, "the data does not cover the declared size of 16384x4096"},
      {"run-length encoded colour-mapped", params(9, 1, 1, 8), 0,
       "run-length encoded TGA (image type 9) is not read"},
      {"run-length encoded true colour", params(10, 1, 1, 24), 0,
       "run-length encoded TGA (image type 10) is not read"},
      {"run-length encoded grey", params(11, 1, 1, 8), 0,
       "run-length encoded TGA (image type 11) is not read"},
      {"grey, which has no pixel data here", params(3, 3, 2, 8), 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = MakeTga(c.params);
    // Subtracted as signed numbers, so that -5 makes the size larger. TgaShortfall gets the
    // unshortened bytes with this size beside them, so its answer must rest on the size and not on
    // the length of the buffer.
    const auto size = static_cast<uint64_t>(static_cast<int64_t>(file.size()) - c.missing);
    EXPECT_EQ(TgaShortfall(file, size), c.why);
  }
}

TEST(TgaReader, OtherImageTypesHaveNoPixelData) {
  TgaParams params;
  params.imageType = 10;
  params.width = 640;
  params.height = 480;
  // The dimensions still come from the header although no pixels are decoded and none are in the
  // file.
  const TTgaHelper tga = DecodeTga(MakeTga(params));
  EXPECT_TRUE(tga.Data.empty());
  EXPECT_EQ(tga.Info.Width, 640);
  EXPECT_EQ(tga.Info.Height, 480);
}

TEST(TgaReader, SidesAboveTheCapAreRefused) {
  TgaParams params;
  params.width = 16384;
  params.height = 1;
  // The cap itself is allowed. The file has no pixels, yet the output has its full size, as in the
  // truncated case.
  EXPECT_EQ(DecodeTga(MakeTga(params)).Data.size(), 16384u * 4);
  params.width = 16385;
  EXPECT_THROW(DecodeTga(MakeTga(params)), ImageError);
}

} // namespace
} // namespace orvalis::testing
