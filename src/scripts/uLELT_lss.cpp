/*
 * Hands four ghost and two ghostvox stems to a GhostTrack that works on the class's slots and
 * picker, and on LeltPassDone, which each track start clears.
 */
#include "scripts/uLELT_lss.h"

namespace orvalis {

namespace {

constexpr auto kStems = std::to_array<Stem>({
    GhostStem("LI_THEME_ghost1"),
    GhostStem("LI_THEME_ghost2"),
    GhostStem("LI_THEME_ghost3"),
    GhostStem("LI_THEME_ghost4"),
    GhostStem("LI_THEME_ghostvox1"),
    GhostStem("LI_THEME_ghostvox2"),
});
static_assert(kStems.size() == uLELT_lss::kStemCount);

} // namespace

uLELT_lss::uLELT_lss(Engine& engine)
    : ghost_(engine, kStems, slots_, picker_, 150, 300, LeltPassDone) {}

std::span<const Stem> uLELT_lss::Stems() const {
  return kStems;
}

} // namespace orvalis
