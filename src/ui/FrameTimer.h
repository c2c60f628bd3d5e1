#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace orvalis {

// Fires on the UI thread at most 60 times a second, on the points of a fixed 1/60 s grid
// of the monotonic clock; a late event skips the points it missed, so time drifts
// neither way.
class FrameTimer : public QObject {
  Q_OBJECT
public:
  explicit FrameTimer(std::function<void()> onFrame, QObject* parent = nullptr);

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

private:
  void Fire();
  void ScheduleNext();

  std::function<void()> onFrame_;
  QTimer timer_;
  bool enabled_ = false;
  std::chrono::steady_clock::time_point next_;
};

} // namespace orvalis
