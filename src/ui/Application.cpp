#include "ui/Application.h"

#include <QMessageBox>

#include <exception>

#include "ui/ProgramLook.h"

namespace orvalis {

// The display name is left unset: set, Qt appends it to every window title on X11
// ("Orvalis (no sound device) — Orvalis"); unset, it is the application name anyway.
Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Orvalis");
  // Wayland shows the icon of the desktop entry the windows name, not a window's own.
  setDesktopFileName("org.thandry.Orvalis");
  setWindowIcon(ProgramIcon());
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, "Orvalis", QString::fromUtf8(e.what()));
  } catch (...) {
    QMessageBox::critical(nullptr, "Orvalis", "An unexpected error occurred.");
  }
  return false;
}

} // namespace orvalis
