/*
 * Splits a container into two complete pictures, decodes each with the helper for its kind and
 * merges them into one 32-bit picture. Blue, green and red come from the first picture, and the
 * fourth byte is the first byte of the matching pixel in the second. Each read advances the
 * stream, so the header fields and the two byte ranges must be taken in file order.
 */
#include "imaging/uZapHelper.h"

#include <memory>
#include <string>

#include "imaging/uJpgHelper.h"
#include "imaging/uPngHelper.h"

namespace orvalis {
namespace {

// Assembled from single bytes, so the byte order of the host does not matter; 4B 00 00 00 reads as
// 75. The shifts are done unsigned because the top byte may reach the sign bit.
int32_t ReadInt32(TByteStream& stream) {
  uint8_t b[4] = {};
  if (stream.Read(b, 4) != 4)
    throw ImageError("ZAP: header is truncated");
  return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                              uint32_t{b[3]} << 24);
}

// The bytes of one sub-picture, which must lie wholly inside the container.
std::span<const uint8_t> SubPicture(TByteStream& stream, int32_t size, const char* which) {
  // Tested before the cast below, which would turn a negative size into a huge one.
  if (size < 0)
    throw ImageError(std::string("ZAP: negative size of the ") + which + " picture");
  if (static_cast<size_t>(size) > stream.Remaining())
    throw ImageError(std::string("ZAP: ") + which + " picture runs past the end of the data");
  return stream.Take(static_cast<size_t>(size));
}

std::unique_ptr<TImageHelper> HelperFor(int32_t kind) {
  if (kind == ZapJpeg)
    return std::make_unique<TJpgHelper>();
  if (kind == ZapPng)
    return std::make_unique<TPngHelper>();
  return nullptr;
}

bool IsColourKind(uint16_t rawKind) {
  return rawKind == rkBGRX32 || rawKind == rkBGRA32 || rawKind == rkBGR24;
}

} // namespace

void TZapHelper::Decode(TByteStream& stream, int32_t) {
  if (stream.Remaining() < ZapHeaderBytes)
    throw ImageError("ZAP: header is truncated");
  // Six fields of four bytes follow these 8, which together make up ZapHeaderBytes.
  stream.Skip(8);
  const int32_t colorKind = ReadInt32(stream);
  const int32_t alphaKind = ReadInt32(stream);
  const int32_t colorSize = ReadInt32(stream);
  const int32_t alphaSize = ReadInt32(stream);
  const int32_t width = ReadInt32(stream);
  const int32_t height = ReadInt32(stream);
  PixelBufferBytes(width, height, 4, "ZAP");
  Info = TImageInfo{width, height, 32, true, rkBGRA32};

  // Both ranges are taken before either picture is decoded, so a container cut short is refused
  // without any decoding work.
  const std::span<const uint8_t> colorBytes = SubPicture(stream, colorSize, "colour");
  const std::span<const uint8_t> alphaBytes = SubPicture(stream, alphaSize, "alpha");
  std::unique_ptr<TImageHelper> color = HelperFor(colorKind);
  std::unique_ptr<TImageHelper> alpha = HelperFor(alphaKind);
  if (color) {
    // A stream of its own keeps the helper inside its picture: TPngHelper takes everything that
    // remains and would otherwise swallow the alpha picture too.
    TByteStream colorStream(colorBytes);
    color->Decode(colorStream, colorSize);
  }
  if (alpha) {
    TByteStream alphaStream(alphaBytes);
    alpha->Decode(alphaStream, alphaSize);
  }
  if (!color || !alpha || !IsColourKind(color->Info.RawKind))
    return;

  const TImageInfo& c = color->Info;
  if (c.Width != width || c.Height != height)
    throw ImageError("ZAP: colour picture is " + std::to_string(c.Width) + " x " +
                     std::to_string(c.Height) + " pixels, the container says " +
                     std::to_string(width) + " x " + std::to_string(height));
  const size_t pixels = size_t(c.Width) * size_t(c.Height);
  std::vector<uint8_t> combined(pixels * 4);

  const uint16_t alphaRaw = alpha->Info.RawKind;
  // Bytes per alpha pixel, used both to count the pixels and to step through them. For 64 x 64,
  // 4096 bytes at step 1 and 16384 at step 4 both give 4096.
  const size_t alphaStep = alphaRaw == rkSingle8 ? 1 : 4;
  if (alphaRaw == rkSingle8 || alphaRaw == rkBGRX32 || alphaRaw == rkBGRA32) {
    if (alpha->Data.size() / alphaStep != pixels)
      throw ImageError("ZAP: alpha picture has " + std::to_string(alpha->Data.size() / alphaStep) +
                       " pixels, the colour picture " + std::to_string(pixels));
    // A colour source with four bytes per pixel has its fourth byte skipped, as the alpha comes
    // from the mask alone.
    const size_t colorStep = c.RawKind == rkBGR24 ? 3 : 4;
    const uint8_t* from = color->Data.data();
    const uint8_t* mask = alpha->Data.data();
    uint8_t* out = combined.data();
    for (size_t i = 0; i < pixels; ++i, from += colorStep, mask += alphaStep, out += 4) {
      out[0] = from[0];
      out[1] = from[1];
      out[2] = from[2];
      out[3] = mask[0];
    }
  }
  Data = std::move(combined);
}

} // namespace orvalis
