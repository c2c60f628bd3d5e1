#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace orvalis::audio {

// A bounded queue between exactly one producer thread and one consumer thread. Neither side
// ever waits or allocates: Push fails when the queue is full, Pop when it is empty.
template <typename T, size_t Capacity> class SpscQueue {
  static_assert((Capacity & (Capacity - 1)) == 0, "the capacity must be a power of two");

public:
  bool Push(const T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == Capacity)
      return false;
    items_[tail & (Capacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  bool Full() const {
    return tail_.load(std::memory_order_relaxed) - head_.load(std::memory_order_acquire) ==
           Capacity;
  }

  // The oldest item, or nullptr; consumer side only.
  const T* Front() const {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire))
      return nullptr;
    return &items_[head & (Capacity - 1)];
  }

  bool Pop(T& out) {
    const T* front = Front();
    if (!front)
      return false;
    out = *front;
    head_.store(head_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return true;
  }

private:
  std::array<T, Capacity> items_{};
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

} // namespace orvalis::audio
