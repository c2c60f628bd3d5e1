#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "TrackHarness.h"
#include "player/TrackNames.h"
#include "ui/FrameTimer.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

struct PlayerFormTest : ::testing::Test {
  PlayerFormTest() {
    form.FormCreate();
    form.show();
  }
  void Key(int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(form.TrackList, &press);
  }

  TrackHarness h;
  TrackNames names{h.player};
  int saves = 0;
  bool failSave = false;
  TPlayerForm form{h.engine, h.player, names,
                   TPlayerForm::Hooks{[this] {
                                        ++saves;
                                        if (failSave)
                                          throw std::runtime_error("cannot write /x/config.ini");
                                      },
                                      nullptr, nullptr,
                                      [this](const std::string& m) { errors.push_back(m); }}};
  std::vector<std::string> errors;
};

TEST_F(PlayerFormTest, StartsStoppedWithNothingSelected) {
  EXPECT_EQ(form.windowTitle(), "Orvalis");
  EXPECT_EQ(form.centralWidget()->size(), QSize(217, 451));
  EXPECT_EQ(form.TrackList->count(), 27);
  EXPECT_EQ(form.TrackList->item(0)->text(), "MENU");
  EXPECT_TRUE(form.TrackList->selectedItems().isEmpty());
  EXPECT_FALSE(form.PauseButton->isEnabled());
  EXPECT_FALSE(form.StopButton->isEnabled());
  EXPECT_TRUE(form.PlayButton->isEnabled());
  EXPECT_EQ(form.VolumeBar->value(), 10000);
  EXPECT_EQ(h.audio.globalVolume, 10000u);
  EXPECT_TRUE(form.NowPlayingLabel->isReadOnly());
  EXPECT_TRUE(form.NowPlayingLabel->text().isEmpty());
  EXPECT_FALSE(form.AutoAdvanceItem->isChecked());
  EXPECT_TRUE(form.Timer->Enabled());
  EXPECT_FALSE(form.PlayButton->icon().isNull());
}

TEST_F(PlayerFormTest, MenusCarryTheirAccessLetters) {
  QStringList titles;
  for (QAction* action : form.menuBar()->actions())
    titles << action->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Options", "&Help"}));
  EXPECT_EQ(form.QuitItem->text(), "&Quit");
  EXPECT_EQ(form.AutoAdvanceItem->text(), "&Auto advance");
  EXPECT_EQ(form.AboutItem->text(), "&About...");
}

TEST_F(PlayerFormTest, KeysReachThePlayerAndConsumedOnesStopThere) {
  Key(Qt::Key_Space); // plays MENU
  EXPECT_EQ(h.player.CurrentTrack(), 0);
  EXPECT_EQ(form.TrackList->currentRow(), 0);
  EXPECT_TRUE(form.PauseButton->isEnabled());
  Key(Qt::Key_Down);
  EXPECT_EQ(form.TrackList->currentRow(), 1); // moved by the player, once
  Key(Qt::Key_E);
  EXPECT_EQ(form.TrackList->currentRow(), 19);
  Key(Qt::Key_Space); // pauses
  EXPECT_TRUE(h.player.Paused());
  EXPECT_FALSE(form.Timer->Enabled());
  Key(Qt::Key_Return); // row 19 is not the current track: plays it
  EXPECT_EQ(h.player.CurrentTrack(), 19);
  EXPECT_TRUE(form.Timer->Enabled());
}

TEST_F(PlayerFormTest, KeysLeftToTheListMoveTheSelectionThePlayerUses) {
  h.player.SelectRow(3);
  form.Refresh();
  Key(Qt::Key_End);
  EXPECT_EQ(h.player.SelectedRow(), 26);
  Key(Qt::Key_Return); // plays the row the list moved to
  EXPECT_EQ(h.player.CurrentTrack(), 26);
}

TEST_F(PlayerFormTest, ButtonsForwardToTheTransport) {
  h.player.SelectRow(3);
  form.PlayButton->click();
  EXPECT_EQ(h.player.CurrentTrack(), 3);
  form.PauseButton->click();
  EXPECT_TRUE(h.player.Paused());
  form.StopButton->click();
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_FALSE(form.StopButton->isEnabled());
}

TEST_F(PlayerFormTest, RightClickOnTheEmptyPartClearsTheSelection) {
  h.player.SelectRow(2);
  form.Refresh();
  const QPoint below(20, form.TrackList->viewport()->height() - 2);
  QTest::mouseClick(form.TrackList->viewport(), Qt::RightButton, Qt::NoModifier, below);
  EXPECT_EQ(h.player.SelectedRow(), -1);
  EXPECT_FALSE(names.PopupAllowed());
  const QRect first = form.TrackList->visualItemRect(form.TrackList->item(1));
  QTest::mouseClick(form.TrackList->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  EXPECT_EQ(h.player.SelectedRow(), 1);
  EXPECT_TRUE(names.PopupAllowed());
}

TEST_F(PlayerFormTest, EnlargingTheWindowStretchesTheListAndTheCaption) {
  form.resize(form.width() + 100, form.height() + 50);
  QApplication::processEvents();
  EXPECT_EQ(form.TrackList->geometry(), QRect(8, 66, 301, 427));
  EXPECT_EQ(form.NowPlayingLabel->width(), 301);
  EXPECT_EQ(form.PlayButton->geometry(), QRect(8, 8, 25, 25));
  EXPECT_EQ(form.VolumeBar->geometry(), QRect(99, 8, 110, 25));
}

TEST_F(PlayerFormTest, ClosingStopsAndSavesAndAFailedSaveKeepsTheWindow) {
  h.player.SelectRow(3);
  form.PlayButton->click();
  failSave = true;
  EXPECT_FALSE(form.close());
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_TRUE(h.audio.initialised);
  EXPECT_EQ(errors, std::vector<std::string>{"cannot write /x/config.ini"});
  failSave = false;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(saves, 2);
  EXPECT_FALSE(h.audio.initialised);
}

} // namespace
} // namespace orvalis::testing
