#pragma once

#include <QApplication>

namespace orvalis {

// The application object. An exception that no handler caught, from a control, the frame
// timer, the engine or a script, is shown in a message box titled "Orvalis", and the
// program goes on.
class Application : public QApplication {
public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace orvalis
