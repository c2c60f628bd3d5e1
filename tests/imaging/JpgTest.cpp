/*
 * Checks the JPEG decoder in two ways: its pixels must equal those of the djpeg program byte for
 * byte, and damaged or oversize files must end in an ImageError. The pictures are built in memory
 * by WriteJpeg, go through Decode into a TJpgHelper, and are judged by its Info and Data. The
 * pixel comparison starts a shell command and writes to the temporary directory, so it is skipped
 * where djpeg cannot be run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "TestPictures.h"
#include "imaging/uJpgHelper.h"

namespace orvalis::testing {
namespace {

void Decode(TImageHelper& helper, const Bytes& file) {
  TByteStream stream(file);
  helper.Decode(stream, static_cast<int32_t>(file.size()));
}

// The pixels of libjpeg's own command-line decoder, as blue, green, red (or grey) rows.
// Empty when djpeg is not installed.
Bytes DjpegPixels(const Bytes& file, int components) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id keeps test programs that run at the same time apart. Calls within one process
  // share the same two names, so they must not overlap.
  const std::string stem = (dir / ("orvalis-djpeg-" + std::to_string(::getpid()))).string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before djpeg opens it.
  std::ofstream(stem + ".jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const std::string command = "djpeg -pnm -outfile '" + stem + ".pnm' '" + stem + ".jpg'";
  const int status = std::system(command.c_str());
  std::ifstream in(stem + ".pnm", std::ios::binary);
  const Bytes pnm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(stem + ".jpg");
  std::filesystem::remove(stem + ".pnm");
  // Tested after the temporary files are removed, so a failed run leaves none behind.
  if (status != 0)
    return {};
  // A binary PNM header: magic, width, height and maximum, then one whitespace byte.
  std::istringstream header(
      std::string(pnm.begin(), pnm.begin() + std::min<long>(64, static_cast<long>(pnm.size()))));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  header >> magic >> width >> height >> maximum;
  // Extraction stops at the whitespace after the maximum, and one more byte leads to the pixels.
  // For a 7 x 3 colour picture the lines P6, 7 3 and 255 with their newlines take 11 bytes: tellg
  // gives 10, so the pixels start at 11.
  const size_t at = static_cast<size_t>(header.tellg()) + 1;
  Bytes pixels(pnm.begin() + static_cast<long>(at), pnm.end());
  // PNM stores red first, so the outer two bytes of each pixel trade places. Grey pixels are
  // single bytes and stay as they are.
  if (components == 3)
    for (size_t i = 0; i + 2 < pixels.size(); i += 3)
      std::swap(pixels[i], pixels[i + 2]);
  return pixels;
}

bool HaveDjpeg() {
  return std::system("djpeg -version > /dev/null 2>&1") == 0;
}

TEST(JpgHelper, PixelsEqualThoseOfDjpeg) {
  if (!HaveDjpeg())
    GTEST_SKIP() << "djpeg is not installed";
  const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {7, 3}, {17, 9}, {64, 33}};
  uint32_t seed = 40;
  for (int components : {3, 1})
    for (bool subsample : {true, false})
      for (bool progressive : {false, true})
        for (auto [w, h] : sizes) {
          SCOPED_TRACE(::testing::Message()
                       << components << " components " << w << "x" << h
                       << (subsample ? " 4:2:0" : "") << (progressive ? " progressive" : ""));
          JpegParams params{w, h, components, {}, 85, subsample, progressive};
          // Smooth ramps plus noise, so the upsampling and the DCT both matter.
          params.samples = NoiseBytes(size_t{w} * h * static_cast<size_t>(components), seed++);
          // Noise cut to 0..63 plus a ramp of 0..189 is at most 252, so the sum fits a byte
          // without wrapping.
          for (size_t i = 0; i < params.samples.size(); ++i)
            params.samples[i] = static_cast<uint8_t>(params.samples[i] / 4 + i * 3 % 190);
          const Bytes file = WriteJpeg(params);
          TJpgHelper jpg;
          Decode(jpg, file);
          EXPECT_EQ(jpg.Info.Width, static_cast<int32_t>(w));
          EXPECT_EQ(jpg.Info.Height, static_cast<int32_t>(h));
          EXPECT_EQ(jpg.Info.BitsPerPixel, components == 3 ? 24 : 8);
          EXPECT_FALSE(jpg.Info.HasAlpha);
          EXPECT_EQ(jpg.Info.RawKind, components == 3 ? rkBGR24 : rkSingle8);
          EXPECT_EQ(jpg.Data, DjpegPixels(file, components));
        }
}

TEST(JpgHelper, EachCorruptionRaisesItsError) {
  JpegParams params{16, 16, 3, NoiseBytes(size_t{16} * 16 * 3, 9), 90, true, false};
  const Bytes good = WriteJpeg(params);
  params.progressive = true;
  const Bytes progressive = WriteJpeg(params);
  Bytes noMarker = good;
  noMarker[0] = 0;
  Bytes badHuffman = good;
  // Overwrite the first Huffman table's counts with more codes than can exist.
  for (size_t i = 0; i + 4 < badHuffman.size(); ++i)
    if (badHuffman[i] == 0xff && badHuffman[i + 1] == 0xc4) {
      // After the two marker bytes come two length bytes and one table id, so the 16 counts, one
      // per code length, are at offsets 5 to 20.
      std::fill(badHuffman.begin() + static_cast<long>(i) + 5,
                badHuffman.begin() + static_cast<long>(i) + 21, 0xff);
      break;
    }
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"no start marker", noMarker},
      {"header only", Bytes(good.begin(), good.begin() + 100)},
      {"truncated scan", Bytes(good.begin(), good.end() - 200)},
      {"truncated progressive", Bytes(progressive.begin(), progressive.end() - 200)},
      {"bad Huffman table", badHuffman},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJpgHelper jpg;
    try {
      Decode(jpg, c.file);
      ADD_FAILURE() << "no exception";
    } catch (const ImageError& e) {
      // Position 0 means the message starts with the prefix. An exception of another type is not
      // caught here and fails the test.
      EXPECT_EQ(std::string(e.what()).rfind("JPEG: ", 0), 0u) << e.what();
    }
  }
}

TEST(JpgHelper, RefusesPicturesAboveTheSideCap) {
  JpegParams params{16385, 1, 1, {}, 50, false, false};
  const Bytes file = WriteJpeg(params);
  TJpgHelper jpg;
  EXPECT_THROW(Decode(jpg, file), ImageError);
}

} // namespace
} // namespace orvalis::testing
