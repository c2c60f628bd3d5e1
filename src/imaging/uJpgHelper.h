#pragma once

#include "imaging/uImageHelper.h"

namespace orvalis {

// JPEG pictures through libjpeg, at full size with the library's default decoding (accurate
// integer DCT, fancy upsampling), so the pixels equal those of djpeg. Colour pictures give
// rkBGR24, greyscale ones rkSingle8; neither has alpha.
class TJpgHelper : public TImageHelper {
public:
  void Decode(TByteStream& stream, int32_t size) override;
};

} // namespace orvalis
