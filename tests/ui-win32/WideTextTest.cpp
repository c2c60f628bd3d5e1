/*
 * Checks the conversion between UTF-8 and wide text, both ways and on malformed input.
 */
#include <gtest/gtest.h>

#include "ui-win32/WideText.h"

namespace orvalis::testing {
namespace {

TEST(WideText, RoundTripsBeyondAscii) {
  for (const std::string text : {"", "MENU", "J\xC3\xBCrgen", "End Credits \xE2\x99\xAB"})
    EXPECT_EQ(Narrow(Widen(text)), text);
  EXPECT_EQ(Widen("J\xC3\xBCrgen"), L"J\u00FCrgen");
}

TEST(WideText, InvalidBytesBecomeReplacementCharacters) {
  // The literal is split because "\xFFb" would read b as another hex digit.
  EXPECT_EQ(Widen("a\xFF"
                  "b"),
            L"a\uFFFDb");
}

} // namespace
} // namespace orvalis::testing
