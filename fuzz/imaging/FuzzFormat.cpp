// Loads the input as one picture format (FUZZ_KIND, an orvalis::TImageKind) and draws it;
// a TGA is also judged from its header first, as the image tool does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/uImageLoader.h"
#include "imaging/uTgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FUZZ_KIND == orvalis::ikTga)
    static_cast<void>(orvalis::TgaShortfall({data, size}, size));
  orvalis::TRImageLoader loader;
  try {
    loader.LoadFromBytes({data, size}, FUZZ_KIND, static_cast<uint32_t>(size % 8));
  } catch (const orvalis::ImageError&) {
    return 0;
  }
  std::vector<uint8_t> bits(size_t{37} * 4 * 23, 0x80);
  const orvalis::TSurface surface{bits.data(), 37, 23, 37 * 4};
  loader.Draw(surface, {-3, -2, loader.Info.Width - 3, loader.Info.Height - 2});
  loader.Draw(surface, {30, 20, 2, 1});
  return 0;
}
