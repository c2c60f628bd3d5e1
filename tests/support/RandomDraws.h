#pragma once

#include <cstdint>

namespace orvalis::testing {

// The engine's generator, written out on its own so that tests can tell which draws a
// call made: the seed after one draw, and the draw in 0 .. range - 1 that seed gives.
inline uint32_t NextSeed(uint32_t seed) {
  return seed * 134775813u + 1u;
}
inline uint32_t DrawFrom(uint32_t seedAfter, uint32_t range) {
  return static_cast<uint32_t>((uint64_t{range} * seedAfter) >> 32);
}
// Steps of the generator from one seed to another, or -1 when not within `limit`.
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 100) {
  for (int n = 0; n <= limit; ++n, from = NextSeed(from))
    if (from == to)
      return n;
  return -1;
}

} // namespace orvalis::testing
