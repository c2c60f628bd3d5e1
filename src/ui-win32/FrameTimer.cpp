#include "ui-win32/FrameTimer.h"

#include <mmsystem.h>

#include <algorithm>
#include <stdexcept>

namespace orvalis {

namespace {

constexpr int64_t kFramesPerSecond = 60;

// The flag of CreateWaitableTimerExW for a high-resolution timer (Windows 10 1803 and
// later), which these compiler headers do not name yet.
#ifdef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD kHighResolutionTimer = CREATE_WAITABLE_TIMER_HIGH_RESOLUTION;
#else
constexpr DWORD kHighResolutionTimer = 0x00000002;
#endif

int64_t Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

int64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// Counter value of grid point k: exact integer arithmetic, so no fraction is lost.
int64_t GridPoint(int64_t origin, int64_t frequency, int64_t k) {
  return origin + (k / kFramesPerSecond) * frequency +
         (k % kFramesPerSecond) * frequency / kFramesPerSecond;
}

} // namespace

FrameTimer::FrameTimer(HWND window, UINT message) : window_(window), message_(message) {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  if (timer_ == nullptr) {
    // Before Windows 10 1803: a plain waitable timer, with the system timer at 1 ms while
    // the frames run.
    timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    lowResolution_ = true;
  }
  wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (timer_ == nullptr || wake_ == nullptr)
    throw std::runtime_error("The frame timer cannot be created.");
  thread_ = std::thread([this] { Run(); });
}

FrameTimer::~FrameTimer() {
  quit_ = true;
  SetEvent(wake_);
  thread_.join();
  CloseHandle(wake_);
  CloseHandle(timer_);
}

void FrameTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  SetEvent(wake_);
}

bool FrameTimer::TakeEvent() {
  queued_ = false;
  if (!enabled_)
    return false;
  ++events_;
  return true;
}

void FrameTimer::Run() {
  const int64_t frequency = CounterFrequency();
  const HANDLE handles[] = {wake_, timer_};
  while (!quit_) {
    if (!enabled_) {
      WaitForSingleObject(wake_, INFINITE);
      continue;
    }
    // A new grid starts with every enabling: the first event comes one frame later. The
    // system timer is raised only for as long as the frames run, never while asleep.
    const bool raised = lowResolution_ && timeBeginPeriod(1) == TIMERR_NOERROR;
    const int64_t origin = Counter();
    int64_t k = 1;
    int64_t postedAt = origin;
    while (enabled_ && !quit_) {
      const int64_t due = GridPoint(origin, frequency, k);
      LARGE_INTEGER wait;
      // Relative, in units of 100 ns, negative.
      wait.QuadPart = -std::max<int64_t>(0, (due - Counter()) * 10'000'000 / frequency);
      SetWaitableTimer(timer_, &wait, 0, nullptr, nullptr, FALSE);
      if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0)
        break; // enabled or quit changed: look again
      const int64_t now = Counter();
      while (GridPoint(origin, frequency, k) <= now)
        ++k;
      if (!enabled_)
        continue;
      // A modal loop that ends on a sent message (EndDialog from another thread) drops the
      // message it had just fetched; an event that stays queued for a quarter of a second
      // is taken as lost and posted again.
      if (!queued_.exchange(true) || now - postedAt > frequency / 4) {
        PostMessageW(window_, message_, 0, 0);
        postedAt = now;
      }
    }
    CancelWaitableTimer(timer_);
    if (raised)
      timeEndPeriod(1);
  }
}

} // namespace orvalis
