/*
 * Turns parameter structs into whole picture files held in byte vectors. The PNG and JPEG writers
 * fit the given samples to the declared size, so a test may leave them short or empty, while the
 * ZAP and TGA builders copy payloads as given, so a header can declare a larger picture than its
 * data holds. An error inside libpng or libjpeg ends the process instead of reaching the test as
 * an exception.
 */
#include "TestPictures.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <stdexcept>

#include <jpeglib.h>

namespace orvalis::testing {

// A xorshift generator. The added 1 makes seed 0 start from state 1, because a state of 0 would
// stay 0 for good.
Bytes NoiseBytes(size_t count, uint32_t seed) {
  Bytes out(count);
  uint32_t x = seed * 2654435761u + 1;
  for (uint8_t& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

size_t PngRowBytes(int colorType, int bitDepth, uint32_t width) {
  const int channels = colorType == 0 || colorType == 3 ? 1
                       : colorType == 4                 ? 2
                       : colorType == 2                 ? 3
                                                        : 4;
  // Rounds the row up to whole bytes: 3 pixels of 1-bit grey take (3 + 7) / 8 = 1 byte, 3 pixels
  // of 16-bit RGB take 144 bits, 18 bytes.
  return (size_t{width} * static_cast<size_t>(channels * bitDepth) + 7) / 8;
}

namespace {

void PngWriteBytes(png_structp png, png_bytep data, size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Has to exist although it does nothing: given a null flush function, libpng falls back to its
// own, which treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// libpng requires that an error handler does not return. Aborting here is why WritePng needs no
// setjmp.
void PngWriteFailed(png_structp, png_const_charp message) {
  std::fprintf(stderr, "libpng write: %s\n", message);
  std::abort();
}

} // namespace

Bytes WritePng(const PngParams& params) {
  Bytes out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteFailed, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, PngWriteBytes, PngFlush);
  png_set_IHDR(png, info, params.width, params.height, params.bitDepth, params.colorType,
               params.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Bytes that do not fill a triple are dropped: 7 bytes give two entries.
  for (size_t i = 0; i + 2 < params.palette.size(); i += 3)
    palette.push_back({params.palette[i], params.palette[i + 1], params.palette[i + 2]});
  if (!palette.empty())
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  Bytes trns = params.transparency;
  png_color_16 trnsColour = {};
  if (!trns.empty()) {
    // The chunk stores grey as a big-endian 16-bit value, so bytes 1, 2 become 258.
    if (params.colorType == 0 && trns.size() >= 2)
      trnsColour.gray = static_cast<png_uint_16>(trns[0] << 8 | trns[1]);
    png_set_tRNS(png, info, params.colorType == 3 ? trns.data() : nullptr,
                 params.colorType == 3 ? static_cast<int>(trns.size()) : 0, &trnsColour);
  }
  png_write_info(png, info);
  const size_t rowBytes = PngRowBytes(params.colorType, params.bitDepth, params.width);
  Bytes samples = params.samples;
  // Missing samples become zeros and surplus ones are cut, so the row pointers below stay inside
  // the buffer.
  samples.resize(rowBytes * params.height);
  std::vector<png_bytep> rows(params.height);
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = samples.data() + y * rowBytes;
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes WriteJpeg(const JpegParams& params) {
  jpeg_compress_struct cinfo = {};
  jpeg_error_mgr errors = {};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // Starting from null and 0 makes libjpeg allocate the buffer itself.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = params.width;
  cinfo.image_height = params.height;
  cinfo.input_components = params.components;
  cinfo.in_color_space = params.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; quality, sampling and progression
  // follow because this call would reset them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, params.quality, TRUE);
  // The defaults halve the chroma resolution both ways; factors of 1 for the three components give
  // 4:4:4.
  if (params.components == 3 && !params.subsample)
    for (int c = 0; c < 3; ++c)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  if (params.progressive)
    jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = size_t{params.width} * static_cast<size_t>(params.components);
  Bytes samples = params.samples;
  samples.resize(rowBytes * params.height);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = samples.data() + cinfo.next_scanline * rowBytes;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Buffer and size are final once jpeg_finish_compress has run. Destroying the compressor does
  // not free the buffer, so that is done by hand.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

// Appends the low byte first: 0x01020304 becomes 4, 3, 2, 1.
void Append32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The header is 32 bytes: 8 of signature, then six little-endian values. The colour size thus sits
// at bytes 16 to 19, which the corruption test in ZapTest.cpp relies on.
Bytes MakeZap(int32_t colorKind, int32_t alphaKind, const Bytes& color, const Bytes& alpha,
              int32_t width, int32_t height) {
  Bytes out = {'Z', 'A', 'P', 0, 0, 0, 0, 0};
  for (int32_t v : {colorKind, alphaKind, static_cast<int32_t>(color.size()),
                    static_cast<int32_t>(alpha.size()), width, height})
    Append32(out, static_cast<uint32_t>(v));
  out.insert(out.end(), color.begin(), color.end());
  out.insert(out.end(), alpha.begin(), alpha.end());
  return out;
}

// Writes the 18-byte header, then ID, palette and pixels. Apart from the ID length, the header is
// not derived from the payloads, so lengths and depths may disagree with them on purpose.
Bytes MakeTga(const TgaParams& params) {
  auto put16 = [](Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  Bytes out = {static_cast<uint8_t>(params.id.size()), params.colorMapType, params.imageType};
  put16(out, params.colorMapFirst);
  put16(out, params.colorMapLength);
  out.push_back(params.colorMapEntrySize);
  put16(out, 0);
  put16(out, 0);
  put16(out, params.width);
  put16(out, params.height);
  out.push_back(params.pixelDepth);
  out.push_back(params.descriptor);
  out.insert(out.end(), params.id.begin(), params.id.end());
  out.insert(out.end(), params.palette.begin(), params.palette.end());
  out.insert(out.end(), params.pixels.begin(), params.pixels.end());
  return out;
}

} // namespace orvalis::testing
