#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/uImageTypes.h"

namespace orvalis {

// A read-only view of a picture's bytes with a read position: the memory stream that the
// helpers decode from. Reads past the end deliver what is left and no more.
class TByteStream {
public:
  explicit TByteStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Copies up to count bytes to dst and returns how many there were.
  [[nodiscard]] size_t Read(void* dst, size_t count) {
    const size_t n = count < Remaining() ? count : Remaining();
    if (n > 0)
      std::memcpy(dst, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }

  // The next count bytes, or fewer at the end; the position moves past them.
  [[nodiscard]] std::span<const uint8_t> Take(size_t count) {
    const size_t n = count < Remaining() ? count : Remaining();
    const std::span<const uint8_t> part = bytes_.subspan(position_, n);
    position_ += n;
    return part;
  }

  // Moves the position on by count bytes, stopping at the end.
  void Skip(size_t count) { position_ += count < Remaining() ? count : Remaining(); }

  std::span<const uint8_t> Rest() const { return bytes_.subspan(position_); }
  size_t Remaining() const { return bytes_.size() - position_; }

private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// A format helper: decodes one picture format into raw pixels in the helper's natural
// layout (Info.RawKind), Info.Height rows top row first, each of
// Info.Width * Info.BitsPerPixel / 8 bytes, packed. Data is empty when the picture has no
// pixel data.
class TImageHelper {
public:
  virtual ~TImageHelper() = default;

  // Decodes the picture that starts at the stream's position; size is the picture's byte
  // count as the caller knows it. Throws ImageError on a picture it refuses.
  virtual void Decode(TByteStream& stream, int32_t size) = 0;

  void GetInfo(TImageInfo& info) const { info = Info; }
  int32_t DataSize() const { return static_cast<int32_t>(Data.size()); }

  std::vector<uint8_t> Data;
  TImageInfo Info;
};

} // namespace orvalis
