#pragma once

// uComponents: TAlphaImage, the About box's picture control, on Qt.

#include <QWidget>

#include "imaging/uImageLoader.h"

namespace orvalis {

// A picture with an alpha channel on a form: paints its loader's picture centred in its
// bounds, blended over the background of the widget beneath it, so transparent parts show
// the dialog. It notices no load by itself: callers load, then ask for a repaint.
class TAlphaImage : public QWidget {
  Q_OBJECT
public:
  explicit TAlphaImage(QWidget* parent = nullptr);

  TRImageLoader& ImageLoader() { return loader_; }
  const TRImageLoader& ImageLoader() const { return loader_; }

  // What the control shows: the parent's background with the picture blended over it.
  QImage Render() const;

signals:
  void clicked();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  TRImageLoader loader_;
};

} // namespace orvalis
