#include "player/MediaControls.h"

#include <cmath>

#include "player/Player.h"

namespace orvalis {

MediaControls::MediaControls(Player& player) : player_(player), taken_(State()) {}

MediaState MediaControls::State() const {
  MediaState state;
  const int32_t current = player_.CurrentTrack();
  const int32_t lastRow = static_cast<int32_t>(player_.TrackNames().size()) - 1;
  if (player_.StopEnabled()) {
    state.status = player_.Paused() ? pbPaused : pbPlaying;
    state.track = current;
  } else {
    state.track = player_.SelectedRow();
  }
  state.title = player_.TrackName(state.track);
  state.volumePosition = player_.VolumePosition();
  // Right and Left's rules; Pause is greyed while stopped.
  state.canGoNext = player_.PauseEnabled() && current >= 0 && current < lastRow;
  state.canGoPrevious = current >= 1;
  state.canPause = player_.PauseEnabled();
  // There is a track to play: the one that plays or is paused, or while stopped the selected
  // row. Playing already, Play has nothing more to do, as the protocol has it, yet a
  // desktop offers Play and Play/Pause only while this holds.
  state.canPlay = player_.StopEnabled() || player_.SelectedRow() >= 0;
  return state;
}

void MediaControls::PlayPause() {
  uint16_t key = kKeySpace;
  player_.FormKeyDown(key);
}

void MediaControls::Play() {
  if (player_.StopEnabled() && player_.Paused())
    player_.PauseButtonClick();
  else if (!player_.StopEnabled())
    player_.PlayButtonClick();
}

void MediaControls::Pause() {
  if (player_.StopEnabled() && !player_.Paused())
    player_.PauseButtonClick();
}

void MediaControls::Stop() {
  if (player_.StopEnabled())
    player_.StopButtonClick();
}

void MediaControls::Next() {
  uint16_t key = kKeyRight;
  player_.FormKeyDown(key);
}

void MediaControls::Previous() {
  uint16_t key = kKeyLeft;
  player_.FormKeyDown(key);
}

void MediaControls::SetVolume(double volume) {
  player_.VolumeBarChange(VolumePositionOf(volume));
}

uint8_t MediaControls::TakeChanges() {
  const MediaState now = State();
  uint8_t changes = 0;
  auto note = [&](bool differs, MediaChange change) {
    if (differs)
      changes |= change;
  };
  note(now.status != taken_.status, mcStatus);
  note(now.track != taken_.track || now.title != taken_.title, mcTrack);
  note(now.volumePosition != taken_.volumePosition, mcVolume);
  note(now.canGoNext != taken_.canGoNext, mcCanGoNext);
  note(now.canGoPrevious != taken_.canGoPrevious, mcCanGoPrevious);
  note(now.canPause != taken_.canPause, mcCanPause);
  note(now.canPlay != taken_.canPlay, mcCanPlay);
  taken_ = now;
  return changes;
}

double VolumeOf(int32_t position) {
  return static_cast<double>(position) / kVolumeBarMax;
}

int32_t VolumePositionOf(double volume) {
  if (!(volume > 0.0))
    return 0;
  if (volume >= 1.0)
    return kVolumeBarMax;
  return static_cast<int32_t>(std::lround(volume * kVolumeBarMax));
}

} // namespace orvalis
