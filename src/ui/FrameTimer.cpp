/*
 * Calls onFrame_ from a single-shot timer, which Fire arms again after each call unless the
 * callback has disabled it. Each enabling starts a new grid.
 */
#include "ui/FrameTimer.h"

namespace orvalis {

namespace {

constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);

} // namespace

FrameTimer::FrameTimer(std::function<void()> onFrame, QObject* parent)
    : QObject(parent), onFrame_(std::move(onFrame)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &FrameTimer::Fire);
}

void FrameTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  if (!enabled) {
    timer_.stop();
    return;
  }
  next_ = std::chrono::steady_clock::now() + kFrame;
  ScheduleNext();
}

void FrameTimer::ScheduleNext() {
  const auto now = std::chrono::steady_clock::now();
  while (next_ <= now)
    next_ += kFrame;
  // Rounded up, as rounding down would wake before the grid point: a wait of 16.2 ms becomes 17
  // ms.
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_ - now);
  timer_.start(static_cast<int>(wait.count()));
}

void FrameTimer::Fire() {
  if (!enabled_)
    return;
  next_ += kFrame;
  onFrame_(); // may disable the timer (a pause)
  if (enabled_)
    ScheduleNext();
}

} // namespace orvalis
