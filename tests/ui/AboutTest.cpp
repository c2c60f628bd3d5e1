#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "ui/uAbout.h"
#include "ui/uComponents.h"

namespace orvalis::testing {
namespace {

TEST(About, IsAFixedBoxWithThePictureLoadedAtCreation) {
  QWidget owner;
  TForm2 about(&owner);
  EXPECT_EQ(about.windowTitle(), "About Orvalis");
  EXPECT_EQ(about.size(), QSize(543, 250));
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  EXPECT_FALSE(about.isVisible());
  const TAlphaImage* picture = about.AboutPicture();
  EXPECT_EQ(picture->geometry(), QRect(8, 40, 148, 148));
  EXPECT_EQ(picture->ImageLoader().Info.Width, 150);
  EXPECT_EQ(picture->ImageLoader().Info.Height, 150);
  const auto* text = about.findChild<QPlainTextEdit*>("AboutText");
  ASSERT_TRUE(text);
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_EQ(text->document()->blockCount(), 39);
  EXPECT_TRUE(about.findChild<QPushButton*>("OkButton")->isDefault());
}

// The picture is 150 x 150 in a 148 x 148 control: drawn at (-1, -1), its transparent
// corners show the dialog's own colour and its middle is the picture.
TEST(About, ThePictureIsCentredAndBlendedOverTheDialog) {
  QWidget owner;
  TForm2 about(&owner);
  const QImage shown = about.AboutPicture()->Render();
  const QRgb face = about.palette().color(about.backgroundRole()).rgb();
  EXPECT_EQ(shown.size(), QSize(148, 148));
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
  EXPECT_EQ(shown.pixel(11, 11), image.palette().color(image.backgroundRole()).rgb());
}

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
  TForm2 about(&owner, [&](const QString& url) { opened = url; });
  EXPECT_EQ(ShowAndClose(about, [&] { about.findChild<QPushButton*>("OkButton")->click(); }),
            QDialog::Accepted);
  EXPECT_EQ(ShowAndClose(about,
                         [&] {
                           QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                           QApplication::sendEvent(&about, &escape);
                         }),
            QDialog::Rejected);
  EXPECT_EQ(ShowAndClose(about, [&] { about.close(); }), QDialog::Rejected);
  EXPECT_FALSE(about.isVisible());
  about.findChild<QPushButton*>("WebsiteButton")->click();
  EXPECT_EQ(opened, kWebsite);
}

} // namespace
} // namespace orvalis::testing
