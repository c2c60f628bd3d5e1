/*
 * Builds the About dialog in memory and reads back its size, text, fonts and picture, showing it
 * only where layout or closing matters. The child widgets are looked up by object name, so a
 * renamed child breaks these tests. The picture is judged by comparing single pixels of a rendered
 * image with the background colour. The closing test goes through ShowAndClose, which queues the
 * closing action before it enters the dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include "ui/ProgramLook.h"
#include "ui/uAbout.h"
#include "ui/uComponents.h"

namespace orvalis::testing {
namespace {

TEST(About, IsAFixedBoxWithThePictureLoadedAtCreation) {
  QWidget owner;
  TForm2 about(&owner);
  EXPECT_EQ(about.windowTitle(), "About Orvalis");
  EXPECT_EQ(about.size(), QSize(543, 250));
  // Equal minimum and maximum sizes are what keep the user from resizing the box.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_FALSE(about.isVisible());
  const TAlphaImage* picture = about.AboutPicture();
  EXPECT_EQ(picture->geometry(), QRect(8, 40, 148, 148));
  EXPECT_EQ(picture->ImageLoader().Info.Width, 150);
  EXPECT_EQ(picture->ImageLoader().Info.Height, 150);
  const auto* text = about.findChild<QPlainTextEdit*>("AboutText");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->isReadOnly());
  // A plain text document has one block per line, so adding or dropping a line of the text means
  // changing this number.
  EXPECT_EQ(text->document()->blockCount(), 60);
  EXPECT_TRUE(about.findChild<QPushButton*>("OkButton")->isDefault());
}

TEST(About, TheTextNamesTheVersion) {
  QWidget owner;
  TForm2 about(&owner);
  const QString text = about.findChild<QPlainTextEdit*>("AboutText")->toPlainText();
  EXPECT_TRUE(text.startsWith("Orvalis " ORVALIS_VERSION "\n")) << text.toStdString();
  // A QString place marker left unfilled, such as %1, would show up here; the price is that the
  // text can't hold a literal percent sign either.
  EXPECT_FALSE(text.contains('%')) << text.toStdString();
}

// Every library the program links, directly or through libsndfile, is credited with its
// licence: a line of its own that starts with its name and says the licence in brackets.
TEST(About, CreditsEveryLinkedLibraryWithItsLicence) {
  QWidget owner;
  TForm2 about(&owner);
  const QStringList lines =
      about.findChild<QPlainTextEdit*>("AboutText")->toPlainText().split('\n');
  for (const char* library :
       {"Qt 6", "libsndfile", "FLAC", "libogg and libvorbis", "Opus", "mpg123", "LAME", "libsoxr",
        "SDL 2", "libpng", "libjpeg-turbo", "zlib", "Tahoma for Wine"}) {
    // The space and bracket after the name keep a longer name from passing for a shorter one: a
    // line starting "libpng-extra (" would not credit libpng.
    const auto credit = std::find_if(lines.begin(), lines.end(), [&](const QString& line) {
      return line.startsWith(QString(library) + " (") && line.endsWith(')');
    });
    EXPECT_NE(credit, lines.end()) << library;
  }
}

TEST(About, IsInTahomaWhenWineGivesIt) {
  if (!QFile::exists(kTahomaFile))
    GTEST_SKIP() << kTahomaFile << " is not installed";
  QWidget owner;
  TForm2 about(&owner);
  // QFontInfo tells which font is really used after matching, while about.font() would only repeat
  // the family that was asked for.
  EXPECT_EQ(QFontInfo(about.font()).family(), "Tahoma");
  EXPECT_EQ(about.font().pointSize(), 8);
}

// No line is cut off and no horizontal scroll bar shows, in Tahoma and in the system's own
// sans font alike.
TEST(About, EveryLineFitsTheBox) {
  QWidget owner;
  TForm2 about(&owner);
  auto* text = about.findChild<QPlainTextEdit*>("AboutText");
  std::vector<QFont> fonts = {SystemSansFont()};
  if (QFile::exists(kTahomaFile))
    fonts.push_back(ProgramFont());
  for (const QFont& font : fonts) {
    const std::string family = QFontInfo(font).family().toStdString();
    about.setFont(font);
    // The viewport has its real width only once the dialog is laid out, so it is shown and its
    // events are served before anything is measured.
    about.show();
    QApplication::processEvents();
    const QFontMetrics metrics(text->font());
    // The room is the viewport less the document margin on both sides and one space as slack: a
    // viewport of 300 with margins of 4 and a space of 3 leaves 289.
    const int room = text->viewport()->width() -
                     2 * static_cast<int>(text->document()->documentMargin()) -
                     metrics.horizontalAdvance(' ');
    for (QTextBlock line = text->document()->begin(); line.isValid(); line = line.next())
      EXPECT_LE(metrics.horizontalAdvance(line.text()), room)
          << family << ": " << line.text().toStdString();
    EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0) << family;
    EXPECT_FALSE(text->horizontalScrollBar()->isVisible()) << family;
    // Hidden again so that the next font goes through a fresh show and layout.
    about.hide();
  }
}

// The picture is 150 x 150 in a 148 x 148 control: drawn at (-1, -1), its transparent
// corners show the dialog's own colour and its middle is the picture.
TEST(About, ThePictureIsCentredAndBlendedOverTheDialog) {
  QWidget owner;
  TForm2 about(&owner);
  const QImage shown = about.AboutPicture()->Render();
  const QRgb face = about.palette().color(about.backgroundRole()).rgb();
  EXPECT_EQ(shown.size(), QSize(148, 148));
  // rgb() gives a fully opaque colour and pixel() includes alpha, so this also fails if the corner
  // is left transparent instead of blended.
  EXPECT_EQ(shown.pixel(0, 0), face);
  EXPECT_EQ(shown.pixel(147, 147), face);
  EXPECT_NE(shown.pixel(74, 74), face);
}

TEST(About, APictureThatCannotLoadLeavesTheAreaEmpty) {
  TAlphaImage image;
  EXPECT_EQ(image.size(), QSize(23, 23));
  LoadResourcePicture(image, ":/about/missing.png");
  EXPECT_EQ(image.ImageLoader().Info.Width, 0);
  const QImage shown = image.Render();
  // Pixel (11, 11) is the middle of the 23 x 23 control, where a loaded picture would be drawn.
  EXPECT_EQ(shown.pixel(11, 11), image.palette().color(image.backgroundRole()).rgb());
}

// Runs the dialog modally and returns its result. exec() blocks until the dialog closes, so the
// closing action is put on a zero timer first and fires from inside exec()'s event loop. An action
// that fails to close the dialog leaves the test hanging here.
int ShowAndClose(TForm2& about, const std::function<void()>& close) {
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &about, close);
  timer.start(0);
  return about.exec();
}

TEST(About, ClosesByOkByEscapeAndByItsCloseButton) {
  QWidget owner;
  QString opened;
  // The second argument receives the address that the website button opens, so the test records it
  // and no browser starts.
  TForm2 about(&owner, [&](const QString& url) { opened = url; });
  EXPECT_EQ(ShowAndClose(about, [&] { about.findChild<QPushButton*>("OkButton")->click(); }),
            QDialog::Accepted);
  EXPECT_EQ(ShowAndClose(about,
                         [&] {
                           QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                           QApplication::sendEvent(&about, &escape);
                         }),
            QDialog::Rejected);
  // The one dialog is run for the third time here, so each way of closing must also leave it fit
  // to be shown again.
  EXPECT_EQ(ShowAndClose(about, [&] { about.close(); }), QDialog::Rejected);
  EXPECT_FALSE(about.isVisible());
  about.findChild<QPushButton*>("WebsiteButton")->click();
  EXPECT_EQ(opened, kWebsite);
}

} // namespace
} // namespace orvalis::testing
