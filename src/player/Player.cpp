#include "player/Player.h"

#include <algorithm>

#include "engine/uVariables.h"
#include "platform/Text.h"
#include "scripts/TrackTable.h"

namespace orvalis {

namespace {

// Play fades the old track's voices over 2 s and starts the new one 2 s later, or 1 s
// after the press when nothing sounds.
constexpr uint16_t kTrackFadeOutTicks = 60;
constexpr uint16_t kWaitAfterFadeSeconds = 2;
constexpr uint16_t kWaitInSilenceSeconds = 1;

} // namespace

Player::Player(Engine& engine, TrackTable& tracks)
    : engine_(engine), tracks_(tracks), names_(DefaultTrackNames.begin(), DefaultTrackNames.end()) {
  engine_.AttachWindow(*this);
}

void Player::Frame() {
  engine_.EngineTick();
  asleep_ = EngineIdle();
}

bool Player::EngineIdle() const {
  return currentTrack_ < 0 && !engine_.CurrentScript && engine_.ActiveVoices.empty() &&
         advancePending_ == 0;
}

// The one EngineTick that the frames skipped while idle add up to: the clock counts its
// ticks and seconds from where it stood, so the remainders come out as with every frame,
// however long the idle was.
void Player::CatchUp() {
  if (!asleep_)
    return;
  asleep_ = false;
  engine_.EngineTick();
  if (onFramesResumed)
    onFramesResumed();
}

void Player::SetTrackName(int32_t row, const std::string& name) {
  CatchUp();
  if (row >= 0 && row <= LastRow())
    names_[static_cast<size_t>(row)] = name;
}

std::string Player::TrackName(int32_t row) const {
  if (row < 0 || row > LastRow())
    return {};
  return names_[static_cast<size_t>(row)];
}

int32_t Player::FindRow(const std::string& text) const {
  for (int32_t row = 0; row <= LastRow(); ++row)
    if (SameIgnoringCase(names_[static_cast<size_t>(row)], text))
      return row;
  return -1;
}

void Player::SetNowPlayingText(const std::string& text) {
  if (text == nowPlaying_)
    return;
  nowPlaying_ = text;
  engine_.Events().CaptionChanged(text);
}

void Player::SelectRow(int32_t row) {
  CatchUp();
  selectedRow_ = row >= -1 && row <= LastRow() ? row : -1;
}

void Player::Repaint() {
  if (onRepaint)
    onRepaint();
}

// The play event comes first, also when Play only resumes the paused row.
void Player::PlayButtonClick() {
  CatchUp();
  const int32_t row = selectedRow_;
  if (row < 0)
    return;
  engine_.Events().Played(row);
  engine_.ApplyNotices();
  if (Paused() && row == currentTrack_) {
    PauseButtonClick(); // resumes; a pending advance stays pending
    return;
  }
  // A new start replaces whatever advance the old track had asked for.
  advancePending_ = 0;
  if (Paused())
    StopButtonClick();
  transportEnabled_ = true;
  engine_.SectionPhase = 1;
  engine_.TrackStarting = 1;
  switchesAtPlay_ = engine_.SectionSwitches;
  currentTrack_ = row;
  if (!engine_.ActiveVoices.empty()) {
    engine_.SectionCountdown = kWaitAfterFadeSeconds;
    engine_.ForEachVoiceDownward([](TVoice& voice) { voice.FadeOutOnce(kTrackFadeOutTicks); });
  } else {
    engine_.SectionCountdown = kWaitInSilenceSeconds;
  }
  engine_.CurrentScript = tracks_.TrackScripts(row);
  tracks_.PrepareTrackStart(row);
}

bool Player::OpeningPlays() const {
  return currentTrack_ >= 0 && engine_.SectionSwitches == switchesAtPlay_;
}

void Player::PauseButtonClick() {
  CatchUp();
  engine_.ApplyNotices();
  if (!Paused()) {
    if (currentTrack_ == -1)
      return;
    engine_.Events().Paused();
    engine_.ForEachVoiceDownward([](TVoice& voice) { voice.Pause(); });
    frameTimerEnabled_ = false;
    return;
  }
  engine_.Events().Resumed();
  frameTimerEnabled_ = true;
  engine_.ResumeClock();
  engine_.ForEachVoiceDownward([](TVoice& voice) { voice.Resume(); });
}

void Player::StopButtonClick() {
  CatchUp();
  engine_.ApplyNotices();
  engine_.Events().Stopped();
  // After a Stop nothing may start by itself.
  advancePending_ = 0;
  engine_.SectionPhase = 0;
  engine_.SectionCountdown = 0;
  currentTrack_ = -1;
  transportEnabled_ = false;
  engine_.ForEachVoiceDownward([](TVoice& voice) { voice.Stop(); });
  engine_.CurrentScript = nullptr;
  // A Stop that ends a pause restarts the clock from now, as a resume does; otherwise the
  // next frame would count the whole pause at once, and the next track would skip its start
  // wait and fire its waiting pickers together.
  if (Paused()) {
    frameTimerEnabled_ = true;
    engine_.ResumeClock();
  }
  SetNowPlayingText("");
}

// A double click on the empty part of the list leaves no row to play; the track that plays
// keeps its place, so Pause still works.
void Player::TrackListDblClick() {
  CatchUp();
  if (selectedRow_ < 0)
    return;
  currentTrack_ = -1;
  PlayButtonClick();
}

void Player::FormKeyDown(uint16_t& key) {
  CatchUp();
  switch (key) {
  case kKeyEnter:
    if (selectedRow_ != currentTrack_)
      PlayButtonClick();
    else if (Paused())
      PauseButtonClick();
    return; // the list still sees Enter
  case kKeySpace:
    if (PauseEnabled()) {
      PauseButtonClick();
    } else {
      if (selectedRow_ < 0)
        SelectRow(0);
      PlayButtonClick();
    }
    break;
  case kKeyLeft:
    if (currentTrack_ >= 1) {
      SelectRow(currentTrack_ - 1);
      PlayButtonClick();
    }
    break;
  case kKeyUp:
    if (selectedRow_ >= 1)
      SelectRow(selectedRow_ - 1);
    break;
  case kKeyRight:
    if (PauseEnabled() && currentTrack_ >= 0 && currentTrack_ < LastRow()) {
      SelectRow(currentTrack_ + 1);
      PlayButtonClick();
    }
    break;
  case kKeyDown:
    if (selectedRow_ < LastRow())
      SelectRow(selectedRow_ + 1);
    break;
  default:
    if (key < kKeyA || key > kKeyZ)
      return; // the list's own handling
    LetterSearch(static_cast<char>(key));
    break;
  }
  key = 0;
}

// The next row after the selected one whose name begins with the letter, wrapping to the
// top; the selected row itself never matches.
void Player::LetterSearch(char letter) {
  auto matches = [&](int32_t row) {
    const std::string& name = names_[static_cast<size_t>(row)];
    return !name.empty() && AsciiUpper(name[0]) == letter;
  };
  for (int32_t row = selectedRow_ + 1; row <= LastRow(); ++row) {
    if (matches(row)) {
      SelectRow(row);
      return;
    }
  }
  for (int32_t row = 0; row < selectedRow_; ++row) {
    if (matches(row)) {
      SelectRow(row);
      return;
    }
  }
}

void Player::VolumeBarChange(int position) {
  CatchUp();
  const int32_t clamped = std::clamp<int32_t>(position, 0, kVolumeBarMax);
  engine_.Audio().SetGlobalStreamVolume(static_cast<uint32_t>(clamped));
  if (clamped == volumePosition_)
    return;
  volumePosition_ = clamped;
  engine_.Events().VolumeChanged(clamped);
}

void Player::AutoAdvanceItemClick(bool checked) {
  CatchUp();
  SetAutoAdvanceChecked(checked);
  engine_.Events().AutoAdvanceSet(engine_.AutoAdvance);
}

const std::string& Player::DataFolder() const {
  return engine_.DataFolder;
}

bool Player::AutoAdvanceChecked() const {
  return engine_.AutoAdvance != 0;
}

void Player::SetAutoAdvanceChecked(bool checked) {
  engine_.AutoAdvance = checked ? 1 : 0;
}

// The row after the one whose name the caption shows; never past row 24 and never back to
// the first row from the last ones.
void Player::AdvanceToNextTrack() {
  const int32_t next = FindRow(nowPlaying_) + 1;
  if (next >= 25)
    return;
  SelectRow(next);
  PlayButtonClick();
}

} // namespace orvalis
