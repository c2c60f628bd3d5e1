// The yardstick of bench/window on Linux: a bare Qt window, asleep (no timer) or with the
// player's frame timer firing at 60 Hz into an empty handler, so that what Qt and the
// display cost can be told apart from what the player's own work costs.
//
//   orvalis-bare-window [--frames]

#include <QApplication>
#include <QWidget>

#include <string_view>

#include "ui/FrameTimer.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool frames = argc > 1 && std::string_view(argv[1]) == "--frames";
  QWidget window;
  window.setWindowTitle("Bare window");
  window.resize(217, 451);
  window.show();
  orvalis::FrameTimer timer([] {});
  timer.SetEnabled(frames);
  return QApplication::exec();
}
