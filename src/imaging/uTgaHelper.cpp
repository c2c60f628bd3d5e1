/*
 * Lets TTgaImage read the stream, describes the result in Info and moves the pixel buffer into
 * Data without copying it.
 */
#include "imaging/uTgaHelper.h"

#include "imaging/uTgaImage.h"

namespace orvalis {

void TTgaHelper::Decode(TByteStream& stream, int32_t) {
  TTgaImage image;
  image.LoadFromStream(stream);
  const TRawKind kind = image.RawKind();
  // Grey pictures count as having alpha, which makes TLinePusher::SourceLayout choose plAlpha8 for
  // them.
  Info = TImageInfo{image.Width(), image.Height(), static_cast<uint8_t>(kind == rkSingle8 ? 8 : 32),
                    kind != rkBGRX32, kind};
  Data = std::move(image.Data);
}

} // namespace orvalis
