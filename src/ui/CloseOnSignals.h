#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;
class QWidget;

namespace orvalis {

// SIGTERM, SIGINT and SIGHUP close the window as its close box does, so that what the
// close and the program's end save is saved. A signal handler may do next to nothing, so
// it only writes to a pipe, whose other end the event loop watches. After the first of
// these signals they take their default action again: a second one ends a program whose
// window did not close. One at a time; the destructor puts the old handlers back.
class CloseOnSignals : public QObject {
public:
  explicit CloseOnSignals(QWidget* window);
  ~CloseOnSignals() override;
  CloseOnSignals(const CloseOnSignals&) = delete;
  CloseOnSignals& operator=(const CloseOnSignals&) = delete;

private:
  void Received();

  QWidget* window_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[3]{};
};

} // namespace orvalis
