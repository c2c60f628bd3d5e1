#include "imaging/uTgaImage.h"

#include <algorithm>

namespace orvalis {
namespace {

uint16_t Le16(const uint8_t* b) {
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

// The colour of a 16-bit value: five bits each of red, green and blue, low bits blue.
void Unpack555(uint16_t v, uint8_t* out) {
  out[0] = static_cast<uint8_t>((v & 31) * 8);
  out[1] = static_cast<uint8_t>(((v >> 5) & 31) * 8);
  out[2] = static_cast<uint8_t>(((v >> 10) & 31) * 8);
}

uint8_t And3(const uint8_t* c) {
  return c[0] & c[1] & c[2];
}

} // namespace

TRawKind TTgaImage::RawKind() const {
  if (IsGrey)
    return rkSingle8;
  return AlphaBits() != 0 ? rkBGRA32 : rkBGRX32;
}

size_t TTgaImage::TargetRow(size_t fileRow) const {
  return BottomUp() ? size_t{Header.Height} - 1 - fileRow : fileRow;
}

TTgaHeader TgaHeaderOf(std::span<const uint8_t> bytes) {
  // A header cut off by the end of the file reads as zeros from there on.
  uint8_t h[TgaHeaderBytes] = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), TgaHeaderBytes), h);
  return TTgaHeader{h[0],        h[1],         h[2],         Le16(h + 3),  Le16(h + 5), h[7],
                    Le16(h + 8), Le16(h + 10), Le16(h + 12), Le16(h + 14), h[16],       h[17]};
}

std::string TgaShortfall(std::span<const uint8_t> header, uint64_t fileBytes) {
  const TTgaHeader h = TgaHeaderOf(header);
  if (h.ImageType >= 9 && h.ImageType <= 11)
    return "run-length encoded TGA (image type " + std::to_string(h.ImageType) + ") is not read";
  if (h.ImageType != 1 && h.ImageType != 2)
    return {};
  // The bytes the reader takes: entries and pixels of sizes it does not read take none.
  const uint64_t entryBytes = h.ColorMapEntrySize / 8;
  const uint64_t palette =
      h.ColorMapType == 1 && entryBytes >= 2 && entryBytes <= 4 ? h.ColorMapLength * entryBytes : 0;
  const uint64_t pixelBytes = h.PixelDepth / 8;
  const bool readable = h.ImageType == 1 || (pixelBytes >= 2 && pixelBytes <= 4);
  const uint64_t pixels = readable ? uint64_t{h.Width} * h.Height * pixelBytes : 0;
  if (TgaHeaderBytes + h.IdLength + palette + pixels <= fileBytes)
    return {};
  return "the data does not cover the declared size of " + std::to_string(h.Width) + "x" +
         std::to_string(h.Height);
}

void TTgaImage::LoadFromStream(TByteStream& stream) {
  uint8_t h[TgaHeaderBytes] = {};
  static_cast<void>(stream.Read(h, sizeof h));
  Header = TgaHeaderOf(h);
  stream.Skip(Header.IdLength);
  if (Header.ColorMapType == 1)
    ReadPalette(stream);
  if (Header.ImageType == 1)
    ReadColorMapped(stream);
  else if (Header.ImageType == 2)
    ReadTrueColor(stream);
}

void TTgaImage::ReadPalette(TByteStream& stream) {
  const size_t entryBytes = Header.ColorMapEntrySize / 8;
  IsGrey = entryBytes != 2;
  Palette.assign(Header.ColorMapLength, {0, 0, 0, 0});
  for (size_t i = 0; i < Palette.size(); ++i) {
    uint8_t* entry = Palette[i].data();
    // An entry cut off by the end of the file reads as zeros from there on.
    uint8_t raw[4] = {};
    if (entryBytes == 2) {
      static_cast<void>(stream.Read(raw, 2));
      Unpack555(Le16(raw), entry);
    } else if (entryBytes == 3 || entryBytes == 4) {
      static_cast<void>(stream.Read(raw, entryBytes));
      entry[0] = raw[0];
      entry[1] = raw[1];
      entry[2] = raw[2];
      if (entryBytes == 3 && And3(entry) != i)
        IsGrey = false;
    }
    entry[3] = entryBytes == 4 && AlphaBits() == 8 ? raw[3] : 255;
    if (AlphaBits() != 0 && And3(entry) != i)
      IsGrey = false;
  }
  if (Header.PixelDepth != 8)
    IsGrey = false;
}

void TTgaImage::ReadColorMapped(TByteStream& stream) {
  const size_t indexBytes = Header.PixelDepth / 8;
  const size_t width = Header.Width;
  const size_t rowBytes = IsGrey ? width : width * 4;
  Data.assign(PixelBufferBytes(Header.Width, Header.Height, IsGrey ? 1 : 4, "TGA"), 0);
  for (size_t r = 0; r < Header.Height && stream.Remaining() > 0; ++r) {
    uint8_t* row = Data.data() + TargetRow(r) * rowBytes;
    if (IsGrey) {
      // A row cut off by the end of the file keeps its zero pixels from there on.
      static_cast<void>(stream.Read(row, rowBytes));
      continue;
    }
    for (size_t x = 0; x < width; ++x) {
      // Indices wider than 16 bits keep their low 16 bits; an index beyond the palette,
      // or a pixel cut off by the end of the file, stays a zero pixel.
      uint8_t raw[4] = {};
      if (indexBytes > stream.Remaining())
        return;
      const std::span<const uint8_t> bytes = stream.Take(indexBytes);
      for (size_t b = 0; b < bytes.size() && b < 2; ++b)
        raw[b] = bytes[b];
      const size_t index = Le16(raw);
      if (index < Palette.size())
        std::memcpy(row + x * 4, Palette[index].data(), 4);
    }
  }
}

void TTgaImage::ReadTrueColor(TByteStream& stream) {
  const size_t pixelBytes = Header.PixelDepth / 8;
  const size_t width = Header.Width;
  const size_t rowBytes = width * 4;
  Data.assign(PixelBufferBytes(Header.Width, Header.Height, 4, "TGA"), 0);
  if (pixelBytes < 2 || pixelBytes > 4)
    return;
  for (size_t r = 0; r < Header.Height; ++r) {
    uint8_t* out = Data.data() + TargetRow(r) * rowBytes;
    for (size_t x = 0; x < width; ++x, out += 4) {
      if (pixelBytes > stream.Remaining())
        return;
      const uint8_t* p = stream.Take(pixelBytes).data();
      if (pixelBytes == 2) {
        const uint16_t v = Le16(p);
        Unpack555(v, out);
        out[3] = (v & 0x8000) != 0 ? 255 : 0;
      } else {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        if (pixelBytes == 4)
          out[3] = AlphaBits() == 8 ? p[3] : 255;
      }
    }
  }
}

} // namespace orvalis
