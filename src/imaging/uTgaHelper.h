#pragma once

#include "imaging/uImageHelper.h"

namespace orvalis {

// Uncompressed TGA pictures through TTgaImage: rkSingle8 with alpha for an 8-bit picture
// whose palette is a grey ramp (an alpha mask), otherwise rkBGRA32 when the descriptor
// declares alpha bits and rkBGRX32 when not.
class TTgaHelper : public TImageHelper {
public:
  void Decode(TByteStream& stream, int32_t size) override;
};

} // namespace orvalis
