/*
 * Gives ParseMountTable one text of good and bad lines and checks which become mounts and how
 * octal escapes in them are decoded.
 */
#include <gtest/gtest.h>

#include "platform/MountTable.h"

namespace orvalis::testing {
namespace {

TEST(MountTable, ReadsFieldsInOrderAndDecodesEscapes) {
  const std::vector<Mount> mounts =
      ParseMountTable("/dev/sda1 / ext4 rw,relatime 0 0\n"
                      "/dev/sr0 /media/user/MYST\\040III\\134x iso9660 ro 0 0\n"
                      "\n   \nshort line\n# comment x y\n/dev/sr1\t/mnt/a\\04\tudf");
  ASSERT_EQ(mounts.size(), 3u);
  EXPECT_EQ(mounts[0].mountPoint, "/");
  EXPECT_EQ(mounts[0].type, "ext4");
  EXPECT_EQ(mounts[1].device, "/dev/sr0");
  EXPECT_EQ(mounts[1].mountPoint, "/media/user/MYST III\\x");
  EXPECT_EQ(mounts[1].type, "iso9660");
  // Only two octal digits follow this backslash, so it stays as written, while \040 above became a
  // space.
  EXPECT_EQ(mounts[2].mountPoint, "/mnt/a\\04");
  EXPECT_EQ(mounts[2].type, "udf");
}

} // namespace
} // namespace orvalis::testing
