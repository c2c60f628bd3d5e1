/*
 * Gives the pages of an Ogg stream another serial number as its bytes pass through in pieces of
 * any size. Add gathers input in pending_, copies each complete page to pages_, patches it there
 * and keeps an incomplete tail for the next call. The result refers to pages_, which the next call
 * clears.
 */
#include "OggSerial.h"

#include <array>
#include <cstring>

namespace orvalis::render {

namespace {

constexpr size_t kHeaderBytes = 27; // before the segment table
constexpr size_t kSerialAt = 14;
constexpr size_t kChecksumAt = 22;
constexpr size_t kSegmentsAt = 26;

// The Ogg checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, from zero.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    // Entry 1, for example, starts as 0x01000000, reaches the top bit after seven shifts and
    // becomes 0x04c11db7 at the eighth.
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit)
      r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
    table[i] = r;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Checksum(const uint8_t* data, size_t bytes) {
  uint32_t crc = 0;
  for (size_t i = 0; i < bytes; ++i)
    crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ data[i]) & 0xff];
  return crc;
}

void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The size of the page that starts the bytes, or 0 while its header is incomplete.
size_t PageSize(const uint8_t* bytes, size_t count) {
  if (count < kHeaderBytes)
    return 0;
  const size_t segments = bytes[kSegmentsAt];
  if (count < kHeaderBytes + segments)
    return 0;
  // The segment table holds the lengths of the body's parts: two segments of 255 and 10 bytes make
  // 27 + 2 + 265 = 294.
  size_t size = kHeaderBytes + segments;
  for (size_t i = 0; i < segments; ++i)
    size += bytes[kHeaderBytes + i];
  return size;
}

} // namespace

const std::vector<uint8_t>& OggSerial::Add(const uint8_t* data, size_t bytes, bool& ok) {
  pending_.insert(pending_.end(), data, data + bytes);
  pages_.clear();
  ok = true;
  size_t start = 0;
  for (;;) {
    const uint8_t* rest = pending_.data() + start;
    const size_t count = pending_.size() - start;
    // With fewer than four bytes the signature cannot be judged yet, so the loop waits for more
    // input.
    if (count >= 4 && std::memcmp(rest, "OggS", 4) != 0) {
      ok = false;
      break;
    }
    const size_t size = PageSize(rest, count);
    if (size == 0 || count < size)
      break;
    const size_t at = pages_.size();
    pages_.insert(pages_.end(), rest, rest + size);
    uint8_t* page = pages_.data() + at;
    PutLe32(page + kSerialAt, serial_);
    // The checksum covers the whole page with its own field as zero, so the field is cleared
    // first, after the new serial is in.
    PutLe32(page + kChecksumAt, 0);
    PutLe32(page + kChecksumAt, Checksum(page, size));
    start += size;
  }
  // Removes only the pages copied out; after a wrong signature, the bytes from there on stay
  // pending.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(start));
  return pages_;
}

} // namespace orvalis::render
