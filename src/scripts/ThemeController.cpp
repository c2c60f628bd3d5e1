/*
 * Decides on each script call whether a theme section's body runs. It waits for the old track to
 * fade, plays the opening at stage 0, switches sections when the countdown reaches zero, and fills
 * phase 1 with an interlude unless that is silenced.
 */
#include "scripts/ThemeController.h"

#include "engine/uExtra.h"
#include "engine/uVariables.h"

namespace orvalis {

ThemeController::ThemeController(Engine& engine, const ThemeConfig& config, uint8_t& stage,
                                 StemSlot& openingSlot)
    : engine_(engine), config_(config), stage_(stage), openingSlot_(openingSlot) {}

void ThemeController::PrepareTrackStart(int32_t row) {
  // With fullRow 7, row 7 gives stage 0 and row 11 gives stage 4.
  if (row >= config_.fullRow && row <= config_.fullRow + 4)
    stage_ = static_cast<uint8_t>(row - config_.fullRow);
}

bool ThemeController::Control() {
  Engine& e = engine_;
  e.InterludeKind = config_.interludeKind;
  if (!OldTrackFaded(e))
    return false;
  if (stage_ == 0) {
    if (openingSlot_.IsIdle()) {
      openingSlot_.Request();
      Start(e, *config_.opening, openingSlot_);
      e.SectionCountdown = e.AutoAdvance != 0 ? config_.openingWithAdvance : config_.openingWithout;
      e.SectionPhase = 1;
      stage_ = static_cast<uint8_t>(stage_ + 1);
    }
    e.SilentInterlude = 1;
  }
  if (e.SectionCountdown == 0) {
    if (e.SectionPhase == 1 && stage_ == 1)
      RelabelTrack(e, config_.themeRow);
    SwitchSection(e);
  }
  // Tested after the switch, so a phase changed there counts in this same call.
  if (e.SectionPhase != 1)
    return true;
  if (e.SilentInterlude == 0)
    PlayInterlude(e);
  return false;
}

} // namespace orvalis
