#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvalis::render {

// Gives every page of an Ogg stream one fixed serial number, with the page's checksum
// made anew. libsndfile draws a stream's serial number from the time of day, so without
// this two runs of the same music would differ in those bytes. Bytes go in as they are
// written and come out a whole page at a time.
class OggSerial {
public:
  explicit OggSerial(uint32_t serial) : serial_(serial) {}

  // Appends the bytes. Returns the whole pages they complete, rewritten; valid until the
  // next call. False (through ok) when the bytes are not Ogg pages.
  const std::vector<uint8_t>& Add(const uint8_t* data, size_t bytes, bool& ok);
  // Bytes of a page not yet complete.
  [[nodiscard]] size_t Waiting() const { return pending_.size(); }

private:
  uint32_t serial_;
  std::vector<uint8_t> pending_;
  std::vector<uint8_t> pages_;
};

} // namespace orvalis::render
