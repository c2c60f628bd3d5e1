// The size arithmetic every format helper relies on: overflow and the picture limits are
// refused with a message naming the format, and the largest allowed sizes still pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "imaging/uImageTypes.h"

namespace orvalis {
namespace {

// Parameterized tests run tables of operands through CheckedMul, CheckedAdd and PixelBufferBytes.
// Each row carries its own verdict: a flagged row must throw ImageError, and any other must return
// the plain result. The rows sit on both sides of each limit, so a check that is off by one fails
// in one direction or the other. A separate test reads the exception's text.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

struct ArithmeticParams {
  uint64_t a;
  uint64_t b;
  bool overflows;
};

class CheckedMulTest : public testing::TestWithParam<ArithmeticParams> {};
class CheckedAddTest : public testing::TestWithParam<ArithmeticParams> {};

// The early return matters: unsigned multiplication wraps modulo 2^64, so p.a * p.b is a valid
// expectation only for rows that fit.
TEST_P(CheckedMulTest, RefusesExactlyTheProductsThatOverflow) {
  const ArithmeticParams& p = GetParam();
  if (p.overflows) {
    EXPECT_THROW(CheckedMul(p.a, p.b, "PNG"), ImageError);
    return;
  }
  EXPECT_EQ(CheckedMul(p.a, p.b, "PNG"), p.a * p.b);
}

// kMax is 2^64 - 1, so 2 * (kMax / 2) is 2^64 - 2 and fits, while one more in the second factor
// gives exactly 2^64, which wraps to 0. The pair 2^32 * 2^31 = 2^63 fits; 2^32 * 2^32 does not.
INSTANTIATE_TEST_SUITE_P(Products, CheckedMulTest,
                         testing::Values(ArithmeticParams{0, kMax, false},
                                         ArithmeticParams{1, kMax, false},
                                         ArithmeticParams{2, kMax / 2, false},
                                         ArithmeticParams{2, kMax / 2 + 1, true},
                                         ArithmeticParams{1ull << 32, 1ull << 31, false},
                                         ArithmeticParams{1ull << 32, 1ull << 32, true},
                                         ArithmeticParams{kMax, kMax, true}));

TEST_P(CheckedAddTest, RefusesExactlyTheSumsThatOverflow) {
  const ArithmeticParams& p = GetParam();
  if (p.overflows) {
    EXPECT_THROW(CheckedAdd(p.a, p.b, "TGA"), ImageError);
    return;
  }
  EXPECT_EQ(CheckedAdd(p.a, p.b, "TGA"), p.a + p.b);
}

// kMax - 1 + 1 lands exactly on kMax and must pass. Two halves of 2^63 add up to 2^64, which would
// wrap to 0.
INSTANTIATE_TEST_SUITE_P(Sums, CheckedAddTest,
                         testing::Values(ArithmeticParams{0, kMax, false},
                                         ArithmeticParams{kMax, 0, false},
                                         ArithmeticParams{kMax - 1, 1, false},
                                         ArithmeticParams{kMax, 1, true},
                                         ArithmeticParams{kMax / 2 + 1, kMax / 2 + 1, true}));

TEST(CheckedArithmeticTest, OverflowMessageNamesTheFormat) {
  try {
    // FAIL is reached only if the call returns normally.
    CheckedMul(kMax, 2, "ZAP");
    FAIL() << "no exception";
  } catch (const ImageError& e) {
    EXPECT_NE(std::string(e.what()).find("ZAP"), std::string::npos) << e.what();
  }
}

// The sides are signed so that rows can pass negative values.
struct BufferParams {
  int64_t width;
  int64_t height;
  uint64_t bytesPerPixel;
  bool refused;
};

class PixelBufferBytesTest : public testing::TestWithParam<BufferParams> {};

TEST_P(PixelBufferBytesTest, RefusesNegativeOversizedAndTooLargePictures) {
  const BufferParams& p = GetParam();
  if (p.refused) {
    EXPECT_THROW(PixelBufferBytes(p.width, p.height, p.bytesPerPixel, "JPEG"), ImageError);
    return;
  }
  // Rows that get here have no negative side, so the casts to size_t keep the values: 150 x 150 x
  // 4 expects 90000, and an empty picture expects 0 instead of an exception.
  EXPECT_EQ(PixelBufferBytes(p.width, p.height, p.bytesPerPixel, "JPEG"),
            static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * p.bytesPerPixel);
}

// The side limit is inclusive: MaxPictureSide passes and one more is refused, for width and height
// alike. In the last row 2 * 2 * (2^63 - 1) is 2^65 - 4, more than 64 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PixelBufferBytesTest,
    testing::Values(BufferParams{0, 0, 4, false}, BufferParams{150, 150, 4, false},
                    BufferParams{-1, 10, 4, true}, BufferParams{10, -1, 4, true},
                    BufferParams{MaxPictureSide, 1, 4, false},
                    BufferParams{MaxPictureSide + 1, 1, 4, true},
                    BufferParams{1, MaxPictureSide + 1, 1, true},
                    // Side limits pass, but the buffer is above the byte limit.
                    BufferParams{MaxPictureSide, MaxPictureSide, 4, true},
                    // A pixel size that would overflow the product on its own.
                    BufferParams{2, 2, kMax / 2, true}));

} // namespace
} // namespace orvalis
