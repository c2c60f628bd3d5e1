/*
 * Drives the player through its button, key, list and volume handlers and checks the selection,
 * the transport, the engine's fields and the event log. h.Play(row) leaves that row selected and
 * puts the start state in place; the caption follows only when the start countdown has run out, so
 * tests that need it run some seconds first. Time moves on through RunFrames, RunSeconds and
 * RunTo, and events logged before any of them carry the time 0. Selection and current track are
 * separate, with -1 for none, and many cases set them apart on purpose to show which of the two a
 * handler goes by.
 */
#include <gtest/gtest.h>

#include "TrackHarness.h"

namespace orvalis::testing {
namespace {

// The player on a data folder without stems: the scripts run, nothing sounds, and the
// transport is all there is to see.
struct PlayerTest : ::testing::Test {
  // FormKeyDown changes its argument: a key it has used up comes back as 0, and any other is left
  // as it was. The helper returns its own copy after the call so that a test can check this.
  uint16_t Key(uint16_t key) {
    h.player.FormKeyDown(key);
    return key;
  }
  // Members are destroyed in reverse order, so both slots must stay above h, whose engine holds
  // the voices that were given them.
  StemSlot slot; // stems of the test's own, outliving the voices
  StemSlot loopSlot;
  TrackHarness h;
};

TEST_F(PlayerTest, StartsWithNothingSelectedAndTransportGreyed) {
  EXPECT_EQ(h.player.SelectedRow(), -1);
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_FALSE(h.player.PauseEnabled());
  EXPECT_FALSE(h.player.StopEnabled());
  EXPECT_TRUE(h.player.FrameTimerEnabled());
  ASSERT_EQ(h.player.TrackNames().size(), 27u);
  EXPECT_EQ(h.player.TrackNames()[0], "MENU");
  EXPECT_EQ(h.player.TrackNames()[26], "End Credits");
}

TEST_F(PlayerTest, PlayWithoutSelectionDoesNothing) {
  h.player.PlayButtonClick();
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_FALSE(h.engine.CurrentScript);
  // Without a row not even the play line is written, though a Play that merely resumes does write
  // one.
  EXPECT_TRUE(h.events.Lines().empty());
}

TEST_F(PlayerTest, PlaySetsTheStartStateAndEnablesTheTransport) {
  h.Play(10);
  EXPECT_EQ(h.player.CurrentTrack(), 10);
  EXPECT_EQ(h.engine.SectionPhase, 1);
  EXPECT_EQ(h.engine.TrackStarting, 1);
  EXPECT_EQ(h.engine.SectionCountdown, 1); // no voices to fade
  EXPECT_TRUE(h.player.PauseEnabled());
  EXPECT_TRUE(h.player.StopEnabled());
  EXPECT_EQ(h.engine.MaStage, 3);           // the row's start flag
  EXPECT_EQ(h.player.NowPlayingText(), ""); // the caption waits for the countdown
  EXPECT_EQ(h.events.Lines(), std::vector<std::string>{"0\tplay\t10"});
}

TEST_F(PlayerTest, PlayOverSoundingVoicesFadesThemOverTwoSeconds) {
  h.AddStem("LEIS_x", 60);
  slot.Request();
  PlayLoop(h.engine, "LEIS_x", slot, 50, 0, HoldForever, 0);
  h.Play(3);
  EXPECT_EQ(h.engine.SectionCountdown, 2);
  // An assertion that ends the test, because the next lines index the first voice and would read
  // past an empty list.
  ASSERT_EQ(h.engine.ActiveVoices.size(), 1u);
  EXPECT_EQ(h.engine.ActiveVoices[0]->State, vsFadingOut);
  EXPECT_EQ(h.engine.ActiveVoices[0]->Countdown, 60);
}

TEST_F(PlayerTest, PauseStopsTheTimerAndResumeRestartsIt) {
  h.Play(8);
  h.player.PauseButtonClick();
  EXPECT_TRUE(h.player.Paused());
  // The button stays enabled during a pause because the same button resumes.
  EXPECT_TRUE(h.player.PauseEnabled());
  h.player.PauseButtonClick();
  EXPECT_FALSE(h.player.Paused());
  EXPECT_EQ(h.player.CurrentTrack(), 8);
}

TEST_F(PlayerTest, PauseWhileStoppedDoesNothing) {
  h.player.PauseButtonClick();
  EXPECT_FALSE(h.player.Paused());
  EXPECT_TRUE(h.events.Lines().empty());
}

// Play writes its line before anything else, also when it only resumes the paused row.
TEST_F(PlayerTest, PlayOnThePausedRowResumesAndOnAnotherRowStartsIt) {
  h.Play(8);
  h.player.PauseButtonClick();
  // Serves as a marker: a new start would set it back to 0, so a 1 after the click proves that the
  // track was resumed.
  h.player.SetAdvancePending(1);
  h.player.PlayButtonClick(); // still row 8 selected
  EXPECT_FALSE(h.player.Paused());
  EXPECT_EQ(h.player.AdvancePending(), 1); // a resume is no new start
  EXPECT_EQ(h.events.Lines(),
            (std::vector<std::string>{"0\tplay\t8", "0\tpause", "0\tplay\t8", "0\tresume"}));

  h.events.Clear();
  h.player.PauseButtonClick();
  h.Play(9);
  EXPECT_FALSE(h.player.Paused());
  EXPECT_EQ(h.player.CurrentTrack(), 9);
  // The stop comes from ending the pause and stands after the play line, because Play logs its
  // click first.
  EXPECT_EQ(h.events.Lines(), (std::vector<std::string>{"0\tpause", "0\tplay\t9", "0\tstop"}));
}

// Ten minutes paused, then a Stop ends the pause (pressed, or by Play of another row): the
// next track still waits its start second, as it would after a resume.
TEST_F(PlayerTest, AStopThatEndsAPauseCountsNoneOfThePause) {
  // Both ways out of the pause must give the same result: Stop pressed before Play, or Play of
  // another row ending the pause by itself.
  for (bool byPlay : {false, true}) {
    SCOPED_TRACE(byPlay ? "Play of another row" : "Stop");
    TrackHarness t;
    t.Play(8);
    t.RunSeconds(3);
    t.player.PauseButtonClick();
    t.RunSeconds(600);
    if (!byPlay)
      t.player.StopButtonClick();
    t.Play(9);
    EXPECT_EQ(t.engine.SectionCountdown, 1);
    // One frame is enough to show the error: had the 600 paused seconds been counted, the
    // countdown of 1 would be used up at once and the caption would already stand.
    t.RunFrames(1);
    EXPECT_EQ(t.engine.SectionCountdown, 1) << "the pause was counted as seconds";
    EXPECT_LE(t.engine.TickDelta, 2) << "the pause was counted as ticks";
    EXPECT_EQ(t.player.NowPlayingText(), "");
    t.RunSeconds(1);
    EXPECT_EQ(t.player.NowPlayingText(), "MA_M1");
  }
}

// A stream that ended, and one that passed its loop, in the block before the click: Pause
// sees both notices before it touches the voices.
TEST_F(PlayerTest, HandlersApplyPendingNoticesFirst) {
  h.AddStem("LEIS_once", 1.0);
  h.AddStem("LEIS_loop", 1.0);
  h.Play(8);
  slot.Request();
  PlayOnce(h.engine, "LEIS_once", slot, 50);
  loopSlot.Request();
  PlayLoop(h.engine, "LEIS_loop", loopSlot, 50, 0, HoldForever, 0);
  // 60 blocks of 735 sample frames are 44100, one second at 44.1 kHz and so the whole length of
  // both stems. One block fewer and neither notice would be waiting when Pause is clicked.
  h.RunTo(60); // the 60th block of 735 sample frames mixes the last sample of both files
  // Fetched before the click, so that the same voice can be looked at after the handler has run.
  TVoice* once = slot.Voice();
  ASSERT_NE(once, nullptr);
  ASSERT_EQ(once->State, vsHolding); // the notices wait for the next frame
  ASSERT_TRUE(loopSlot.HoldsVoice());
  h.player.PauseButtonClick();
  // The end notice has been applied, which takes the voice out of vsHolding; had Pause gone first,
  // it would have met a voice that still seemed to sound.
  EXPECT_EQ(once->State, vsFadingOut);
  EXPECT_TRUE(loopSlot.IsLoopPassed());
  h.player.PauseButtonClick();
  h.RunFrames(1);
  EXPECT_TRUE(slot.IsIdle()) << "the ended voice is released at the first Update";
}

TEST_F(PlayerTest, StopWhilePausedEndsThePauseAndGreysTheTransport) {
  h.Play(8);
  // Lets the caption appear; without it the check for an empty caption after Stop would pass even
  // if Stop never cleared it.
  h.RunSeconds(2);
  EXPECT_EQ(h.player.NowPlayingText(), "MA_THEME");
  h.player.PauseButtonClick();
  h.player.StopButtonClick();
  EXPECT_FALSE(h.player.Paused());
  EXPECT_FALSE(h.player.PauseEnabled());
  EXPECT_FALSE(h.player.StopEnabled());
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_EQ(h.player.NowPlayingText(), "");
  EXPECT_FALSE(h.engine.CurrentScript);
  EXPECT_EQ(h.engine.SectionPhase, 0);
  EXPECT_EQ(h.engine.SectionCountdown, 0);
  EXPECT_EQ(h.player.SelectedRow(), 8); // the selection stays
}

TEST_F(PlayerTest, StopWhileTheTrackStartsLeavesTheCaptionEmpty) {
  h.Play(8);
  h.player.StopButtonClick();
  // Longer than the start second, so a countdown that had survived the Stop would have set the
  // caption by now.
  h.RunSeconds(3);
  EXPECT_EQ(h.player.NowPlayingText(), "");
}

TEST_F(PlayerTest, PlayAndStopCancelAPendingAdvance) {
  h.Play(8);
  h.player.SetAdvancePending(1);
  h.player.StopButtonClick();
  EXPECT_EQ(h.player.AdvancePending(), 0);
  // Set again because Stop has just cleared it; this way the check after Play tests Play by
  // itself.
  h.player.SetAdvancePending(1);
  h.Play(9);
  EXPECT_EQ(h.player.AdvancePending(), 0);
}

TEST_F(PlayerTest, DoubleClickRestartsAndKeepsTheTrackWithoutSelection) {
  h.Play(8);
  h.player.TrackListDblClick();
  EXPECT_EQ(h.LinesWith("play").size(), 2u);
  h.player.SelectRow(-1);
  // With no row selected the double click has nothing to start, and the playing track is left
  // alone. The pause that follows takes hold only while a track plays, so it confirms that row 8
  // still does.
  h.player.TrackListDblClick();
  EXPECT_EQ(h.player.CurrentTrack(), 8);
  h.player.PauseButtonClick();
  EXPECT_TRUE(h.player.Paused());
}

TEST_F(PlayerTest, DoubleClickOnThePausedRowStartsItAfresh) {
  h.Play(8);
  h.player.PauseButtonClick();
  h.player.TrackListDblClick();
  EXPECT_FALSE(h.player.Paused());
  EXPECT_EQ(h.LinesWith("play").size(), 2u);
  // Play on the paused row would resume it; the double click ends the pause with a stop and starts
  // the row from the beginning.
  EXPECT_EQ(h.LinesWith("stop").size(), 1u);
}

// One key press with the state before and after it. selected and playing may differ, which tells
// keys that go by the selection from keys that go by the current track. consumed means that the
// handler set the key to 0.
struct KeyCase {
  const char* what;
  int32_t selected; // before the key
  int32_t playing;  // row started before the key, -1 for none
  bool paused;
  uint16_t key;
  int32_t selectedAfter;
  int32_t currentAfter;
  bool pausedAfter;
  bool consumed;
};

// Joins the fixture's player and Key helper with a KeyCase parameter, so that each row of the
// table runs as a test with a fresh player.
class KeyTable : public PlayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, KeyActsAsTabled) {
  const KeyCase& c = GetParam();
  // The order of these steps matters: h.Play selects the row it starts, so the selection is set
  // last. The other way round, a case with row 9 selected and row 4 playing would run with row 4
  // selected.
  if (c.playing >= 0)
    h.Play(c.playing);
  if (c.paused)
    h.player.PauseButtonClick();
  h.player.SelectRow(c.selected);
  const uint16_t left = Key(c.key);
  EXPECT_EQ(h.player.SelectedRow(), c.selectedAfter);
  EXPECT_EQ(h.player.CurrentTrack(), c.currentAfter);
  EXPECT_EQ(h.player.Paused(), c.pausedAfter);
  EXPECT_EQ(left == 0, c.consumed);
}

// Left and right count from the playing track: with 9 selected and 4 playing, left gives 3 for
// both selection and track. Up and down move the selection and leave the track alone, so 5
// selected and 4 playing becomes 4 and 4, or 6 and 4. At either end, or while stopped, the arrow
// keys change nothing but are still consumed. Enter acts without being consumed.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(
        KeyCase{"enter plays row 0 right after start", 0, -1, false, kKeyEnter, 0, 0, false, false},
        KeyCase{"enter on the playing row does nothing", 4, 4, false, kKeyEnter, 4, 4, false,
                false},
        KeyCase{"enter on the paused row resumes", 4, 4, true, kKeyEnter, 4, 4, false, false},
        KeyCase{"enter on another row plays it", 6, 4, false, kKeyEnter, 6, 6, false, false},
        KeyCase{"space with nothing plays MENU", -1, -1, false, kKeySpace, 0, 0, false, true},
        KeyCase{"space while playing pauses", 4, 4, false, kKeySpace, 4, 4, true, true},
        KeyCase{"space while paused resumes", 4, 4, true, kKeySpace, 4, 4, false, true},
        KeyCase{"left plays the row before", 9, 4, false, kKeyLeft, 3, 3, false, true},
        KeyCase{"left on the first track", 0, 0, false, kKeyLeft, 0, 0, false, true},
        KeyCase{"left while stopped", 5, -1, false, kKeyLeft, 5, -1, false, true},
        KeyCase{"right plays the row after", 9, 4, false, kKeyRight, 5, 5, false, true},
        KeyCase{"right on the last track", 26, 26, false, kKeyRight, 26, 26, false, true},
        KeyCase{"right while stopped", 5, -1, false, kKeyRight, 5, -1, false, true},
        KeyCase{"up moves the selection only", 5, 4, false, kKeyUp, 4, 4, false, true},
        KeyCase{"up at the top", 0, -1, false, kKeyUp, 0, -1, false, true},
        KeyCase{"down moves the selection only", 5, 4, false, kKeyDown, 6, 4, false, true},
        KeyCase{"down at the bottom", 26, -1, false, kKeyDown, 26, -1, false, true},
        KeyCase{"page down is the list's own", 5, -1, false, 34, 5, -1, false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names and needs them
      // unique, so two descriptions must not differ in punctuation alone. The cast is needed
      // because isalnum is undefined for negative char values.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      return name;
    });

TEST_F(PlayerTest, LetterSearchCyclesThroughMatchingRowsAndWraps) {
  // Rows beginning with E: the EN tracks 19 .. 23 and End Credits.
  std::vector<int32_t> seen;
  // Six rows match, so the seventh press has to wrap round to row 19.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Key('E'), 0);
    seen.push_back(h.player.SelectedRow());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{19, 20, 21, 22, 23, 26, 19}));
}

TEST_F(PlayerTest, LetterSearchIgnoresCaseAndEmptyNamesAndKeepsSelectionWithoutMatch) {
  h.player.SetTrackName(3, "");
  h.player.SetTrackName(20, "quiet one");
  h.player.SelectRow(10);
  Key('Q');
  EXPECT_EQ(h.player.SelectedRow(), 20);
  Key('Q'); // only the selected row matches: it is never its own match
  EXPECT_EQ(h.player.SelectedRow(), 20);
  Key('X');
  EXPECT_EQ(h.player.SelectedRow(), 20);
  // The search starts after the selected row, so row 3 would be next if its name had not been
  // emptied.
  h.player.SelectRow(2);
  Key('L');
  EXPECT_EQ(h.player.SelectedRow(), 4); // row 3 has no name now
}

TEST_F(PlayerTest, AdvanceGoesOnFromTheShownNameAndStopsAtRow24) {
  struct Case {
    std::string shown;
    int32_t next; // -1: nothing happens
  };
  // The row is found by its name, whatever the case of the letters, and the one after it is
  // played: EN_M3 is row 23 and leads to 24. From NA_M1, which is row 24, and from the later names
  // nothing follows.
  for (const Case& c : std::vector<Case>{{"EN_M3", 24},
                                         {"en_m3", 24},
                                         {"MENU", 1},
                                         {"NA_M1", -1},
                                         {"NA_SCENE12", -1},
                                         {"End Credits", -1}}) {
    TrackHarness t;
    // Setting the caption is enough, as the advance does not need a playing track. The current
    // track is still -1 here, so -1 afterwards means that nothing was started.
    t.player.SetNowPlayingText(c.shown);
    t.player.AdvanceToNextTrack();
    EXPECT_EQ(t.player.CurrentTrack(), c.next) << c.shown;
  }
}

TEST_F(PlayerTest, AdvanceFollowsTheFirstRowCarryingTheShownName) {
  // MA_M1 is also the name of row 9. The search takes the first row that carries it, so the
  // advance goes from 2 to 3 and not from 9 to 10.
  h.player.SetTrackName(2, "MA_M1");
  h.player.SetNowPlayingText("MA_M1");
  h.player.AdvanceToNextTrack();
  EXPECT_EQ(h.player.CurrentTrack(), 3);
}

// The bar starts full; a position is reported when it differs from the last one reported.
TEST_F(PlayerTest, VolumeBarSetsTheGlobalStreamVolume) {
  h.player.VolumeBarChange(10000);
  EXPECT_TRUE(h.events.Lines().empty());
  h.player.VolumeBarChange(0);
  EXPECT_EQ(h.audio.globalVolume, 0u);
  h.player.VolumeBarChange(0);
  h.player.VolumeBarChange(10000);
  EXPECT_EQ(h.audio.globalVolume, 10000u);
  // Four calls leave two lines: the first 10000 equals the starting position, and the second 0
  // repeats the one before.
  EXPECT_EQ(h.events.Lines(), (std::vector<std::string>{"0\tvolume\t0", "0\tvolume\t10000"}));
}

TEST_F(PlayerTest, AutoAdvanceItemSetsAndReportsTheMirror) {
  h.player.SetAutoAdvanceChecked(true); // the check mark at start is no click
  EXPECT_EQ(h.engine.AutoAdvance, 1);
  EXPECT_TRUE(h.events.Lines().empty());
  h.player.AutoAdvanceItemClick(false);
  EXPECT_EQ(h.engine.AutoAdvance, 0);
  EXPECT_FALSE(h.player.AutoAdvanceChecked());
  h.player.AutoAdvanceItemClick(true);
  EXPECT_EQ(h.events.Lines(), (std::vector<std::string>{"0\tautoadvance\t0", "0\tautoadvance\t1"}));
}

TEST_F(PlayerTest, CaptionEventsOnlyWhenTheTextChanges) {
  h.player.SetNowPlayingText("A");
  h.player.SetNowPlayingText("A");
  h.player.SetNowPlayingText("");
  // The empty text counts as a change too and is logged with nothing after its tab.
  EXPECT_EQ(h.events.Lines(), (std::vector<std::string>{"0\tcaption\tA", "0\tcaption\t"}));
}

} // namespace
} // namespace orvalis::testing
