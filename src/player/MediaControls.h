#pragma once

#include <cstdint>
#include <string>

namespace orvalis {

class Player;

enum PlaybackStatus : uint8_t { pbStopped, pbPlaying, pbPaused };

// What a desktop's media controls (media keys, a panel's player widget, playerctl) see of
// the player, as one value that can be compared.
struct MediaState {
  PlaybackStatus status = pbStopped;
  // The row that plays or is paused; while stopped the selected row, which Play would
  // play; -1 when stopped with no row selected.
  int32_t track = -1;
  std::string title; // the name that row shows now
  int32_t volumePosition = 0;
  bool canGoNext = false;
  bool canGoPrevious = false;
  bool canPause = false;
  bool canPlay = false; // false exactly when Play has no track to play
};

// The parts of a MediaState that a change names, as bits.
enum MediaChange : uint8_t {
  mcStatus = 1 << 0,
  mcTrack = 1 << 1, // the row or its title
  mcVolume = 1 << 2,
  mcCanGoNext = 1 << 3,
  mcCanGoPrevious = 1 << 4,
  mcCanPause = 1 << 5,
  mcCanPlay = 1 << 6,
};

// The player as media controls drive it. Every command goes through the handler of the
// button or key it stands for, so a desktop's controls can do exactly what the window can.
class MediaControls {
public:
  explicit MediaControls(Player& player);

  MediaState State() const;

  void PlayPause(); // Space
  void Play();      // resumes when paused, plays the selected row when stopped
  void Pause();     // only while playing
  void Stop();
  void Next();     // Right
  void Previous(); // Left
  // 0.0 to 1.0 on VolumeBar's range; anything outside (or not a number) is clamped.
  void SetVolume(double volume);

  // The MediaChange bits in which the state differs from the one last taken; takes the
  // state of now.
  uint8_t TakeChanges();

private:
  Player& player_;
  MediaState taken_;
};

// VolumeBar's position as a volume of 0.0 to 1.0, and back.
double VolumeOf(int32_t position);
int32_t VolumePositionOf(double volume);

} // namespace orvalis
