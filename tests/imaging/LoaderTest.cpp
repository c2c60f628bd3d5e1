/*
 * Checks the image loader from file bytes to drawn pixels. Test files of four kinds are built in
 * memory, loaded into a chosen pixel layout, and drawn onto a Canvas whose bytes are then
 * compared. The tests fix the blending arithmetic, the centring and cropping, the fields that
 * describe a layout, and what stays in a loader after a refused file. Loading has to come before
 * drawing: a loader that holds no pixels leaves the surface as it was.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "TestPictures.h"
#include "imaging/uImageLoader.h"
#include "imaging/uLinePusher.h"

namespace orvalis::testing {
namespace {

// A surface of one colour, with its own storage.
struct Canvas {
  // Padding makes the stride differ from width * 4, so code that ignores the stride puts rows in
  // the wrong place. A test that compares the whole of bits also notices writes into the padding.
  Canvas(int32_t width, int32_t height, Bytes pixel, int32_t padding = 8)
      : bits(size_t(width * 4 + padding) * size_t(height)) {
    // The stride must be set before the loop, because At computes its offsets from it. The pointer
    // follows once the pixels are filled in.
    surface = {nullptr, width, height, width * 4 + padding};
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        std::copy(pixel.begin(), pixel.end(), At(x, y));
    // The surface points into bits, so bits must not be resized afterwards, and a copied Canvas
    // would still draw into the storage of the first one.
    surface.Bits = bits.data();
  }
  uint8_t* At(int32_t x, int32_t y) { return bits.data() + size_t(y * surface.Stride + x * 4); }
  Bytes Pixel(int32_t x, int32_t y) { return Bytes(At(x, y), At(x, y) + 4); }

  Bytes bits;
  TSurface surface;
};

// Colour type 2 with 8 bits is plain red, green, blue without alpha, hence three noise bytes per
// pixel.
Bytes Opaque(uint32_t width, uint32_t height, uint32_t seed) {
  return WritePng(
      {width, height, 2, 8, false, NoiseBytes(size_t{width} * height * 3, seed), {}, {}});
}

TRImageLoader Loaded(const Bytes& file, uint8_t kind, uint32_t layout) {
  TRImageLoader loader;
  loader.LoadFromBytes(file, kind, layout);
  return loader;
}

// The results in the table all equal (source * alpha + background * (255 - alpha)) / 256, rounded
// down. For 255 over 0 at 128 that is 32640 / 256 = 127. Dividing by 256 and not 255 means that
// alpha 0 darkens the background a little: 100 becomes 25500 / 256 = 99.
TEST(ImageLoader, BlendRule) {
  const struct {
    uint8_t source, background, alpha, result;
  } cases[] = {{255, 0, 254, 253}, {255, 0, 128, 127}, {0, 255, 128, 126}, {255, 255, 128, 254},
               {255, 255, 1, 254}, {0, 100, 0, 99},    {0, 255, 0, 254}};
  for (const auto& c : cases)
    EXPECT_EQ(BlendChannel(c.source, c.background, c.alpha), c.result)
        << int{c.source} << " over " << int{c.background} << " at " << int{c.alpha};
}

TEST(ImageLoader, BlendsColourByAlphaAndKeepsTheFourthByte) {
  // Blue, green, red 255, 0, 128 at alphas 0, 255, 128 and 1.
  const PngParams params{
      4,  1, 6, 8, false, {128, 0, 255, 0, 128, 0, 255, 255, 128, 0, 255, 128, 128, 0, 255, 1},
      {}, {}};
  const TRImageLoader loader = Loaded(WritePng(params), ikPng, plBGRA32);
  // The fourth byte, 77, is a mark: colour drawing must leave it alone whatever the alpha of the
  // source pixel.
  Canvas canvas(4, 1, {255, 255, 0, 77});
  loader.Draw(canvas.surface, {0, 0, 4, 1});
  // Alpha 0 leaves the pixel exactly as it was, where the blend rule would turn 255 into 254.
  EXPECT_EQ(canvas.Pixel(0, 0), (Bytes{255, 255, 0, 77}));
  // Alpha 255 copies the source exactly; blending would give 254 for the blue 255.
  EXPECT_EQ(canvas.Pixel(1, 0), (Bytes{255, 0, 128, 77}));
  EXPECT_EQ(canvas.Pixel(2, 0), (Bytes{BlendChannel(255, 255, 128), BlendChannel(0, 255, 128),
                                       BlendChannel(128, 0, 128), 77}));
  // At alpha 1 the blue is (255 + 255 * 254) / 256 = 254, the green 255 * 254 / 256 = 253, and the
  // red 128 / 256 = 0.
  EXPECT_EQ(canvas.Pixel(3, 0), (Bytes{254, 253, 0, 77}));

  // The same picture with its alpha first: the same drawing.
  const TRImageLoader first = Loaded(WritePng(params), ikPng, plABGR32);
  Canvas again(4, 1, {255, 255, 0, 77});
  first.Draw(again.surface, {0, 0, 4, 1});
  EXPECT_EQ(again.bits, canvas.bits);
}

TEST(ImageLoader, GreyDrawingBlendsEveryPixelOverAGreyBackground) {
  // Grey 0 at alpha 0, grey 200 at alpha 255.
  const Bytes file = WritePng({2, 1, 4, 8, false, {0, 0, 200, 255}, {}, {}});
  for (uint32_t layout : {plGrayAlpha16, plAlphaGray16}) {
    const TRImageLoader loader = Loaded(file, ikPng, layout);
    Canvas canvas(3, 1, {100, 100, 100, 5});
    canvas.At(2, 0)[0] = 10; // outside the picture but inside the rectangle: made grey
    loader.Draw(canvas.surface, {0, 0, 3, 1});
    // Unlike colour drawing, grey drawing has no shortcut for alpha 0: the background 100 goes
    // through the blend and comes out as 99.
    EXPECT_EQ(canvas.Pixel(0, 0), (Bytes{99, 99, 99, 5}));
    // Full alpha is blended too, so grey 200 is not copied but becomes 200 * 255 / 256 = 199.
    EXPECT_EQ(canvas.Pixel(1, 0), (Bytes{BlendChannel(200, 100, 255), BlendChannel(200, 100, 255),
                                         BlendChannel(200, 100, 255), 5}));
    // The background is made grey by a plain average, (10 + 100 + 100) / 3 = 70, not by the
    // weights that GreyOf uses. No blend follows where the picture has no pixel, or this would be
    // 69.
    EXPECT_EQ(canvas.Pixel(2, 0), (Bytes{70, 70, 70, 5}));
  }
  Canvas white(1, 1, {255, 255, 255, 0});
  Loaded(file, ikPng, plGrayAlpha16).Draw(white.surface, {0, 0, 1, 1});
  EXPECT_EQ(white.Pixel(0, 0), (Bytes{254, 254, 254, 0}));
}

TEST(ImageLoader, OpaqueLayoutsCopyAndAlphaOnlyDrawsNothing) {
  const Bytes file = Opaque(3, 2, 4);
  const TRImageLoader bgr = Loaded(file, ikPng, plBGR24);
  for (uint32_t layout : {plBGRX32, plBGRA32, plABGR32}) {
    Canvas expected(3, 2, {1, 2, 3, 4});
    Canvas canvas(3, 2, {1, 2, 3, 4});
    // Drawing from plBGR24 is the reference: the layouts with a fourth byte must give the same
    // surface for an opaque file, canvas fourth bytes included.
    bgr.Draw(expected.surface, {0, 0, 3, 2});
    Loaded(file, ikPng, layout).Draw(canvas.surface, {0, 0, 3, 2});
    EXPECT_EQ(canvas.bits, expected.bits) << "layout " << layout;
    // Guards against a false pass in which neither drawing changed anything.
    EXPECT_NE(canvas.Pixel(0, 0), (Bytes{1, 2, 3, 4}));
  }
  Canvas canvas(3, 2, {1, 2, 3, 4});
  const Bytes before = canvas.bits;
  Loaded(file, ikPng, plAlpha8).Draw(canvas.surface, {0, 0, 3, 2});
  // A loader that was never given a file must also draw nothing.
  TRImageLoader().Draw(canvas.surface, {0, 0, 3, 2});
  EXPECT_EQ(canvas.bits, before);
}

// Where each surface column comes from when a row of `picture` pixels is drawn into a
// rectangle from `left` to `right` on a surface `surface` pixels wide; -1 for untouched.
std::vector<int> DrawnColumns(uint32_t picture, int32_t left, int32_t right, int32_t surface) {
  // Each grey sample is its own column number, so a drawn byte tells which picture column it came
  // from. The number has to fit a byte, which limits picture to 256 pixels.
  PngParams params{picture, 1, 0, 8, false, {}, {}, {}};
  for (uint32_t i = 0; i < picture; ++i)
    params.samples.push_back(static_cast<uint8_t>(i));
  const TRImageLoader loader = Loaded(WritePng(params), ikPng, plBGR24);
  Canvas canvas(surface, 1, {255, 0, 0, 0});
  loader.Draw(canvas.surface, {left, 0, right, 1});
  std::vector<int> columns;
  // The background is blue 255 with green 0. A drawn grey pixel has equal channels, so it cannot
  // be mistaken for an untouched one.
  for (int32_t x = 0; x < surface; ++x)
    columns.push_back(canvas.At(x, 0)[1] == 0 && canvas.At(x, 0)[0] == 255 ? -1
                                                                           : canvas.At(x, 0)[0]);
  return columns;
}

TEST(ImageLoader, CentresAndCropsOnEachAxis) {
  // 150 columns in 148 leave 2 over, and half of that is cut on the left, so columns 1 to 148 are
  // shown.
  const std::vector<int> larger = DrawnColumns(150, 0, 148, 148);
  EXPECT_EQ(larger.front(), 1);
  EXPECT_EQ(larger.back(), 148);
  // One spare column halves to 0, so the picture starts at the left edge and the last column stays
  // untouched.
  const std::vector<int> wider = DrawnColumns(150, 0, 151, 151);
  EXPECT_EQ(wider.front(), 0);
  EXPECT_EQ(wider[149], 149);
  EXPECT_EQ(wider.back(), -1);
  // Three spare columns halve to 1 on the left, which leaves 2 on the right: the picture fills
  // columns 1 to 145.
  const std::vector<int> smaller = DrawnColumns(145, 0, 148, 148);
  EXPECT_EQ(smaller[0], -1);
  EXPECT_EQ(smaller[1], 0);
  EXPECT_EQ(smaller[145], 144);
  EXPECT_EQ(smaller[146], -1);
  // A rectangle with its left and right edges exchanged draws the same as the ordered one.
  EXPECT_EQ(DrawnColumns(150, 148, 0, 148), larger);
}

TEST(ImageLoader, PictureLargerThanTheControlShowsItsMiddle) {
  const uint32_t side = 150;
  const Bytes file = Opaque(side, side, 8);
  const TRImageLoader loader = Loaded(file, ikPng, plBGR24);
  Canvas canvas(148, 148, {0, 0, 0, 255});
  // The rectangle is 150 wide, as large as the picture, and begins one pixel outside the surface.
  // The surface edge therefore cuts one pixel from each side, without any centring shift.
  loader.Draw(canvas.surface, {-1, -1, 149, 149});
  Canvas reversed(148, 148, {0, 0, 0, 255});
  loader.Draw(reversed.surface, {149, 149, -1, -1});
  EXPECT_EQ(reversed.bits, canvas.bits);
  for (int32_t y = 0; y < 148; ++y)
    for (int32_t x = 0; x < 148; ++x) {
      // Surface pixel (0, 0) is picture pixel (1, 1), which starts at byte (1 * 150 + 1) * 3 =
      // 453.
      const uint8_t* picture = loader.Pixels.data() + (size_t(y + 1) * side + size_t(x + 1)) * 3;
      ASSERT_EQ(canvas.Pixel(x, y), (Bytes{picture[0], picture[1], picture[2], 255}));
    }
}

// The rows of fields are indexed by layout number, so they must stay in the order of the layout
// constants. HasAlpha and AlphaFirst describe the layout and not the file: an opaque PNG loaded as
// plBGRA32 still reports alpha.
TEST(ImageLoader, SetsLayoutFieldsAndSizesForEveryLayout) {
  const struct {
    uint32_t bytes, drawBytes;
    bool alpha, alphaFirst;
  } fields[PixelLayoutCount] = {{3, 3, false, false}, {4, 3, true, false},  {4, 3, false, false},
                                {4, 3, true, true},   {1, 1, false, false}, {1, 0, true, false},
                                {2, 1, true, false},  {2, 1, true, true}};
  JpegParams jpeg{5, 3, 1, NoiseBytes(15, 1), 90, true, false};
  TgaParams tga;
  tga.width = 5;
  tga.height = 3;
  tga.pixels = NoiseBytes(45, 2);
  const Bytes grey = WritePng({5, 3, 0, 8, false, NoiseBytes(15, 3), {}, {}});
  const struct {
    const char* name;
    Bytes file;
    uint8_t kind;
  } pictures[] = {
      {"png", Opaque(5, 3, 1), ikPng},
      {"jpg", WriteJpeg(jpeg), ikJpg},
      {"zap", MakeZap(75, 75, Opaque(5, 3, 2), grey, 5, 3), ikZap},
      {"tga", MakeTga(tga), ikTga},
  };
  for (const auto& picture : pictures)
    for (uint32_t layout = 0; layout < PixelLayoutCount; ++layout) {
      SCOPED_TRACE(::testing::Message() << picture.name << " layout " << layout);
      const TRImageLoader loader = Loaded(picture.file, picture.kind, layout);
      EXPECT_EQ(loader.Layout, layout);
      EXPECT_EQ(loader.BytesPerPixel, fields[layout].bytes);
      EXPECT_EQ(loader.DrawBytesPerPixel, fields[layout].drawBytes);
      EXPECT_EQ(loader.HasAlpha, fields[layout].alpha);
      EXPECT_EQ(loader.AlphaFirst, fields[layout].alphaFirst);
      // 5 x 3 pixels make the 15.
      EXPECT_EQ(loader.PixelsSize, 15 * LayoutBytes(layout));
      EXPECT_EQ(loader.Info.Width, 5);
    }
}

TEST(ImageLoader, RefusalsLeaveThePreviousPictureDrawable) {
  TRImageLoader loader;
  loader.LoadFromBytes(Opaque(3, 2, 1), ikPng, plBGR24);
  // Only the first PixelsSize bytes belong to the picture, because the buffer may be longer than
  // that.
  const Bytes pixels(loader.Pixels.begin(), loader.Pixels.begin() + loader.PixelsSize);
  const Bytes whole = Opaque(3, 2, 1);
  // The PNG signature and header chunk take 33 bytes, so 40 bytes keep a whole header and break
  // off inside the next chunk.
  const Bytes broken(whole.begin(), whole.begin() + 40);
  const struct {
    const char* name;
    Bytes file;
    uint8_t kind;
    uint32_t layout;
  } refusals[] = {
      {"kind 3", Opaque(3, 2, 1), 3, plBGRA32},
      {"kind 5", Opaque(3, 2, 1), 5, plBGRA32},
      {"layout 8", Opaque(3, 2, 1), ikPng, 8},
      {"broken PNG", broken, ikPng, plGray8},
  };
  // The refusals run on one loader, and their layouts all differ from plBGR24, so a field written
  // before the failure would show up here.
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_THROW(loader.LoadFromBytes(r.file, r.kind, r.layout), ImageError);
    EXPECT_EQ(loader.Layout, plBGR24);
    EXPECT_EQ(loader.BytesPerPixel, 3u);
    EXPECT_EQ(loader.Info.Width, 3);
    EXPECT_EQ(Bytes(loader.Pixels.begin(), loader.Pixels.begin() + loader.PixelsSize), pixels);
  }
}

TEST(ImageLoader, PictureWithoutPixelDataIsEmpty) {
  TgaParams params;
  // Type 10 is run-length coded colour. With no pixel bytes given, the loader keeps the size from
  // the header but holds no pixels.
  params.imageType = 10;
  params.width = 40;
  params.height = 30;
  TRImageLoader loader;
  // Loading a real picture first shows that its pixels are not drawn under the new header.
  loader.LoadFromBytes(Opaque(3, 2, 1), ikPng, plBGRA32);
  loader.LoadFromBytes(MakeTga(params), ikTga, plBGRA32);
  EXPECT_EQ(loader.PixelsSize, 0u);
  EXPECT_EQ(loader.Info.Width, 40);
  EXPECT_EQ(loader.Info.Height, 30);
  Canvas canvas(4, 4, {1, 2, 3, 4});
  const Bytes before = canvas.bits;
  loader.Draw(canvas.surface, {0, 0, 40, 30});
  EXPECT_EQ(canvas.bits, before);
}

TEST(ImageLoader, StreamGivesAtMostSizeBytes) {
  TgaParams params;
  params.width = 2;
  params.pixels = {1, 2, 3, 4, 5, 6};
  const Bytes file = MakeTga(params);
  const std::string text(file.begin(), file.end());
  TRImageLoader loader;
  std::istringstream cut(text);
  // Without the last 3 bytes the second pixel is missing, and it comes out as opaque black instead
  // of raising an error.
  loader.LoadFromStream(cut, static_cast<int32_t>(file.size() - 3), ikTga, plBGRA32);
  EXPECT_EQ(loader.Pixels, (Bytes{1, 2, 3, 255, 0, 0, 0, 255}));
  std::istringstream longer(text);
  // A size beyond the end of the stream is allowed; the load uses what is there.
  loader.LoadFromStream(longer, 1 << 20, ikTga, plBGRA32);
  EXPECT_EQ(loader.Pixels, (Bytes{1, 2, 3, 255, 4, 5, 6, 255}));
  std::istringstream any(text);
  // Sizes below zero are refused, and so is the first size above 256 MB.
  EXPECT_THROW(loader.LoadFromStream(any, -1, ikTga, plBGRA32), ImageError);
  EXPECT_THROW(loader.LoadFromStream(any, (256 << 20) + 1, ikTga, plBGRA32), ImageError);
}

TEST(AboutPicture, LoadsAsAPlainCopyWithTransparentCorners) {
  std::ifstream in(ORVALIS_SOURCE_DIR "/resources/about.png", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  const TRImageLoader loader = Loaded(file, ikPng, plBGRA32);
  EXPECT_EQ(loader.Info.Width, 150);
  EXPECT_EQ(loader.Info.Height, 150);
  EXPECT_EQ(loader.Info.BitsPerPixel, 32);
  EXPECT_TRUE(loader.Info.HasAlpha);
  EXPECT_EQ(loader.Info.RawKind, rkBGRA32);
  ASSERT_EQ(loader.PixelsSize, 90000u);

  // The version must be set before the read begins, and the format between beginning and
  // finishing, because the first call fills in the format of the file.
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_memory(&image, file.data(), file.size()), 0);
  image.format = PNG_FORMAT_BGRA;
  Bytes reference(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, reference.data(), 0, nullptr), 0);
  EXPECT_EQ(Bytes(loader.Pixels.begin(), loader.Pixels.begin() + 90000), reference);
  // The numbers are pixel indices of the four corners in a 150 x 150 picture, and byte 3 of each
  // pixel is its alpha.
  for (size_t corner : {0, 149, 149 * 150, 150 * 150 - 1})
    EXPECT_EQ(loader.Pixels[corner * 4 + 3], 0);
}

} // namespace
} // namespace orvalis::testing
