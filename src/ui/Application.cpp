#include "ui/Application.h"

#include <QMessageBox>

#include <exception>

namespace orvalis {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Orvalis");
  setApplicationDisplayName("Orvalis");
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
