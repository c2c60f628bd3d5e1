// The group a stem belongs to, as the stems view and the timeline name it: the playing
// row's module first, so that a stem two scripts share is named by the one that plays it.

#include <gtest/gtest.h>

#include "TrackHarness.h"

namespace orvalis::testing {
namespace {

struct GroupCase {
  int32_t row;
  const char* stem;
  const char* group;
};

const GroupCase kGroupCases[] = {
    {10, "MA_M2_seagull2", "m2 seagull"},
    {10, "MA_M2_mldy1_4", "m2 melody a"},
    {10, "MA_M2_pad", ""}, // a group of its own
    {10, "LEIS_SAAV2_vox3", "interlude V"},
    {2, "LEIS_SAAV2_vox3", "vox"},
    {10, "HOLO_D1", "interlude D"},
    {3, "LEOF_SAAV_drum2", "drum"},
    {4, "LEOF_OS_MUSIC_perc3", "accent"},
    {-1, "MA_M2_belltree1", "m2 belltree"},
    {0, "MA_M2_belltree1", "m2 belltree"}, // MENU's module has no groups
    {10, "NOT_A_STEM", ""},
};

TEST(StemGroups, NamesTheGroupOfTheModuleThatPlays) {
  TrackHarness h;
  for (const GroupCase& c : kGroupCases)
    EXPECT_EQ(h.tracks.GroupOf(c.row, c.stem), c.group) << c.row << " " << c.stem;
}

} // namespace
} // namespace orvalis::testing
