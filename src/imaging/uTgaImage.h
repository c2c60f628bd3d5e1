#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/uImageHelper.h"

namespace orvalis {

// The 18-byte header of a Truevision TGA file, little-endian.
struct TTgaHeader {
  uint8_t IdLength = 0;
  uint8_t ColorMapType = 0;
  uint8_t ImageType = 0;
  uint16_t ColorMapFirst = 0;
  uint16_t ColorMapLength = 0;
  uint8_t ColorMapEntrySize = 0;
  uint16_t XOrigin = 0;
  uint16_t YOrigin = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint8_t PixelDepth = 0;
  uint8_t Descriptor = 0;
};

constexpr size_t TgaHeaderBytes = 18;

// The header at the start of bytes; what a short file lacks of it reads as zeros.
TTgaHeader TgaHeaderOf(std::span<const uint8_t> bytes);

// Why a TGA file of fileBytes bytes, starting with header, cannot give its whole picture,
// told from its header alone before any pixel is decoded: a run-length encoded image type,
// which this reader does not read, or data too short for the declared size. Empty when the
// file holds every byte the reader takes (or is of a type with no pixel data).
std::string TgaShortfall(std::span<const uint8_t> header, uint64_t fileBytes);

// Reads an uncompressed TGA picture, colour-mapped (type 1) or true-colour (type 2), into
// Data: Height rows top row first, one grey byte per pixel when IsGrey, otherwise blue,
// green, red, alpha. Other image types leave Data empty. Data is zero-filled before the
// pixels are read, so a truncated file leaves its missing pixels zero.
class TTgaImage {
public:
  void LoadFromStream(TByteStream& stream);

  int32_t Width() const { return Header.Width; }
  int32_t Height() const { return Header.Height; }
  TRawKind RawKind() const;

  std::vector<uint8_t> Data;
  TTgaHeader Header;
  std::vector<std::array<uint8_t, 4>> Palette; // blue, green, red, alpha
  bool IsGrey = false;

private:
  void ReadPalette(TByteStream& stream);
  void ReadColorMapped(TByteStream& stream);
  void ReadTrueColor(TByteStream& stream);
  uint8_t AlphaBits() const { return Header.Descriptor & 15; }
  bool BottomUp() const { return (Header.Descriptor & 32) == 0; }
  size_t TargetRow(size_t fileRow) const;
};

} // namespace orvalis
