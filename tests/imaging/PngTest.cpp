/*
 * Checks the PNG decoder against libpng and against samples known in advance. Pictures of chosen
 * colour type, depth, size and interlacing are written by WritePng and decoded by TPngHelper; its
 * Info must match the ColourTypes table and its pixels the reference. Further tests cover
 * transparency and short palettes, the limits on sides and bytes, and the error text for damaged
 * files. Some of them patch bytes at fixed file offsets, so they depend on the order of the
 * signature and the header chunk.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include "TestPictures.h"
#include "imaging/uPngHelper.h"

namespace orvalis::testing {
namespace {

TImageHelper& Decode(TImageHelper& helper, const Bytes& file) {
  TByteStream stream(file);
  helper.Decode(stream, static_cast<int32_t>(file.size()));
  return helper;
}

// libpng's own decoding through its simplified interface, into the given format.
Bytes LibpngDecode(const Bytes& file, png_uint_32 format) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
  // The format is chosen only after the header has been read, since the first call sets it, and
  // before PNG_IMAGE_SIZE, which depends on it.
  image.format = format;
  Bytes out(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, out.data(), 0, nullptr), 0);
  return out;
}

// What a colour type must decode to. The result depends on the type alone: a 1-bit and a 16-bit
// grey file both become 8-bit grey.
struct ColourType {
  int type;
  uint8_t bitsPerPixel;
  bool hasAlpha;
  uint16_t rawKind;
  png_uint_32 libpngFormat; // what libpng's reader compares with (fourth byte dropped)
};

constexpr ColourType ColourTypes[] = {
    {0, 8, false, rkSingle8, PNG_FORMAT_GRAY}, {2, 32, false, rkBGRX32, PNG_FORMAT_BGR},
    {3, 32, false, rkBGRX32, PNG_FORMAT_BGR},  {4, 16, true, rkGrayAlpha16, PNG_FORMAT_GA},
    {6, 32, true, rkBGRA32, PNG_FORMAT_BGRA},
};

// The PNG standard allows these depths only: packed samples for grey and indexed pictures, and 16
// bits for all types but indexed.
std::vector<int> DepthsOf(int type) {
  if (type == 0)
    return {1, 2, 4, 8, 16};
  if (type == 3)
    return {1, 2, 4, 8};
  return {8, 16};
}

PngParams RandomPng(int type, int depth, uint32_t width, uint32_t height, bool interlaced,
                    uint32_t seed) {
  PngParams params{width, height, type, depth, interlaced, {}, {}, {}};
  params.samples = NoiseBytes(PngRowBytes(type, depth, width) * height, seed);
  if (type == 3) {
    // A full palette for the depth, so every stored index names an entry.
    params.palette = NoiseBytes(3u << depth, seed + 1);
  }
  return params;
}

// Drops the fourth byte of each 4-byte pixel.
Bytes DropFourth(const Bytes& pixels) {
  Bytes out;
  // Written as i + 3 < size so that an empty input ends at once; size() - 3 would wrap around.
  for (size_t i = 0; i + 3 < pixels.size(); i += 4)
    out.insert(out.end(), pixels.begin() + static_cast<long>(i),
               pixels.begin() + static_cast<long>(i) + 3);
  return out;
}

TEST(PngHelper, DecodesEveryColourTypeDepthAndSizeAsLibpngDoes) {
  // Odd widths leave the last byte of a packed row partly filled: 33 pixels of 1 bit need 5 bytes,
  // with one bit used in the last. In tiny interlaced pictures some passes hold no pixels.
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {7, 3}, {33, 5}, {2, 17}};
  uint32_t seed = 1;
  for (const ColourType& ct : ColourTypes)
    for (int depth : DepthsOf(ct.type))
      for (auto [w, h] : sizes)
        for (bool interlaced : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "type " << ct.type << " depth " << depth << " " << w
                                            << "x" << h << (interlaced ? " interlaced" : ""));
          const PngParams params = RandomPng(ct.type, depth, w, h, interlaced, seed++);
          const Bytes file = WritePng(params);
          TPngHelper png;
          Decode(png, file);
          EXPECT_EQ(png.Info.Width, static_cast<int32_t>(w));
          EXPECT_EQ(png.Info.Height, static_cast<int32_t>(h));
          EXPECT_EQ(png.Info.BitsPerPixel, ct.bitsPerPixel);
          EXPECT_EQ(png.Info.HasAlpha, ct.hasAlpha);
          EXPECT_EQ(png.Info.RawKind, ct.rawKind);
          // This stops the test on a wrong size, because the loops below index Data by the
          // expected size.
          ASSERT_EQ(png.Data.size(), size_t{w} * h * ct.bitsPerPixel / 8);
          if (ct.bitsPerPixel == 32 && !ct.hasAlpha) {
            for (size_t i = 3; i < png.Data.size(); i += 4)
              ASSERT_EQ(png.Data[i], 0);
          }

          if (depth == 16) {
            // 16-bit samples keep their high byte: compare with the stored samples.
            const Bytes own = ct.type == 2 ? DropFourth(png.Data) : png.Data;
            // Each stored sample has 2 bytes here. A 7 x 3 colour picture has 126 sample bytes,
            // and 126 / 2 / 21 = 3 channels.
            const size_t channels = params.samples.size() / 2 / (size_t{w} * h);
            for (size_t p = 0; p < size_t{w} * h; ++p)
              for (size_t c = 0; c < channels; ++c) {
                // The file stores red first and the decoder gives blue first, so channels 0 and 2
                // are exchanged, while green, alpha and grey keep their places.
                const bool swap = channels >= 3 && c < 3;
                const size_t stored = swap ? 2 - c : c;
                // PNG stores the high byte first, so the even offset picks it. For pixel 1,
                // channel 0 of a type 6 picture, byte 4 of the output must equal sample byte (4 +
                // 2) * 2 = 12.
                ASSERT_EQ(own[p * channels + c], params.samples[(p * channels + stored) * 2]);
              }
            continue;
          }
          const Bytes reference = LibpngDecode(file, ct.libpngFormat);
          EXPECT_EQ(ct.bitsPerPixel == 32 && !ct.hasAlpha ? DropFourth(png.Data) : png.Data,
                    reference);
        }
}

TEST(PngHelper, TransparencyChunksAreIgnored) {
  PngParams indexed = RandomPng(3, 8, 4, 2, false, 7);
  // Gives the first three palette entries an alpha, which must not turn the result into a layout
  // with alpha.
  indexed.transparency = {0, 10, 200};
  TPngHelper png;
  Decode(png, WritePng(indexed));
  EXPECT_EQ(png.Info.RawKind, rkBGRX32);
  EXPECT_FALSE(png.Info.HasAlpha);
  EXPECT_EQ(png.Data.size(), 4u * 2 * 4);

  // The 4-bit samples 1, 2 and 3 are packed as 0x12, 0x30, and each grows by a factor of 17, so 1
  // becomes 0x11. The transparency names grey 1, yet that pixel decodes like the others.
  PngParams grey{3, 1, 0, 4, false, {0x12, 0x30}, {}, {0, 1}};
  TPngHelper greyPng;
  Decode(greyPng, WritePng(grey));
  EXPECT_EQ(greyPng.Info.RawKind, rkSingle8);
  EXPECT_EQ(greyPng.Data, (Bytes{0x11, 0x22, 0x33}));
}

TEST(PngHelper, PaletteIndicesBeyondThePaletteAreBlack) {
  // The palette has two entries, so index 5 names none. Index 0 shows the change of order: red,
  // green, blue 10, 20, 30 become 30, 20, 10 and a zero byte.
  PngParams params{2, 1, 3, 8, false, {0, 5}, {10, 20, 30, 40, 50, 60}, {}};
  TPngHelper png;
  Decode(png, WritePng(params));
  EXPECT_EQ(png.Data, (Bytes{30, 20, 10, 0, 0, 0, 0, 0}));
}

TEST(PngHelper, TakesTheLargestSidesAndRefusesLarger) {
  // The other side is kept small, so the limit on one side is tested apart from the limit on
  // bytes.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{16384, 2}, {1, 16384}}) {
    TPngHelper png;
    Decode(png, WritePng(RandomPng(0, 8, w, h, false, 3)));
    EXPECT_EQ(png.Data.size(), size_t{w} * h);
  }
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{16385, 1}, {1, 16385}}) {
    TPngHelper png;
    EXPECT_THROW(Decode(png, WritePng(RandomPng(0, 8, w, h, false, 3))), ImageError);
  }
}

// A valid header whose picture would need more than 256 MB: refused before any pixel.
TEST(PngHelper, RefusesPicturesAboveTheByteCap) {
  Bytes file = WritePng(RandomPng(6, 8, 1, 1, false, 5));
  const uint8_t side[4] = {0, 0, 0x40, 0}; // 16384
  // Width and height are at offsets 16 and 20, after the 8-byte signature and the length and type
  // of the header chunk. Each side alone is allowed, but 16384 * 16384 * 4 bytes is 1 GB.
  std::copy(side, side + 4, file.begin() + 16);
  std::copy(side, side + 4, file.begin() + 20);
  // The checksum covers the 4 type bytes and 13 data bytes from offset 12, and is stored at 29,
  // high byte first. Without a new one the file would be refused for its checksum and never reach
  // the size check.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, file.data() + 12, 17));
  for (int i = 0; i < 4; ++i)
    file[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  TPngHelper png;
  try {
    Decode(png, file);
    FAIL() << "no exception";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find("256 MB"), std::string::npos) << e.what();
  }
}

TEST(PngHelper, EachCorruptionRaisesItsError) {
  const Bytes good = WritePng(RandomPng(6, 8, 9, 9, false, 11));
  Bytes badSignature = good;
  badSignature[1] = 'Q';
  Bytes badCrc = good;
  badCrc[20] ^= 1;
  Bytes zeroWidth = good;
  // The header checksum is left as it was, so it no longer fits either; the case therefore asks
  // for no special wording.
  std::fill(zeroWidth.begin() + 16, zeroWidth.begin() + 20, 0);
  Bytes badIdat = good;
  badIdat[45] ^= 0xff;
  const struct {
    const char* name;
    Bytes file;
    const char* message;
  } cases[] = {
      {"empty", {}, "truncated"},
      {"signature", badSignature, "PNG"},
      {"header checksum", badCrc, "CRC"},
      {"zero width", zeroWidth, "PNG"},
      {"truncated", Bytes(good.begin(), good.begin() + 60), "truncated"},
      {"damaged data", badIdat, "PNG"},
  };
  // Where message is just "PNG", the second check adds nothing to the prefix check; the other
  // cases also fix the reason given.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPngHelper png;
    try {
      Decode(png, c.file);
      ADD_FAILURE() << "no exception";
    } catch (const ImageError& e) {
      EXPECT_NE(std::string(e.what()).find("PNG: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

} // namespace
} // namespace orvalis::testing
