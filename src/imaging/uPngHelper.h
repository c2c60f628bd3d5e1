#pragma once

#include "imaging/uImageHelper.h"

namespace orvalis {

// PNG pictures through libpng. Colour type 0 gives rkSingle8, 2 and 3 rkBGRX32 (the fourth
// byte 0, a palette resolved, transparency chunks ignored), 4 rkGrayAlpha16 and 6 rkBGRA32;
// 16-bit samples keep their high byte, nothing is gamma corrected, interlaced pictures are
// delivered de-interlaced.
class TPngHelper : public TImageHelper {
public:
  void Decode(TByteStream& stream, int32_t size) override;
};

} // namespace orvalis
