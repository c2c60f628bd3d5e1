#include <gtest/gtest.h>

#include "ui-win32/DpiScale.h"

namespace orvalis::testing {
namespace {

TEST(DpiScale, LengthsRoundToTheNearestPixel) {
  struct Case {
    int designed, dpi, scaled;
  } cases[] = {{25, 96, 25},    {25, 120, 31},   {23, 120, 29}, {11, 144, 17}, // 16.5 rounds up
               {377, 144, 566}, {451, 192, 902}, {0, 192, 0},   {-3, 144, -5}};
  for (const Case& c : cases)
    EXPECT_EQ(Scaled(c.designed, c.dpi), c.scaled) << c.designed << " at " << c.dpi;
}

constexpr SIZE kDesigned{217, 451};
constexpr Placement kList{1, 8, 66, 201, 377, true, true};
constexpr Placement kVolume{2, 99, 8, 110, 25};

RECT Rect(int left, int top, int width, int height) {
  return RECT{left, top, left + width, top + height};
}

// Each edge within a pixel of where it is wanted: an anchored edge is measured from the
// other side, rounded there.
void ExpectRect(const RECT& have, const RECT& want, int dpi, int tolerance = 0) {
  EXPECT_NEAR(have.left, want.left, tolerance) << dpi;
  EXPECT_NEAR(have.top, want.top, tolerance) << dpi;
  EXPECT_NEAR(have.right, want.right, tolerance) << dpi;
  EXPECT_NEAR(have.bottom, want.bottom, tolerance) << dpi;
}

// In the designed client area at its dpi a control is its designed rectangle scaled; the
// client growing by some pixels grows an anchored control by as many, a fixed one not at all.
TEST(DpiScale, AControlIsItsDesignedRectangleScaledAndFollowsItsAnchors) {
  for (int dpi : {96, 120, 144, 192}) {
    const SIZE client{Scaled(kDesigned.cx, dpi), Scaled(kDesigned.cy, dpi)};
    const SIZE grown{client.cx + 40, client.cy + 30};
    const RECT volume = Rect(Scaled(99, dpi), Scaled(8, dpi), Scaled(110, dpi), Scaled(25, dpi));
    ExpectRect(PlacedRect(kList, kDesigned, dpi, client),
               Rect(Scaled(8, dpi), Scaled(66, dpi), Scaled(201, dpi), Scaled(377, dpi)), dpi, 1);
    ExpectRect(PlacedRect(kVolume, kDesigned, dpi, client), volume, dpi);
    const RECT list = PlacedRect(kList, kDesigned, dpi, client);
    ExpectRect(PlacedRect(kList, kDesigned, dpi, grown),
               RECT{list.left, list.top, list.right + 40, list.bottom + 30}, dpi);
    ExpectRect(PlacedRect(kVolume, kDesigned, dpi, grown), volume, dpi);
  }
  ExpectRect(PlacedRect(kList, kDesigned, 144, SIZE{326, 677}), Rect(12, 99, 302, 566), 144);
}

TEST(DpiScale, AClientSmallerThanTheFixedPartsLeavesAnEmptyControl) {
  const RECT r = PlacedRect(kList, kDesigned, 120, SIZE{20, 50});
  EXPECT_EQ(r.right, r.left);
  EXPECT_EQ(r.bottom, r.top);
}

TEST(DpiScale, APictureIsTakenAtTheLargestSizeNotAboveTheScale) {
  struct Case {
    int dpi, index;
  } cases[] = {{72, 0},  {96, 0},  {120, 0}, {143, 0}, {144, 1},
               {168, 1}, {191, 1}, {192, 2}, {288, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(PictureScaleIndex(c.dpi), c.index) << c.dpi;
}

} // namespace
} // namespace orvalis::testing
