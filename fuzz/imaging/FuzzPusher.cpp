// Converts random raw pixels of a random description into a random layout. The first six
// bytes are the raw kind, the alpha flag, the bits per pixel, the width, the height and
// the destination layout; the rest is the source.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/uImagePusher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6)
    return 0;
  orvalis::TImagePusher pusher;
  pusher.SetInfo(
      {data[3], data[4], data[2], (data[1] & 1) != 0, static_cast<uint16_t>(data[0] % 6)});
  // An exactly sized copy, so that any read beyond the source is caught.
  const std::vector<uint8_t> source(data + 6, data + size);
  pusher.SetSource(source.data(), source.size());
  std::vector<uint8_t> buffer;
  uint32_t bufferSize = 0;
  try {
    pusher.Convert(buffer, bufferSize, data[5] % 9);
    // A second conversion into the kept or replaced buffer.
    pusher.Convert(buffer, bufferSize, (data[5] / 9) % 8);
  } catch (const orvalis::ImageError&) {
  }
  return 0;
}
