#include "imaging/uPngHelper.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <string>

namespace orvalis {
namespace {

// Everything the libpng calls share. It is a plain C struct on purpose: libpng reports
// errors by longjmp, so the frames it jumps across must hold nothing with a destructor.
struct PngJob {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;
  char message[160] = {};
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colorType = 0;
  int bitDepth = 0;
  size_t rowBytes = 0;
  uint8_t palette[256][3] = {};
};

void PngFail(png_structp png, png_const_charp message) {
  PngJob* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void PngIgnoreWarning(png_structp, png_const_charp) {}

void PngReadBytes(png_structp png, png_bytep out, size_t count) {
  PngJob* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (count > job->size - job->position)
    png_error(png, "data is truncated");
  std::memcpy(out, job->data + job->position, count);
  job->position += count;
}

// Reads the header and sets up the transforms that give the helper's raw layouts.
// Returns false with job->message set when libpng refuses the data.
[[nodiscard]] bool ReadPngHeader(PngJob* job) {
  if (setjmp(png_jmpbuf(job->png)))
    return false;
  png_set_user_limits(job->png, static_cast<png_uint_32>(MaxPictureSide),
                      static_cast<png_uint_32>(MaxPictureSide));
  png_set_read_fn(job->png, job, PngReadBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Lets mutated chunks reach the decoder instead of stopping at their checksums.
  png_set_crc_action(job->png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
  png_read_info(job->png, job->info);
  job->width = png_get_image_width(job->png, job->info);
  job->height = png_get_image_height(job->png, job->info);
  job->colorType = png_get_color_type(job->png, job->info);
  job->bitDepth = png_get_bit_depth(job->png, job->info);
  if (job->bitDepth == 16)
    png_set_strip_16(job->png);
  if (job->bitDepth < 8)
    png_set_packing(job->png);
  if (job->colorType == PNG_COLOR_TYPE_GRAY && job->bitDepth < 8)
    png_set_expand_gray_1_2_4_to_8(job->png);
  if (job->colorType == PNG_COLOR_TYPE_RGB || job->colorType == PNG_COLOR_TYPE_RGB_ALPHA)
    png_set_bgr(job->png);
  if (job->colorType == PNG_COLOR_TYPE_RGB)
    png_set_filler(job->png, 0, PNG_FILLER_AFTER);
  if (job->colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(job->png, job->info, &entries, &count) == 0)
      png_error(job->png, "palette is missing");
    for (int i = 0; i < count && i < 256; ++i) {
      job->palette[i][0] = entries[i].blue;
      job->palette[i][1] = entries[i].green;
      job->palette[i][2] = entries[i].red;
    }
  }
  png_set_interlace_handling(job->png);
  png_read_update_info(job->png, job->info);
  job->rowBytes = png_get_rowbytes(job->png, job->info);
  return true;
}

// Decodes every row (all passes of an interlaced picture) through the row pointers.
[[nodiscard]] bool ReadPngRows(PngJob* job, png_bytepp rows) {
  if (setjmp(png_jmpbuf(job->png)))
    return false;
  png_read_image(job->png, rows);
  return true;
}

struct PngReader {
  PngJob job;
  ~PngReader() { png_destroy_read_struct(&job.png, &job.info, nullptr); }
};

[[noreturn]] void Refuse(const PngJob& job) {
  throw ImageError(std::string("PNG: ") + job.message);
}

struct PngKind {
  uint8_t bitsPerPixel;
  bool hasAlpha;
  uint16_t rawKind;
  size_t decodedBytesPerPixel; // what libpng writes per pixel before a palette is resolved
};

PngKind KindOf(int colorType) {
  switch (colorType) {
  case PNG_COLOR_TYPE_GRAY:
    return {8, false, rkSingle8, 1};
  case PNG_COLOR_TYPE_RGB:
    return {32, false, rkBGRX32, 4};
  case PNG_COLOR_TYPE_PALETTE:
    return {32, false, rkBGRX32, 1};
  case PNG_COLOR_TYPE_GRAY_ALPHA:
    return {16, true, rkGrayAlpha16, 2};
  case PNG_COLOR_TYPE_RGB_ALPHA:
    return {32, true, rkBGRA32, 4};
  default:
    throw ImageError("PNG: unknown colour type " + std::to_string(colorType));
  }
}

// Replaces each row's palette indices (one byte per pixel at the row's start) by their
// blue, green, red and a zero byte, from the last pixel back so nothing is overwritten
// before it is read. Indices beyond the palette give black.
void ResolvePalette(const PngJob& job, std::vector<uint8_t>& pixels, size_t stride) {
  for (size_t y = 0; y < job.height; ++y) {
    uint8_t* row = pixels.data() + y * stride;
    for (size_t x = job.width; x-- > 0;) {
      const uint8_t* entry = job.palette[row[x]];
      uint8_t* out = row + x * 4;
      out[3] = 0;
      out[2] = entry[2];
      out[1] = entry[1];
      out[0] = entry[0];
    }
  }
}

} // namespace

void TPngHelper::Decode(TByteStream& stream, int32_t) {
  PngReader reader;
  PngJob& job = reader.job;
  const std::span<const uint8_t> bytes = stream.Take(stream.Remaining());
  job.data = bytes.data();
  job.size = bytes.size();
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngFail, PngIgnoreWarning);
  if (job.png != nullptr)
    job.info = png_create_info_struct(job.png);
  if (job.info == nullptr)
    throw ImageError("PNG: out of memory");
  if (!ReadPngHeader(&job))
    Refuse(job);

  const PngKind kind = KindOf(job.colorType);
  const size_t size = PixelBufferBytes(job.width, job.height, kind.bitsPerPixel / 8, "PNG");
  const size_t stride = size_t{job.width} * (kind.bitsPerPixel / 8);
  if (job.rowBytes != size_t{job.width} * kind.decodedBytesPerPixel)
    throw ImageError("PNG: unexpected decoded row length");
  std::vector<uint8_t> pixels(size);
  std::vector<png_bytep> rows(job.height);
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = pixels.data() + y * stride;
  if (!ReadPngRows(&job, rows.data()))
    Refuse(job);
  if (job.colorType == PNG_COLOR_TYPE_PALETTE)
    ResolvePalette(job, pixels, stride);

  Info = TImageInfo{static_cast<int32_t>(job.width), static_cast<int32_t>(job.height),
                    kind.bitsPerPixel, kind.hasAlpha, kind.rawKind};
  Data = std::move(pixels);
}

} // namespace orvalis
