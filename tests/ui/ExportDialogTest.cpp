// File > Export... in the Qt window: the dialog's fields, an export run beside the music
// to its message, and a cancel that leaves no file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <filesystem>

#include "Patience.h"
#include "TempFolder.h"
#include "TrackHarness.h"
#include "player/TrackNames.h"
#include "ui/ExportDialog.h"
#include "ui/FrameTimer.h"
#include "ui/uPlayer.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

// Holds a shown player window with its export hooks recorded, so that each test reads messages
// from errors and exported instead of meeting message boxes. The form comes last because it refers
// to the members above it and its hooks write to the two lists: members are destroyed in reverse
// order, so the form goes first.
struct ExportDialogTest : ::testing::Test {
  ExportDialogTest() {
    form.FormCreate();
    form.show();
  }
  // Opens File > Export... with row selected.
  ExportDialog& Open(int row) {
    // The row is selected before the menu item is triggered, because the dialog starts with the
    // selected track.
    h.player.SelectRow(row);
    form.ExportItem->trigger();
    EXPECT_NE(form.ExportBox, nullptr);
    return *form.ExportBox;
  }
  void Export(ExportDialog& box, const std::string& file, int minutes) {
    // The length is in minutes, and the spin box would clamp a value outside 1 to 1440.
    box.LengthBox->setValue(minutes);
    box.FileEdit->setText(QString::fromStdString(file));
    box.Buttons->findChild<QPushButton*>("ExportButton")->click();
  }

  TrackHarness h;
  TrackNames names{h.player};
  TempFolder folder;
  std::vector<std::string> errors;
  std::vector<std::string> exported;
  TPlayerForm form{
      h.engine, h.player, names,
      TPlayerForm::Hooks{.showError = [this](const std::string& m) { errors.push_back(m); },
                         .showExported = [this](const std::string& m) { exported.push_back(m); }}};
};

TEST_F(ExportDialogTest, OffersTheSelectedTrackForAnHourWithAFadeAndANewPerformance) {
  h.player.SetAutoAdvanceChecked(true);
  // Rename takes no row of its own; the MouseDown before it settles that row 10 gets the name.
  names.MouseDown(10);
  names.Rename("Amateria / the balance");
  form.Refresh();
  ExportDialog& box = Open(10);
  EXPECT_EQ(box.TrackBox->count(), 27);
  EXPECT_EQ(box.TrackBox->currentText(), "Amateria / the balance");
  EXPECT_EQ(box.LengthBox->value(), 60);
  EXPECT_EQ(box.LengthBox->minimum(), 1);
  EXPECT_EQ(box.LengthBox->maximum(), 24 * 60);
  EXPECT_TRUE(box.AutoAdvanceBox->isChecked());
  EXPECT_EQ(box.FadeBox->value(), 10);
  EXPECT_FALSE(box.PerformanceEdit->text().isEmpty());
  // The slash in the track's name becomes a dash, since in a file name it would start a folder.
  EXPECT_TRUE(box.FileEdit->text().endsWith("/Amateria - the balance.flac"))
      << box.FileEdit->text().toStdString();
  // Choosing another track renames the proposed file with it.
  box.TrackBox->setCurrentIndex(0);
  EXPECT_TRUE(box.FileEdit->text().endsWith("/MENU.flac"));
  // Stands in for the file chooser, so that Browse gets its answer without a second dialog
  // opening.
  box.chooseFile = [](QWidget*, const QString&) { return QString("/music/menu.opus"); };
  box.BrowseButton->click();
  const render::ExportRequest request = box.Request("/data/");
  EXPECT_EQ(request.row, 0);
  EXPECT_EQ(request.trackName, "MENU");
  // The dialog counts the length in minutes and the request in seconds: 60 x 60 = 3600. The fade
  // is in seconds in both.
  EXPECT_EQ(request.seconds, 3600);
  EXPECT_EQ(request.fadeSeconds, 10);
  EXPECT_EQ(request.file, "/music/menu.opus");
  EXPECT_EQ(std::to_string(request.seed), box.PerformanceEdit->text().toStdString());
  box.reject();
}

TEST_F(ExportDialogTest, AFileOfNoKnownFormatIsRefusedInTheDialog) {
  ExportDialog& box = Open(0);
  Export(box, folder.Utf8() + "/menu.aiff", 1);
  EXPECT_EQ(form.ExportBox, &box) << "the dialog stays open";
  EXPECT_TRUE(box.findChild<QLabel*>("ProblemLabel")->isVisible());
  // The format is checked before a run is made, so a refused name never starts one.
  EXPECT_EQ(form.ExportRun, nullptr);
  box.reject();
}

TEST_F(ExportDialogTest, AnExportRunsBesideTheMusicAndSaysWhereTheFileIs) {
  form.TrackList->setCurrentRow(10);
  form.PlayButton->click();
  ExportDialog& box = Open(10);
  const std::string file = folder.Utf8() + "/ma_m2.wav";
  Export(box, file, 1);
  ASSERT_NE(form.ExportRun, nullptr);
  EXPECT_FALSE(form.ExportItem->isEnabled());
  // Waits for either message, so that a failed export ends the wait at once and the next check
  // prints its error.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !exported.empty() || !errors.empty(); }, kPatienceMs));
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(exported, std::vector<std::string>{"Exported to " + file});
  // A minute of WAV, and its tags.
  EXPECT_GT(fs::file_size(folder.Path() / "ma_m2.wav"), 44 + 60 * 44100 * 4u);
  EXPECT_TRUE(form.ExportItem->isEnabled());
  EXPECT_TRUE(form.Timer->Enabled()) << "the music plays on";
  EXPECT_EQ(h.player.CurrentTrack(), 10);
}

TEST_F(ExportDialogTest, CancelStopsTheExportAndLeavesNoFile) {
  ExportDialog& box = Open(3);
  // A full day, 1440 minutes, is the most the length box takes.
  Export(box, folder.Utf8() + "/day.flac", 24 * 60);
  // The wait below reads the run's progress through this pointer, so the test must stop here if it
  // is null.
  ASSERT_NE(form.ExportRun, nullptr);
  // A day of music takes minutes: the progress shows long before its end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.ExportRun->value() > 0; }, kPatienceMs));
  form.ExportRun->findChild<QPushButton*>()->click();
  // No events are served between the click and these checks, so the cancel must have dropped the
  // run and removed its file by the time click() returns.
  EXPECT_EQ(form.ExportRun, nullptr);
  EXPECT_TRUE(fs::is_empty(folder.Path()));
  // A cancel is neither a success nor an error, so neither hook may have been called.
  EXPECT_EQ(exported, std::vector<std::string>{});
  EXPECT_EQ(errors, std::vector<std::string>{});
}

} // namespace
} // namespace orvalis::testing
