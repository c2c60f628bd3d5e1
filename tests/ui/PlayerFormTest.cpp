/*
 * Drives the real player window through keys, clicks, wheel turns, menu actions and process
 * signals, then checks the widgets, the player model and the audio state in the harness against
 * each other. Input goes from a widget to the player, and the window shows the outcome; a change
 * made straight in the player reaches the widgets at a Refresh, which is why several tests call it
 * themselves. Closing runs the closing hook, which ends the session and may write the names
 * through names.onChanged. A throw from there keeps the window open. What the window does later,
 * in the event loop, is awaited with a time limit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <functional>
#include <thread>
#include <vector>

#include "Patience.h"
#include "TrackHarness.h"
#include "player/Session.h"
#include "player/TrackNames.h"
#include "ui/CloseOnSignals.h"
#include "ui/FrameTimer.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

// The window wired as the program wires it: the names are written through onChanged, and
// the close ends the session.
struct PlayerFormTest : ::testing::Test {
  // onChanged is set before FormCreate and show, so no change of a name can come before it is
  // counted. The counter rises ahead of the throw, so saves counts attempts, failed ones included.
  PlayerFormTest() {
    names.onChanged = [this](const std::vector<int32_t>&) {
      ++saves;
      if (failSave)
        throw std::runtime_error("cannot write /x/config.ini");
    };
    form.FormCreate();
    form.show();
  }
  // Sends the press straight to the list and returns once it is handled, so a test can check the
  // result on its next line. The list needs no focus for it, and no release follows.
  void Key(int qtKey) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(form.TrackList, &press);
  }

  // The order matters: names refers to h.player, and the form refers to both, so they are made
  // before it and destroyed after it.
  TrackHarness h;
  TrackNames names{h.player};
  int saves = 0;
  bool failSave = false;
  // Set before the form is made, so the soundDevice hook reads a defined value however early the
  // window asks.
  bool onDevice = true;
  TPlayerForm form{
      h.engine, h.player, names,
      TPlayerForm::Hooks{.closing = [this] { EndSession(h.engine, names); },
                         .showError = [this](const std::string& m) { errors.push_back(m); },
                         .soundDevice = [this] { return onDevice; },
                         .saveShowStems = [this](bool shown) -> Status {
                           // This hook reports a failed write by returning a Failure, whereas
                           // names.onChanged throws; failSave steers both.
                           stemsSaves.push_back(shown);
                           if (failSave)
                             return Failure{"cannot write /x/config.ini"};
                           return {};
                         }}};
  std::vector<std::string> errors;
  std::vector<bool> stemsSaves;
};

TEST_F(PlayerFormTest, StartsStoppedWithNothingSelected) {
  EXPECT_EQ(form.windowTitle(), "Orvalis");
  EXPECT_EQ(form.centralWidget()->size(), QSize(217, 451));
  // Rows run from 0 to 26; later tests rely on 26 being the last.
  EXPECT_EQ(form.TrackList->count(), 27);
  EXPECT_EQ(form.TrackList->item(0)->text(), "MENU");
  EXPECT_TRUE(form.TrackList->selectedItems().isEmpty());
  EXPECT_FALSE(form.PauseButton->isEnabled());
  EXPECT_FALSE(form.StopButton->isEnabled());
  EXPECT_TRUE(form.PlayButton->isEnabled());
  EXPECT_EQ(form.VolumeBar->value(), 10000);
  // The full volume has reached the audio side too, without the user touching the bar.
  EXPECT_EQ(h.audio.globalVolume, 10000u);
  EXPECT_TRUE(form.NowPlayingLabel->isReadOnly());
  EXPECT_TRUE(form.NowPlayingLabel->text().isEmpty());
  EXPECT_FALSE(form.AutoAdvanceItem->isChecked());
  EXPECT_TRUE(form.Timer->Enabled());
  EXPECT_FALSE(form.PlayButton->icon().isNull());
}

TEST_F(PlayerFormTest, CtrlQQuitsAndTheMenuShowsIt) {
  EXPECT_EQ(form.QuitItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  EXPECT_TRUE(form.FileMenu->actions().contains(form.QuitItem));
}

// A name longer than the box shows from its start and ends in an ellipsis; the whole name
// is the box's tooltip. The window made wider shows more of it.
TEST_F(PlayerFormTest, ALongCaptionShowsItsStartAndElidesItsEnd) {
  // Long enough not to fit the box at its starting width, which the checks on the ellipsis and the
  // tooltip depend on.
  const std::string name = "The long journey across the island to the observatory, by night";
  h.player.SetNowPlayingText(name);
  form.Refresh();
  const QString shown = form.NowPlayingLabel->text();
  EXPECT_TRUE(shown.startsWith("The long")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  // A line edit scrolls to keep its cursor in view, so a cursor left at the end would hide the
  // start of the name.
  EXPECT_EQ(form.NowPlayingLabel->cursorPosition(), 0);
  EXPECT_EQ(form.NowPlayingLabel->toolTip().toStdString(), name);
  // No Refresh follows: the resize alone has to cut the text anew from the whole name, not from
  // the shortened text on show.
  form.resize(form.width() + 300, form.height());
  QApplication::processEvents();
  EXPECT_GT(form.NowPlayingLabel->text().size(), shown.size());
  h.player.SetNowPlayingText("MENU");
  form.Refresh();
  EXPECT_EQ(form.NowPlayingLabel->text(), "MENU");
  // The tooltip is there only while the text is cut, so a name that fits must clear the one left
  // by the long name.
  EXPECT_EQ(form.NowPlayingLabel->toolTip(), "");
}

// Gives the row the list highlights, or -1 for none, the same value the player uses. It asks for
// the selected items because the current row can be 0 with nothing selected.
int ShownSelection(const QListWidget& list) {
  const QList<QListWidgetItem*> selected = list.selectedItems();
  return selected.isEmpty() ? -1 : list.row(selected.first());
}

// Shown, the window gives the list the focus, and Qt makes row 0 the list's current row
// without selecting it: that is no selection.
TEST_F(PlayerFormTest, TheListTakingTheFocusSelectsNothing) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.TrackList->setFocus(Qt::ActiveWindowFocusReason);
  QApplication::processEvents();
  ASSERT_TRUE(form.TrackList->hasFocus());
  EXPECT_EQ(h.player.SelectedRow(), -1);
  EXPECT_EQ(ShownSelection(*form.TrackList), -1);
  // With no row selected Play starts nothing, even though row 0 is the list's current row.
  form.PlayButton->click();
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_FALSE(form.StopButton->isEnabled());
  // From no selection the first Down lands on row 0; had the current row counted as selected, it
  // would land on row 1.
  Key(Qt::Key_Down);
  EXPECT_EQ(h.player.SelectedRow(), 0);
  EXPECT_EQ(ShownSelection(*form.TrackList), 0);
  Key(Qt::Key_Down);
  EXPECT_EQ(ShownSelection(*form.TrackList), 1);
}

// What the user meets on the volume bar: its steps (in its range of 0..10000) and its
// level in percent.
TEST_F(PlayerFormTest, TheVolumeBarMovesInVisibleSteps) {
  // The values follow from a single step of 200 and a page step of 1000: 5000 + 200 = 5200, then
  // 5200 - 1000 = 4200. One wheel notch is a single step, and a click on the groove is a page
  // step.
  QSlider& bar = *form.VolumeBar;
  bar.setValue(5000);
  EXPECT_EQ(bar.toolTip(), "Volume 50%");
  EXPECT_EQ(h.audio.globalVolume, 5000u);
  QTest::keyClick(&bar, Qt::Key_Right);
  EXPECT_EQ(bar.value(), 5200);
  QTest::keyClick(&bar, Qt::Key_PageDown);
  EXPECT_EQ(bar.value(), 4200);
  // Qt gives wheel turns in eighths of a degree, so 120 is the usual notch of 15 degrees. Both the
  // local and the global position are at the middle of the bar.
  auto wheel = [&](int eighths) {
    const QPointF at(bar.width() / 2.0, bar.height() / 2.0);
    QWheelEvent event(at, bar.mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &event);
  };
  wheel(120);
  EXPECT_EQ(bar.value(), 4400);
  wheel(-60); // half a notch (a fine wheel) does nothing yet, the second half does
  EXPECT_EQ(bar.value(), 4400);
  wheel(-60);
  EXPECT_EQ(bar.value(), 4200);
  // Three pixels from the right end, far from a thumb standing at 42% of the range. The bar moves
  // by one page, from 4200 to 5200; a jump to the pointer would end near 10000.
  QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier,
                    QPoint(bar.width() - 3, bar.height() / 2));
  EXPECT_EQ(bar.value(), 5200); // a click on the groove right of the thumb
  EXPECT_EQ(bar.toolTip(), "Volume 52%");
  EXPECT_EQ(h.audio.globalVolume, 5200u);
  bar.setValue(10000);
  EXPECT_EQ(bar.toolTip(), "Volume 100%");
}

TEST_F(PlayerFormTest, PauseShowsPressedWhilePaused) {
  h.player.SelectRow(3);
  form.PlayButton->click();
  EXPECT_FALSE(form.PauseButton->isChecked());
  form.PauseButton->click();
  EXPECT_TRUE(form.PauseButton->isChecked());
  form.PauseButton->click();
  EXPECT_FALSE(form.PauseButton->isChecked());
  Key(Qt::Key_Space);
  EXPECT_TRUE(form.PauseButton->isChecked());
  form.StopButton->click(); // ends the pause
  EXPECT_FALSE(form.PauseButton->isChecked());
  form.PauseButton->click(); // stopped: nothing to pause
  EXPECT_FALSE(form.PauseButton->isChecked());
}

// Stopped, the first frame finds nothing that could change and the timer sleeps; the model's
// frame timer stays enabled. Every handler wakes it, also those after which the window
// refreshes nothing, and the open stems view keeps it running.
TEST_F(PlayerFormTest, TheFrameTimerSleepsWhileStoppedAndWakesForEveryHandler) {
  // The order counts: Key_Down comes last because it selects a row. Placed before the Play click,
  // it would make that click start a track, and the handlers after it would no longer be tried on
  // a stopped player.
  const std::vector<std::function<void()>> handlers = {
      [this] { form.PlayButton->click(); }, // nothing selected: nothing plays
      [this] { form.VolumeBar->setValue(5000); },
      [this] { form.AutoAdvanceItem->trigger(); },
      [this] { Key(Qt::Key_Down); },
  };
  for (size_t i = 0; i < handlers.size(); ++i) {
    SCOPED_TRACE("handler " + std::to_string(i));
    const auto& handler = handlers[i];
    // The wait runs the event loop and ends as soon as the timer sleeps; the 600'000 ms are only
    // an upper limit. Each handler has to start from a sleeping timer, or the check after it would
    // prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!form.Timer->Enabled(), 600'000);
    EXPECT_TRUE(h.player.FrameTimerEnabled());
    handler();
    EXPECT_TRUE(form.Timer->Enabled());
  }
  QTRY_VERIFY_WITH_TIMEOUT(!form.Timer->Enabled(), 600'000);
  form.ShowStems(true);
  EXPECT_TRUE(form.Timer->Enabled());
  form.ShowStems(false);
  // Hiding the view puts the timer to sleep at once, with no further frame: nothing handles events
  // between the two lines.
  EXPECT_FALSE(form.Timer->Enabled());
  h.player.SelectRow(3);
  form.PlayButton->click();
  EXPECT_TRUE(form.Timer->Enabled());
}

// The tooltip and the accessible name must agree, so that someone pointing at a button and someone
// using a screen reader get the same word.
TEST_F(PlayerFormTest, ButtonsAndTheWindowSayWhatTheyAre) {
  const std::pair<QToolButton*, QString> buttons[] = {
      {form.PlayButton, "Play"}, {form.PauseButton, "Pause"}, {form.StopButton, "Stop"}};
  for (const auto& [button, name] : buttons) {
    EXPECT_EQ(button->toolTip(), name);
    EXPECT_EQ(button->accessibleName(), name);
  }
  EXPECT_EQ(form.VolumeBar->accessibleName(), "Volume");
  EXPECT_FALSE(form.windowIcon().pixmap(32, 32).isNull());
}

// At its smallest the window still shows the menu bar, the three buttons and the volume
// bar whole.
TEST_F(PlayerFormTest, TheSmallestWindowKeepsTheMenuTheButtonsAndTheVolumeBar) {
  // Qt raises a size this small to the window's minimum, so the test needs no number for that
  // minimum.
  form.resize(1, 1);
  QApplication::processEvents();
  // A widget's geometry is given in its parent's coordinates, so it can be compared directly with
  // the central widget's own rectangle.
  const QRect client = form.centralWidget()->rect();
  for (QWidget* control :
       {static_cast<QWidget*>(form.PlayButton), static_cast<QWidget*>(form.PauseButton),
        static_cast<QWidget*>(form.StopButton), static_cast<QWidget*>(form.VolumeBar)})
    EXPECT_TRUE(client.contains(control->geometry())) << control->objectName().toStdString();
  EXPECT_GT(form.TrackList->height(), 3 * 13);
  QMenuBar* bar = form.menuBar();
  for (QAction* menu : bar->actions())
    EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(menu))) << menu->text().toStdString();
}

TEST_F(PlayerFormTest, TheTitleSaysWhenNoSoundDeviceIsOpen) {
  EXPECT_EQ(form.windowTitle(), "Orvalis");
  onDevice = false;
  form.SoundDeviceChanged();
  // The new title may arrive through the event loop, so it is awaited rather than checked at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.windowTitle() == "Orvalis (no sound device)"; },
                              kPatienceMs));
  onDevice = true;
  // The join blocks the window's thread until the call returns, so SoundDeviceChanged must not
  // wait for that thread: doing so would hang here. The title then changes during the wait below.
  std::thread([&] { form.SoundDeviceChanged(); }).join(); // the audio layer's watcher
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.windowTitle() == "Orvalis"; }, kPatienceMs));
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
  // Nothing is selected yet, so Space starts row 0 and selects it as well.
  Key(Qt::Key_Space); // plays MENU
  EXPECT_EQ(h.player.CurrentTrack(), 0);
  EXPECT_EQ(form.TrackList->currentRow(), 0);
  EXPECT_TRUE(form.PauseButton->isEnabled());
  Key(Qt::Key_Down);
  // If the list also acted on a key the player had already used, one press would move two rows, to
  // 2.
  EXPECT_EQ(form.TrackList->currentRow(), 1); // moved by the player, once
  Key(Qt::Key_E);
  EXPECT_EQ(form.TrackList->currentRow(), 19);
  Key(Qt::Key_Space); // pauses
  EXPECT_TRUE(h.player.Paused());
  // A pause stops the frame timer straight away, and playing another row from the pause has to
  // start it again.
  EXPECT_FALSE(form.Timer->Enabled());
  Key(Qt::Key_Return); // row 19 is not the current track: plays it
  EXPECT_EQ(h.player.CurrentTrack(), 19);
  EXPECT_TRUE(form.Timer->Enabled());
}

TEST_F(PlayerFormTest, KeysLeftToTheListMoveTheSelectionThePlayerUses) {
  h.player.SelectRow(3);
  // Brings the list to row 3 as well. End is then handled by the list itself, and the row it
  // reaches has to find its way back to the player.
  form.Refresh();
  Key(Qt::Key_End);
  EXPECT_EQ(h.player.SelectedRow(), 26);
  Key(Qt::Key_Return); // plays the row the list moved to
  EXPECT_EQ(h.player.CurrentTrack(), 26);
}

TEST_F(PlayerFormTest, ButtonsForwardToTheTransport) {
  // Selected in the player alone, with no Refresh: Play goes by the player's selection, not by
  // what the list shows.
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
  // Two pixels above the lower edge of the view. This point is below the last row only while all
  // 27 rows fit with room to spare, so a taller row or a shorter window would make the click hit a
  // row.
  const QPoint below(20, form.TrackList->viewport()->height() - 2);
  QTest::mouseClick(form.TrackList->viewport(), Qt::RightButton, Qt::NoModifier, below);
  EXPECT_EQ(h.player.SelectedRow(), -1);
  // Whether the popup may open follows the last click: not after one on the empty part, and again
  // after one on a row.
  EXPECT_FALSE(names.PopupAllowed());
  const QRect first = form.TrackList->visualItemRect(form.TrackList->item(1));
  QTest::mouseClick(form.TrackList->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
  EXPECT_EQ(h.player.SelectedRow(), 1);
  EXPECT_TRUE(names.PopupAllowed());
}

TEST_F(PlayerFormTest, EnlargingTheWindowStretchesTheListAndTheCaption) {
  form.resize(form.width() + 100, form.height() + 50);
  QApplication::processEvents();
  // The central widget grows from 217 x 451 to 317 x 501, and the list keeps 8 pixels free on the
  // right and below: 317 - 8 - 301 = 8 and 501 - 66 - 427 = 8. The buttons and the volume bar keep
  // their places and sizes.
  EXPECT_EQ(form.TrackList->geometry(), QRect(8, 66, 301, 427));
  EXPECT_EQ(form.NowPlayingLabel->width(), 301);
  EXPECT_EQ(form.PlayButton->geometry(), QRect(8, 8, 25, 25));
  EXPECT_EQ(form.VolumeBar->geometry(), QRect(99, 8, 110, 25));
}

TEST_F(PlayerFormTest, ClosingStopsAndSavesAndAFailedSaveKeepsTheWindow) {
  h.player.SelectRow(3);
  form.PlayButton->click();
  // Changes the name in the player without calling onChanged, which leaves the write to the close.
  h.player.SetTrackName(3, "Renamed"); // a name the file does not hold yet
  failSave = true;
  EXPECT_FALSE(form.close());
  // The track stays stopped although the close was refused, while the audio remains initialised so
  // that the open window can play again.
  EXPECT_EQ(h.player.CurrentTrack(), -1);
  EXPECT_TRUE(h.audio.initialised);
  EXPECT_EQ(errors, std::vector<std::string>{"cannot write /x/config.ini"});
  failSave = false;
  EXPECT_TRUE(form.close());
  // One attempt for each close, the first having failed. The rename itself added none.
  EXPECT_EQ(saves, 2);
  EXPECT_FALSE(h.audio.initialised);
}

// The names are written at every rename; one whose write fails is undone in the list, so
// the file and the list agree and the close box still closes the window.
TEST(PlayerFormRename, AFailedWriteShowsTheNameTheFileHoldsAndClosingStillCloses) {
  TrackHarness h;
  TrackNames names{h.player};
  // Takes the starting names as those already saved. onChanged throws at every call here, so the
  // close at the end can succeed only if no name is left to write.
  names.MarkSaved();
  names.onChanged = [](const std::vector<int32_t>&) {
    throw std::runtime_error("cannot write /x/config.ini");
  };
  std::vector<std::string> errors;
  TPlayerForm form{
      h.engine, h.player, names,
      TPlayerForm::Hooks{.closing = [&] { EndSession(h.engine, names); },
                         .showError = [&](const std::string& m) { errors.push_back(m); }}};
  form.FormCreate();
  form.show();
  h.player.SelectRow(3);
  form.PlayButton->click();
  names.MouseDown(3);
  // Queued before the action is triggered, because the rename dialog then runs its own event loop
  // and holds up this function. The timer fires inside that loop, finds the dialog as the active
  // modal widget and fills it in.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    box->setTextValue("Renamed");
    box->accept();
  });
  form.RenameItem->trigger();
  EXPECT_EQ(errors, std::vector<std::string>{"cannot write /x/config.ini"});
  EXPECT_EQ(form.TrackList->item(3)->text(), "LEOF_SAAV");
  // Row 3 is playing, so the caption has to go back to the old name along with the list.
  EXPECT_EQ(form.NowPlayingLabel->text(), "LEOF_SAAV");
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(h.audio.initialised);
}

// Waits, handling events, until the widget is hidden; false only if it never closes.
bool ClosedSoon(const QWidget& widget) {
  return QTest::qWaitFor([&] { return !widget.isVisible(); }, kPatienceMs);
}

TEST(CloseOnSignals, EachSignalClosesTheWindowAsItsCloseBoxDoes) {
  // Each signal gets a fresh harness and window, since closing shuts the audio down for good in
  // that round.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    TrackHarness h;
    TrackNames names{h.player};
    int saves = 0;
    TPlayerForm form{h.engine, h.player, names, TPlayerForm::Hooks{.closing = [&] {
                       ++saves;
                       EndSession(h.engine, names);
                     }}};
    form.FormCreate();
    form.show();
    // Must exist before the raise: by default each of these signals ends the process, and the test
    // run with it. Declared after the form, it is also gone before the form is destroyed.
    const CloseOnSignals closeOnSignals(&form);
    std::raise(signal);
    EXPECT_TRUE(ClosedSoon(form)) << signal;
    // Exactly one: a signal must not run the closing hook twice.
    EXPECT_EQ(saves, 1) << signal;
    EXPECT_FALSE(h.audio.initialised) << signal;
  }
}

TEST(CloseOnSignals, ADialogOverTheWindowIsCancelledFirst) {
  QWidget window;
  window.show();
  const CloseOnSignals closeOnSignals(&window);
  QDialog dialog(&window);
  // exec does not return until the dialog ends, so the signal is queued to be raised from within
  // the dialog's own event loop. Rejected shows that the dialog was cancelled, and the window
  // closes after it.
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  EXPECT_TRUE(ClosedSoon(window));
}

} // namespace
} // namespace orvalis::testing
