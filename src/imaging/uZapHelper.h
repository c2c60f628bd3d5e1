#pragma once

#include "imaging/uImageHelper.h"

namespace orvalis {

// The ZAP container: a colour picture and an alpha picture, each a complete JPEG or PNG
// file, combined into rkBGRA32. Little-endian 32-bit fields from the container's start:
// 8 bytes not interpreted, ColorKind, AlphaKind (10 JPEG, 75 PNG), ColorSize, AlphaSize,
// Width, Height; then the colour picture's bytes and the alpha picture's bytes.
class TZapHelper : public TImageHelper {
public:
  void Decode(TByteStream& stream, int32_t size) override;
};

constexpr int32_t ZapJpeg = 10;
constexpr int32_t ZapPng = 75;
constexpr size_t ZapHeaderBytes = 32;

} // namespace orvalis
