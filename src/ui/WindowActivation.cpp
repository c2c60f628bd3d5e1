/*
 * Brings a window forward, clearing only its minimised flag so a maximised one stays maximised.
 */
#include "ui/WindowActivation.h"

#include <QWidget>

namespace orvalis {

void ShowAndActivate(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

} // namespace orvalis
