/*
 * Hands six ghost stems to a GhostTrack that works on the slots, picker and pass flag held by the
 * class; Run only forwards to it.
 */
#include "scripts/uLEET_lss.h"

namespace orvalis {

namespace {

constexpr auto kStems = std::to_array<Stem>({
    GhostStem("EN_THEME_ghost1"),
    GhostStem("EN_THEME_ghost2"),
    GhostStem("EN_THEME_ghost3"),
    GhostStem("EN_THEME_ghost4"),
    GhostStem("EN_THEME_ghost5"),
    GhostStem("EN_THEME_ghost6"),
});
static_assert(kStems.size() == uLEET_lss::kStemCount);

} // namespace

uLEET_lss::uLEET_lss(Engine& engine)
    : ghost_(engine, kStems, slots_, picker_, 150, 450, LeetPassDone) {}

std::span<const Stem> uLEET_lss::Stems() const {
  return kStems;
}

} // namespace orvalis
