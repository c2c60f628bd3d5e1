#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <optional>

#include "Patience.h"
#include "TrackHarness.h"
#include "player/StemsSnapshot.h"
#include "player/TrackNames.h"
#include "ui/StemsView.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

struct StemsViewTest : ::testing::Test {
  StemsViewTest() {
    h.AddAllStems(4.0, 20.0, {}, {"MA_M2_seagull2"});
    form.FormCreate();
    form.show();
  }
  // Runs frames as the frame timer would, letting the view's own timer fire in between.
  void RunSeconds(double seconds) {
    for (int64_t k = 0; k < static_cast<int64_t>(seconds * 60); ++k) {
      h.RunFrames(1);
      if (k % 2 == 0)
        QApplication::processEvents();
    }
  }
  QString Cell(int row, int column) const {
    return form.StemsView->Model->index(row, column).data().toString();
  }

  TrackHarness h;
  TrackNames names{h.player};
  std::vector<bool> saves;
  std::vector<bool> performanceSaves;
  TPlayerForm form{h.engine, h.player, names,
                   TPlayerForm::Hooks{.showError = [](const std::string&) {},
                                      .saveShowStems = [this](bool shown) -> Status {
                                        saves.push_back(shown);
                                        return {};
                                      },
                                      .saveNewPerformance = [this](bool on) -> Status {
                                        performanceSaves.push_back(on);
                                        return {};
                                      }}};
};

TEST_F(StemsViewTest, ShowsTheSnapshotsLanesAndStopsWhenClosed) {
  EXPECT_FALSE(form.StemsView->isVisible());
  EXPECT_FALSE(form.StemsView->Watching());
  h.player.SelectRow(10);
  h.player.PlayButtonClick();
  RunSeconds(1);
  form.ShowStemsItem->trigger();
  EXPECT_TRUE(form.ShowStemsItem->isChecked());
  EXPECT_TRUE(form.StemsView->isVisible());
  EXPECT_TRUE(form.StemsView->Watching());
  EXPECT_EQ(saves, std::vector<bool>{true});

  // It opens wide enough to show every column whole, Pass and Loops included.
  const QTableView& table = *form.StemsView->Lanes;
  const int loops = StemsModel::cLoops;
  EXPECT_LE(table.columnViewportPosition(loops) + table.fontMetrics().horizontalAdvance("Loops"),
            table.viewport()->width());

  // Over two minutes of MA_M2 the rows follow the snapshot: the same lanes, with what each
  // cell shows. A lane joins at the bottom when it first shows, so where the frames
  // refreshed the view in between, a missing stem's row can stand above a voice the
  // snapshot lists before it.
  size_t checked = 0;
  size_t grouped = 0;
  for (int second = 0; second < 120; ++second) {
    RunSeconds(1);
    form.StemsView->Refresh();
    const StemsSnapshot snapshot = TakeStemsSnapshot(h.engine, h.player);
    ASSERT_EQ(form.StemsView->Model->rowCount(), static_cast<int>(snapshot.lanes.size()));
    for (size_t i = 0; i < snapshot.lanes.size(); ++i) {
      const StemLane& lane = snapshot.lanes[i];
      const auto& shown = form.StemsView->Model->Lanes();
      const auto at = std::find_if(shown.begin(), shown.end(), [&](const StemLane& row) {
        return row.voice == lane.voice && row.stem == lane.stem;
      });
      ASSERT_NE(at, shown.end()) << lane.stem;
      const int row = static_cast<int>(at - shown.begin());
      EXPECT_EQ(Cell(row, StemsModel::cStem).toStdString(), lane.stem);
      EXPECT_LT(table.fontMetrics().horizontalAdvance(Cell(row, StemsModel::cStem)),
                table.columnWidth(StemsModel::cStem))
          << "the name is cut: " << lane.stem;
      EXPECT_EQ(Cell(row, StemsModel::cGroup).toStdString(), lane.group);
      EXPECT_EQ(Cell(row, StemsModel::cState).toStdString(), LaneStateText(lane.state));
      if (lane.state != LaneState::Missing) {
        EXPECT_EQ(Cell(row, StemsModel::cPlay), lane.looped ? "loop" : "once");
      }
      ++checked;
      grouped += lane.group.empty() ? 0 : 1;
    }
    EXPECT_EQ(form.StemsView->TrackLabel->text(), "MA_M2 (row 10)");
    EXPECT_TRUE(form.StemsView->StageLabel->text().startsWith(StageText(snapshot.stage)));
  }
  EXPECT_GT(checked, 120u);
  EXPECT_GT(grouped, 0u); // the seagulls, belltrees and melodies of MA_M2's groups

  form.StemsView->close();
  EXPECT_FALSE(form.StemsView->isVisible());
  EXPECT_FALSE(form.StemsView->Watching());
  EXPECT_FALSE(form.ShowStemsItem->isChecked());
  EXPECT_EQ(saves, (std::vector<bool>{true, false}));
}

TEST_F(StemsViewTest, ALaneKeepsItsRowWhileItsVoiceLives) {
  h.player.SelectRow(10);
  h.player.PlayButtonClick();
  form.ShowStems(true);
  EXPECT_TRUE(saves.empty()); // shown from the settings, not saved again
  RunSeconds(2);
  form.StemsView->Refresh();
  ASSERT_GE(form.StemsView->Model->rowCount(), 1);
  const uint64_t first = form.StemsView->Model->Lanes()[0].voice;
  for (int second = 0; second < 60; ++second) {
    RunSeconds(1);
    form.StemsView->Refresh();
    const auto& lanes = form.StemsView->Model->Lanes();
    ASSERT_FALSE(lanes.empty());
    EXPECT_EQ(lanes[0].voice, first); // the pad holds the top row
    for (size_t i = 1; i < lanes.size(); ++i) {
      if (lanes[i].voice != 0) {
        EXPECT_LT(lanes[i - 1].voice, lanes[i].voice);
      }
    }
  }
}

// The view is refreshed by the main window's frames, and at once by a pause, which stops
// them.
TEST_F(StemsViewTest, FollowsTheFramesAndShowsAPauseAtOnce) {
  form.ShowStems(true);
  EXPECT_EQ(form.StemsView->TrackLabel->text(), "No track");
  h.player.SelectRow(10);
  form.PlayButton->click();
  EXPECT_EQ(form.StemsView->Model->rowCount(), 0); // shown at the click: nothing plays yet
  RunSeconds(2);
  // The frame timer's next frames show it.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return form.StemsView->TrackLabel->text() == "MA_M2 (row 10)" &&
               form.StemsView->Model->rowCount() >= 1;
      },
      kPatienceMs));
  EXPECT_EQ(form.StemsView->Model->rowCount(),
            static_cast<int>(TakeStemsSnapshot(h.engine, h.player).lanes.size()));
  EXPECT_FALSE(form.StemsView->StageLabel->text().startsWith(StageText(StemsStage::Paused)));
  form.PauseButton->click();
  EXPECT_TRUE(form.StemsView->StageLabel->text().startsWith(StageText(StemsStage::Paused)));
}

TEST_F(StemsViewTest, TheMenuItemHidesTheView) {
  form.ShowStemsItem->trigger();
  ASSERT_TRUE(form.StemsView->Watching());
  form.ShowStemsItem->trigger();
  EXPECT_FALSE(form.StemsView->isVisible());
  EXPECT_FALSE(form.StemsView->Watching());
  EXPECT_EQ(saves, (std::vector<bool>{true, false}));
}

// The view names the performance in use; the menu item that asks for a new one at each
// start is remembered at once and changes nothing before the next start.
TEST_F(StemsViewTest, ShowsThePerformanceNumber) {
  form.ShowStemsItem->trigger();
  EXPECT_EQ(form.StemsView->PerformanceLabel->text(), "Performance 0");
  h.engine.PerformanceNumber = 4000000123u;
  form.StemsView->Refresh();
  EXPECT_EQ(form.StemsView->PerformanceLabel->text(), "Performance 4000000123");
  EXPECT_FALSE(form.NewPerformanceItem->isChecked());
  form.NewPerformanceItem->trigger();
  EXPECT_TRUE(form.NewPerformanceItem->isChecked());
  form.NewPerformanceItem->trigger();
  EXPECT_EQ(performanceSaves, (std::vector<bool>{true, false}));
  EXPECT_EQ(h.engine.RandomSeed, 0u);
}

} // namespace
} // namespace orvalis::testing
