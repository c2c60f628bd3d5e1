#include "ui/uComponents.h"

#include <QMouseEvent>
#include <QPainter>

namespace orvalis {

TAlphaImage::TAlphaImage(QWidget* parent) : QWidget(parent) {
  // The size of a newly placed control before a form gives it its own.
  resize(23, 23);
}

QImage TAlphaImage::Render() const {
  QImage image(size(), QImage::Format_RGB32); // B, G, R, 0xFF in memory
  const QWidget* under = parentWidget() ? parentWidget() : this;
  image.fill(under->palette().color(under->backgroundRole()));
  const TImageInfo& info = loader_.Info;
  // Centred; a picture larger than the control gets a negative offset and is cut evenly.
  const int32_t x = (width() - info.Width) / 2;
  const int32_t y = (height() - info.Height) / 2;
  const TSurface surface{image.bits(), image.width(), image.height(),
                         static_cast<int32_t>(image.bytesPerLine())};
  loader_.Draw(surface, TRect{x, y, x + info.Width, y + info.Height});
  return image;
}

void TAlphaImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

void TAlphaImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
  QWidget::mouseReleaseEvent(event);
}

} // namespace orvalis
