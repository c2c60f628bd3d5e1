/*
 * Hands a single ghost stem to a GhostTrack; with one stem, the first is also the last of a pass.
 */
#include "scripts/uLEMT_lss.h"

namespace orvalis {

namespace {

constexpr auto kStems = std::to_array<Stem>({
    GhostStem("MA_THEME_ghost"),
});
static_assert(kStems.size() == uLEMT_lss::kStemCount);

} // namespace

uLEMT_lss::uLEMT_lss(Engine& engine)
    : ghost_(engine, kStems, slots_, picker_, 450, 1800, LemtPassDone) {}

std::span<const Stem> uLEMT_lss::Stems() const {
  return kStems;
}

} // namespace orvalis
