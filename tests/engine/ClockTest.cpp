#include <gtest/gtest.h>

#include "EngineHarness.h"

namespace orvalis::testing {
namespace {

TEST(RandomBelow, FirstDrawsOfARunAreFixed) {
  EngineHarness h;
  EXPECT_EQ(h.engine.RandomBelow(10), 0u);
  EXPECT_EQ(h.engine.RandomBelow(10), 0u);
  EXPECT_EQ(h.engine.RandomBelow(10), 8u);
}

} // namespace
} // namespace orvalis::testing
