#include "ui/uAbout.h"

#include <QDesktopServices>
#include <QFile>
#include <QScreen>
#include <QUrl>

#include <exception>

#include "imaging/uImageTypes.h"
#include "ui/ProgramLook.h"
#include "ui/uComponents.h"
#include "ui_uAbout.h"

// The About picture is compiled into this library; a static library must ask for it.
static void InitAboutResources() {
  Q_INIT_RESOURCE(about);
}

namespace orvalis {

TForm2::TForm2(QWidget* parent, std::function<void(const QString&)> openUrl)
    : QDialog(parent), ui_(std::make_unique<Ui::TForm2>()), openUrl_(std::move(openUrl)) {
  InitAboutResources();
  ui_->setupUi(this);
  setFont(ProgramFont());
  ui_->AboutText->setPlainText(ui_->AboutText->toPlainText().arg(ORVALIS_VERSION));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(543, 250);
  connect(ui_->OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui_->WebsiteButton, &QPushButton::clicked, this, &TForm2::WebsiteButtonClick);
  AboutFormCreate();
}

TForm2::~TForm2() = default;

TAlphaImage* TForm2::AboutPicture() const {
  return ui_->AboutPicture;
}

void TForm2::AboutFormCreate() {
  LoadResourcePicture(*ui_->AboutPicture, ":/about/about.png");
}

// Centred on the screen each time it is shown, with the text in the focus.
void TForm2::showEvent(QShowEvent* event) {
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  ui_->AboutText->setFocus();
  QDialog::showEvent(event);
}

void TForm2::WebsiteButtonClick() {
  if (openUrl_)
    openUrl_(kWebsite);
  else
    QDesktopServices::openUrl(QUrl(kWebsite));
}

void LoadResourcePicture(TAlphaImage& image, const QString& resource) {
  try {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
      return;
    const QByteArray bytes = file.readAll();
    image.ImageLoader().LoadFromBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                                static_cast<size_t>(bytes.size())),
                                      ikPng, plBGRA32);
    image.update();
  } catch (const std::exception&) {
    // A picture that cannot be shown leaves the area empty.
  }
}

} // namespace orvalis
