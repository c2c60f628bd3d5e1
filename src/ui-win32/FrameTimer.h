#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

namespace orvalis {

// The frame timer: 60 events a second on the points of a fixed 1/60 s grid of the
// performance counter, a late event skipping the points it missed. A waitable timer of high
// resolution wakes a small thread of its own at each point, which only posts `message` to
// the window; the event itself then runs on the UI thread when that message is dispatched,
// so it runs between messages, in the window's own loop as in every modal loop (dialog
// boxes, message boxes, menus, moving the window). One event is queued at a time. Disabled,
// the thread sleeps on an event with no timer set, until SetEnabled wakes it.
class FrameTimer {
public:
  FrameTimer(HWND window, UINT message);
  ~FrameTimer();
  FrameTimer(const FrameTimer&) = delete;
  FrameTimer& operator=(const FrameTimer&) = delete;

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }

  // Called by the window on `message`: whether the event is to run now.
  [[nodiscard]] bool TakeEvent();
  // Events run since the start, for measuring the rate.
  uint32_t Events() const { return events_; }

private:
  void Run();

  HWND window_;
  UINT message_;
  HANDLE timer_ = nullptr;
  HANDLE wake_ = nullptr;
  bool lowResolution_ = false; // a plain timer: the system timer is raised to 1 ms instead
  std::atomic<bool> enabled_{false};
  std::atomic<bool> queued_{false};
  std::atomic<bool> quit_{false};
  uint32_t events_ = 0;
  std::thread thread_;
};

} // namespace orvalis
