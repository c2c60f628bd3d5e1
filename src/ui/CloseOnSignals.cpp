#include "ui/CloseOnSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orvalis {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

int pipeEnds[2] = {-1, -1}; // read, write: the handler can reach nothing else

void Handle(int signal) {
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  (void)!write(pipeEnds[1], &byte, 1);
  for (int each : kSignals)
    std::signal(each, SIG_DFL);
  errno = saved;
}

} // namespace

CloseOnSignals::CloseOnSignals(QWidget* window) : window_(window) {
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignals::Received);
  struct sigaction action {};
  action.sa_handler = Handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &action, &previous_[i]);
}

CloseOnSignals::~CloseOnSignals() {
  if (!notifier_)
    return;
  for (size_t i = 0; i < std::size(kSignals); ++i)
    sigaction(kSignals[i], &previous_[i], nullptr);
  delete notifier_;
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
}

// Dialogs open over the window (About, Rename, a message) are closed first, as their
// Cancel would, so that the window's close is not held up by one.
void CloseOnSignals::Received() {
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  for (int i = 0; i < 8; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window_)
      break;
    modal->close();
  }
  window_->close();
}

} // namespace orvalis
