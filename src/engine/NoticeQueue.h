#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orvalis {

using StreamHandle = uint32_t;

// What the audio library tells the engine about a stream.
enum class NoticeKind : uint8_t {
  StreamEnd, // a stream played once reached its last sample
  LoopPass,  // a looped stream passed the end of its file and went on from its start
};

struct Notice {
  StreamHandle stream = 0;
  NoticeKind kind = NoticeKind::StreamEnd;
};

// Bounded lock-free queue (after Dmitry Vyukov's bounded MPMC queue) that carries notices
// from the mixing threads to the UI thread. Neither side ever waits: a producer finding the
// queue full drops the notice, which at 60 drains a second and a few dozen streams cannot
// happen with this capacity.
class NoticeQueue {
public:
  NoticeQueue() {
    for (size_t i = 0; i < kCapacity; ++i)
      cells_[i].sequence.store(i, std::memory_order_relaxed);
  }
  NoticeQueue(const NoticeQueue&) = delete;
  NoticeQueue& operator=(const NoticeQueue&) = delete;

  bool Push(const Notice& notice) {
    size_t pos = tail_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = cells_[pos & (kCapacity - 1)];
      const size_t seq = cell.sequence.load(std::memory_order_acquire);
      const auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos);
      if (diff == 0) {
        if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          cell.notice = notice;
          cell.sequence.store(pos + 1, std::memory_order_release);
          return true;
        }
      } else if (diff < 0) {
        return false;
      } else {
        pos = tail_.load(std::memory_order_relaxed);
      }
    }
  }

  [[nodiscard]] bool Pop(Notice& out) {
    size_t pos = head_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& cell = cells_[pos & (kCapacity - 1)];
      const size_t seq = cell.sequence.load(std::memory_order_acquire);
      const auto diff = static_cast<std::ptrdiff_t>(seq) - static_cast<std::ptrdiff_t>(pos + 1);
      if (diff == 0) {
        if (head_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
          out = cell.notice;
          cell.sequence.store(pos + kCapacity, std::memory_order_release);
          return true;
        }
      } else if (diff < 0) {
        return false;
      } else {
        pos = head_.load(std::memory_order_relaxed);
      }
    }
  }

private:
  static constexpr size_t kCapacity = 4096; // a power of two
  struct Cell {
    std::atomic<size_t> sequence{0};
    Notice notice;
  };
  std::array<Cell, kCapacity> cells_;
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

} // namespace orvalis
