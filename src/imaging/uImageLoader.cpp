/*
 * Decodes a picture into one pixel buffer and paints that buffer onto a surface of four bytes per
 * pixel. LoadFromStream only gathers bytes for LoadFromBytes, which has a format helper produce
 * raw pixels, lets TImagePusher convert them to the wanted layout and then records that layout's
 * traits in the loader's fields. Draw works from those fields alone and paints nothing while
 * PixelsSize is 0.
 */
#include "imaging/uImageLoader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "imaging/uImageHelper.h"
#include "imaging/uImagePusher.h"
#include "imaging/uJpgHelper.h"
#include "imaging/uPngHelper.h"
#include "imaging/uTgaHelper.h"
#include "imaging/uZapHelper.h"

namespace orvalis {
namespace {

struct LayoutTraits {
  uint32_t bytesPerPixel;
  uint32_t drawBytesPerPixel; // 3 colour, 1 grey, 0 nothing drawable
  bool hasAlpha;
  bool alphaFirst;
};

// Indexed by the TPixelLayout value, so the rows must keep the order of that enum.
constexpr std::array<LayoutTraits, PixelLayoutCount> TraitsOfLayout = {{
    {3, 3, false, false}, // plBGR24
    {4, 3, true, false},  // plBGRA32
    {4, 3, false, false}, // plBGRX32
    {4, 3, true, true},   // plABGR32
    {1, 1, false, false}, // plGray8
    {1, 0, true, false},  // plAlpha8
    {2, 1, true, false},  // plGrayAlpha16
    {2, 1, true, true},   // plAlphaGray16
}};

// The kinds have a gap: 3 names no format and ends in the ImageError like any other unlisted
// value.
std::unique_ptr<TImageHelper> HelperFor(uint8_t kind) {
  switch (kind) {
  case ikPng:
    return std::make_unique<TPngHelper>();
  case ikJpg:
    return std::make_unique<TJpgHelper>();
  case ikZap:
    return std::make_unique<TZapHelper>();
  case ikTga:
    return std::make_unique<TTgaHelper>();
  default:
    throw ImageError("unknown picture kind " + std::to_string(kind));
  }
}

// Where a picture of `picture` pixels lands on a rectangle of `extent` along one axis:
// centred, the middle kept when it is larger.
struct Placement {
  int64_t count;
  int64_t rectStart;
  int64_t pictureStart;
};

// A 3-pixel picture on an extent of 8 gives {3, 2, 0}, the odd spare pixel falling after it; a
// 100-pixel picture on 40 gives {40, 0, 30}, so its pixels 30 to 69 show.
Placement Place(int64_t picture, int64_t extent) {
  if (picture < extent)
    return {picture, (extent - picture) / 2, 0};
  return {extent, 0, (picture - extent) / 2};
}

// The part [first, first + count) of an axis that falls inside [0, limit).
struct Clip {
  int64_t begin;
  int64_t end;
};

// Both ends are offsets from first, not axis positions: first -5, count 20, limit 10 gives 5 to
// 15, which is axis 0 to 9. When nothing falls inside, end is not above begin and the callers'
// loops do not run.
Clip ClipTo(int64_t first, int64_t count, int64_t limit) {
  return {std::max<int64_t>(0, -first), std::min(count, limit - first)};
}

} // namespace

void TRImageLoader::LoadFromStream(std::istream& stream, int32_t size, uint8_t kind,
                                   uint32_t layout) {
  if (size < 0)
    throw ImageError("negative picture size " + std::to_string(size));
  if (static_cast<uint64_t>(size) > MaxPictureBytes)
    throw ImageError("picture data of " + std::to_string(size) + " bytes is larger than " +
                     std::to_string(MaxPictureBytes >> 20) + " MB");
  // Read in pieces so that a size larger than the stream costs no more than the stream.
  std::vector<uint8_t> bytes;
  constexpr size_t Piece = 1 << 16;
  while (bytes.size() < static_cast<size_t>(size) && stream) {
    const size_t want = std::min(Piece, static_cast<size_t>(size) - bytes.size());
    const size_t at = bytes.size();
    bytes.resize(at + want);
    stream.read(reinterpret_cast<char*>(bytes.data() + at), static_cast<std::streamsize>(want));
    // Cuts the buffer back to what really arrived. A short read also puts the stream in a failed
    // state, which ends the loop.
    bytes.resize(at + static_cast<size_t>(stream.gcount()));
  }
  LoadFromBytes(bytes, kind, layout);
}

void TRImageLoader::LoadFromBytes(std::span<const uint8_t> bytes, uint8_t kind, uint32_t layout) {
  if (layout >= PixelLayoutCount)
    throw ImageError("unknown pixel layout " + std::to_string(layout));
  if (bytes.size() > MaxPictureBytes)
    throw ImageError("picture data is larger than " + std::to_string(MaxPictureBytes >> 20) +
                     " MB");
  const std::unique_ptr<TImageHelper> helper = HelperFor(kind);
  TByteStream stream(bytes);
  // The size check above keeps the count well within int32_t.
  helper->Decode(stream, static_cast<int32_t>(bytes.size()));
  TImageInfo info;
  helper->GetInfo(info);

  if (helper->Data.empty()) {
    // Pixels keeps its old bytes here; the zero size is what stops Draw from showing them.
    PixelsSize = 0;
  } else {
    TImagePusher pusher;
    pusher.SetSource(helper->Data.data(), helper->Data.size());
    pusher.SetInfo(info);
    pusher.Convert(Pixels, PixelsSize, layout);
  }
  // The helper and Convert refuse a picture by throwing before this point, so the previous
  // picture's description is replaced only by one that was accepted.
  Info = info;
  Layout = layout;
  const LayoutTraits& traits = TraitsOfLayout[layout];
  BytesPerPixel = traits.bytesPerPixel;
  DrawBytesPerPixel = traits.drawBytesPerPixel;
  HasAlpha = traits.hasAlpha;
  AlphaFirst = traits.alphaFirst;
}

void TRImageLoader::Draw(const TSurface& surface, TRect rect) const {
  if (PixelsSize == 0 || DrawBytesPerPixel == 0 || surface.Bits == nullptr || surface.Width <= 0 ||
      surface.Height <= 0 || int64_t{surface.Stride} < int64_t{surface.Width} * 4)
    return;
  // The fields are public: draw only a picture that the buffer really holds.
  if (Layout >= PixelLayoutCount || BytesPerPixel != TraitsOfLayout[Layout].bytesPerPixel ||
      Info.Width <= 0 || Info.Height <= 0 ||
      Pixels.size() / BytesPerPixel / static_cast<size_t>(Info.Width) <
          static_cast<size_t>(Info.Height))
    return;
  const int64_t left = std::min(rect.Left, rect.Right);
  const int64_t top = std::min(rect.Top, rect.Bottom);
  // Widened to 64 bits before subtracting, so corners far apart cannot overflow the difference.
  const int64_t w = int64_t{std::max(rect.Left, rect.Right)} - left;
  const int64_t h = int64_t{std::max(rect.Top, rect.Bottom)} - top;
  if (w == 0 || h == 0)
    return;

  const size_t surfaceStride = static_cast<size_t>(surface.Stride);
  auto at = [&](int64_t x, int64_t y) {
    return surface.Bits + static_cast<size_t>(y) * surfaceStride + static_cast<size_t>(x) * 4;
  };
  const bool grey = DrawBytesPerPixel == 1;
  if (grey) {
    // An 8-bit grey drawing reduces the whole rectangle's background to grey first.
    const Clip rows = ClipTo(top, h, surface.Height);
    const Clip cols = ClipTo(left, w, surface.Width);
    for (int64_t y = rows.begin; y < rows.end; ++y)
      for (int64_t x = cols.begin; x < cols.end; ++x) {
        uint8_t* px = at(left + x, top + y);
        px[0] = px[1] = px[2] = NearestGrey(px[0], px[1], px[2]);
      }
  }

  const Placement across = Place(Info.Width, w);
  const Placement down = Place(Info.Height, h);
  const int64_t x0 = left + across.rectStart;
  const int64_t y0 = top + down.rectStart;
  const Clip rows = ClipTo(y0, down.count, surface.Height);
  const Clip cols = ClipTo(x0, across.count, surface.Width);
  const size_t sourceStride = static_cast<size_t>(Info.Width) * BytesPerPixel;
  // For plABGR32 alpha is byte 0 and colour starts at 1; for plBGRA32 alpha is byte 3 and colour
  // starts at 0. Layouts without alpha never use alphaAt.
  const size_t alphaAt = AlphaFirst ? 0 : BytesPerPixel - 1;
  const size_t colourAt = AlphaFirst ? 1 : 0;
  for (int64_t j = rows.begin; j < rows.end; ++j) {
    const uint8_t* sourceRow =
        Pixels.data() + static_cast<size_t>(down.pictureStart + j) * sourceStride;
    for (int64_t i = cols.begin; i < cols.end; ++i) {
      const uint8_t* p = sourceRow + static_cast<size_t>(across.pictureStart + i) * BytesPerPixel;
      uint8_t* px = at(x0 + i, y0 + j);
      if (grey) {
        // The grey pass above left the three channels equal, so px[0] alone stands for the
        // background.
        const uint8_t value = HasAlpha ? BlendChannel(p[colourAt], px[0], p[alphaAt]) : p[0];
        px[0] = px[1] = px[2] = value;
        continue;
      }
      if (!HasAlpha) {
        std::copy(p, p + 3, px);
        continue;
      }
      const uint8_t a = p[alphaAt];
      const uint8_t* colour = p + colourAt;
      // Full alpha copies and zero alpha leaves the surface as it is, so only partial alpha pays
      // for blending. The fourth surface byte is not written in any branch.
      if (a == 255)
        std::copy(colour, colour + 3, px);
      else if (a != 0)
        for (int c = 0; c < 3; ++c)
          px[c] = BlendChannel(colour[c], px[c], a);
    }
  }
}

} // namespace orvalis
