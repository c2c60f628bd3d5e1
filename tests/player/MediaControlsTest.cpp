// The media controls model: each command goes through the button or key it stands for,
// and TakeChanges names exactly what a desktop's controls must be told of.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "TrackHarness.h"
#include "player/MediaControls.h"
#include "player/TrackNames.h"

namespace orvalis::testing {
namespace {

// Turns a change mask into text in the order of the table below, not in the order the changes
// happened, so expected strings must keep that order: mcTrack and mcCanPlay together give "track
// canPlay". A zero mask gives the empty string. A bit with no entry in the table adds nothing, so
// a new MediaChange needs its row here before a test can see it.
std::string ChangeNames(uint8_t changes) {
  const std::pair<MediaChange, const char*> names[] = {{mcStatus, "status"},
                                                       {mcTrack, "track"},
                                                       {mcVolume, "volume"},
                                                       {mcCanGoNext, "canGoNext"},
                                                       {mcCanGoPrevious, "canGoPrevious"},
                                                       {mcCanPause, "canPause"},
                                                       {mcCanPlay, "canPlay"}};
  std::string text;
  for (const auto& [change, name] : names)
    if (changes & change)
      text += text.empty() ? name : std::string(" ") + name;
  return text;
}

// The player and its media controls, fresh for each case of a table.
struct Rig {
  // Must stay above controls, which is built from h.player: members are constructed in the order
  // they are declared and destroyed in reverse.
  TrackHarness h;
  MediaControls controls{h.player};
};

// Having Rig as a base gives a test h and controls as plain members, while a table test can still
// make a fresh Rig for each of its cases.
struct MediaControlsTest : ::testing::Test, Rig {};

TEST_F(MediaControlsTest, StartsStoppedWithPlayOnlyAndFullVolume) {
  const MediaState state = controls.State();
  EXPECT_EQ(state.status, pbStopped);
  EXPECT_EQ(state.track, -1);
  EXPECT_EQ(state.title, "");
  EXPECT_EQ(state.volumePosition, 10000);
  EXPECT_FALSE(state.canPause);
  EXPECT_FALSE(state.canGoNext);
  EXPECT_FALSE(state.canGoPrevious);
  EXPECT_FALSE(state.canPlay); // no row selected: Play would do nothing
  // The start state is the baseline, so a first call with nothing done in between has nothing to
  // tell.
  EXPECT_EQ(controls.TakeChanges(), 0);
}

// While stopped the controls show the selected row, the one Play would play, and Play is
// offered exactly while there is one.
TEST_F(MediaControlsTest, WhileStoppedTheSelectedRowIsWhatPlayWouldPlay) {
  h.player.SelectRow(8);
  MediaState state = controls.State();
  EXPECT_EQ(state.status, pbStopped);
  EXPECT_EQ(state.track, 8);
  EXPECT_EQ(state.title, "MA_THEME");
  EXPECT_TRUE(state.canPlay);
  // The status stays pbStopped and so is not named; the shown track goes from -1 to 8 and canPlay
  // from false to true.
  EXPECT_EQ(ChangeNames(controls.TakeChanges()), "track canPlay");
  h.player.SelectRow(-1);
  state = controls.State();
  EXPECT_EQ(state.track, -1);
  EXPECT_EQ(state.title, "");
  EXPECT_FALSE(state.canPlay);
}

// One row of the command table: before brings a new Rig into position, command is then called on
// its controls, and the rest is what must hold afterwards. currentTrack is the player's own and is
// -1 while stopped, unlike the track in State(), which is then the selected row. changes counts
// from the state that before left behind.
struct Command {
  const char* what;
  std::function<void(Rig&)> before; // the window's own doing
  void (MediaControls::*command)();
  PlaybackStatus status;
  int32_t currentTrack;
  std::string changes;
};

TEST_F(MediaControlsTest, CommandsDriveTheTransportAsTheirButtonsAndKeys) {
  auto none = [](Rig&) {};
  // The inner lambda runs after the outer one has returned, so it must hold row by value; a
  // reference would dangle.
  auto playing = [](int32_t row) { return [row](Rig& t) { t.h.Play(row); }; };
  auto paused = [](int32_t row) {
    return [row](Rig& t) {
      t.h.Play(row);
      t.h.player.PauseButtonClick();
    };
  };
  auto select = [](int32_t row) { return [row](Rig& t) { t.h.player.SelectRow(row); }; };
  // The changes follow from comparing both ends. From the start nothing is selected, so playing
  // row 0 turns on canPlay and canGoNext but not canGoPrevious. With row 9 selected, track and
  // canPlay already hold, and canGoPrevious is new instead. Going from row 25 to 26 loses
  // canGoNext. Stop on row 5 names no track, because that row stays selected and is still the one
  // shown.
  const Command cases[] = {
      {"PlayPause from the start plays the first row", none, &MediaControls::PlayPause, pbPlaying,
       0, "status track canGoNext canPause canPlay"},
      {"PlayPause while playing pauses", playing(4), &MediaControls::PlayPause, pbPaused, 4,
       "status"},
      {"PlayPause while paused resumes", paused(4), &MediaControls::PlayPause, pbPlaying, 4,
       "status"},
      {"PlayPause while stopped plays the selected row", select(9), &MediaControls::PlayPause,
       pbPlaying, 9, "status canGoNext canGoPrevious canPause"},
      {"Next at the last row does nothing", playing(26), &MediaControls::Next, pbPlaying, 26, ""},
      {"Next plays the row after", playing(3), &MediaControls::Next, pbPlaying, 4, "track"},
      {"Next to the last row", playing(25), &MediaControls::Next, pbPlaying, 26, "track canGoNext"},
      {"Next while paused plays the row after", paused(3), &MediaControls::Next, pbPlaying, 4,
       "status track"},
      {"Next while stopped does nothing", select(3), &MediaControls::Next, pbStopped, -1, ""},
      {"Previous at the first row does nothing", playing(0), &MediaControls::Previous, pbPlaying, 0,
       ""},
      {"Previous to the first row", playing(1), &MediaControls::Previous, pbPlaying, 0,
       "track canGoPrevious"},
      {"Previous while stopped does nothing", select(3), &MediaControls::Previous, pbStopped, -1,
       ""},
      {"Play while playing keeps the track", playing(5), &MediaControls::Play, pbPlaying, 5, ""},
      {"Play while paused resumes", paused(5), &MediaControls::Play, pbPlaying, 5, "status"},
      {"Play while stopped plays the selected row", select(7), &MediaControls::Play, pbPlaying, 7,
       "status canGoNext canGoPrevious canPause"},
      {"Play with nothing to play does nothing", none, &MediaControls::Play, pbStopped, -1, ""},
      {"Pause while playing pauses", playing(2), &MediaControls::Pause, pbPaused, 2, "status"},
      {"Pause while paused stays paused", paused(2), &MediaControls::Pause, pbPaused, 2, ""},
      {"Pause while stopped does nothing", select(2), &MediaControls::Pause, pbStopped, -1, ""},
      {"Stop while playing stops", playing(5), &MediaControls::Stop, pbStopped, -1,
       "status canGoNext canGoPrevious canPause"},
      {"Stop while paused stops", paused(0), &MediaControls::Stop, pbStopped, -1,
       "status canGoNext canPause"},
      {"Stop while stopped does nothing", none, &MediaControls::Stop, pbStopped, -1, ""},
  };
  for (const Command& c : cases) {
    SCOPED_TRACE(c.what);
    Rig t;
    c.before(t);
    // Throws away what before changed, so that the comparison below sees the command's changes
    // alone.
    t.controls.TakeChanges();
    (t.controls.*c.command)();
    EXPECT_EQ(t.controls.State().status, c.status);
    EXPECT_EQ(t.h.player.CurrentTrack(), c.currentTrack);
    // While stopped: the selected row, which Play would play.
    EXPECT_EQ(t.controls.State().track,
              c.status == pbStopped ? t.h.player.SelectedRow() : c.currentTrack);
    EXPECT_EQ(ChangeNames(t.controls.TakeChanges()), c.changes);
    EXPECT_EQ(t.controls.TakeChanges(), 0) << "a change is reported once";
  }
}

TEST_F(MediaControlsTest, PlayWhilePlayingNeitherRestartsNorSwitchesToTheSelection) {
  h.Play(5);
  // Play sets TrackStarting to 1; three seconds let the start run out, so a 0 further down proves
  // that no second start was made.
  h.RunSeconds(3);
  h.player.SelectRow(8);
  // The tabs on both sides match the event word itself and not a longer text that happens to
  // contain it.
  const size_t playsBefore = h.LinesWith("\tplay\t").size();
  controls.Play();
  EXPECT_EQ(h.LinesWith("\tplay\t").size(), playsBefore);
  EXPECT_EQ(h.engine.TrackStarting, 0); // no new start
  EXPECT_EQ(h.player.CurrentTrack(), 5);
}

TEST_F(MediaControlsTest, StopWhileStoppedLeavesNoStopInTheLog) {
  controls.Stop();
  EXPECT_TRUE(h.LinesWith("stop").empty());
}

TEST_F(MediaControlsTest, TheTitleIsTheRowsNameNowAndFollowsRenames) {
  TrackNames names(h.player);
  h.Play(8);
  EXPECT_EQ(h.player.NowPlayingText(), ""); // the caption waits for the start
  // The title is there while the caption is still empty, so it comes from the row's name and not
  // from NowPlayingText.
  EXPECT_EQ(controls.State().title, "MA_THEME");
  controls.TakeChanges();
  names.MouseDown(8);
  names.Rename("Theme");
  EXPECT_EQ(controls.State().title, "Theme");
  // The row is still 8: a new title alone is also reported as a change of track.
  EXPECT_EQ(ChangeNames(controls.TakeChanges()), "track");
  names.Restore();
  EXPECT_EQ(controls.State().title, "MA_THEME");
  EXPECT_EQ(ChangeNames(controls.TakeChanges()), "track");
  // Row 8 goes on playing, so neither picking row 3 nor renaming it alters what the controls show.
  names.MouseDown(3);
  names.Rename("Another row");
  EXPECT_EQ(controls.TakeChanges(), 0);
}

TEST_F(MediaControlsTest, AnAdvanceOfTheEngineIsAChangeOfTrack) {
  h.Play(4);
  // AdvanceToNextTrack goes on from the caption, which is empty until the start second is over.
  h.RunSeconds(2);
  controls.TakeChanges();
  h.player.AdvanceToNextTrack();
  EXPECT_EQ(controls.State().track, 5);
  EXPECT_EQ(ChangeNames(controls.TakeChanges()), "track");
}

TEST_F(MediaControlsTest, VolumeGoesThroughTheVolumeBarsHandler) {
  struct Case {
    double volume;
    int32_t position;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The volume is limited to 0 .. 1 and rounded to the nearest of 10000 steps: 0.99996 is 9999.6
  // and gives 10000, 0.00004 is 0.4 and gives 0. NaN must end as 0 and the infinities at the
  // limits, since converting such values straight to an integer is undefined.
  const Case cases[] = {{0.25, 2500}, {1.0, 10000}, {0.0, 0},         {1.5, 10000},
                        {-0.1, 0},    {0.00004, 0}, {0.99996, 10000}, {0.33333, 3333},
                        {nan, 0},     {inf, 10000}, {-inf, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    // Starting from the middle makes each case a real change, including those that end at 0 or
    // 10000; without it a case ending where the one before ended would report nothing.
    h.player.VolumeBarChange(5000);
    controls.TakeChanges();
    controls.SetVolume(c.volume);
    EXPECT_EQ(h.player.VolumePosition(), c.position);
    EXPECT_EQ(h.audio.globalVolume, static_cast<uint32_t>(c.position));
    EXPECT_EQ(ChangeNames(controls.TakeChanges()), "volume");
  }
  h.player.VolumeBarChange(5000);
  controls.TakeChanges();
  controls.SetVolume(0.5); // as it is
  EXPECT_EQ(controls.TakeChanges(), 0);
  // VolumeOf is the way back from position to volume, 2500 / 10000 = 0.25; these three results are
  // exact in a double, so plain equality will do.
  EXPECT_EQ(VolumeOf(2500), 0.25);
  EXPECT_EQ(VolumeOf(10000), 1.0);
  EXPECT_EQ(VolumeOf(0), 0.0);
}

} // namespace
} // namespace orvalis::testing
