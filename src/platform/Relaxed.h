#pragma once

#include <atomic>

namespace lexhound {

// A value that one thread at a time writes and other threads may read without a lock (counters a
// progress display reads while a second thread does the work). Loads and stores are relaxed atomics,
// plain moves on x86-64; the compound assignments load and store separately, with no locked
// instruction, so they are correct only while a single thread writes. Handing the writing over to
// another thread needs a synchronisation of its own (a lock or an acquire/release pair).
template <typename T>
class TRelaxed {
 public:
  constexpr TRelaxed(T value = T{}) noexcept : value_(value) {}
  TRelaxed(const TRelaxed&) = delete;
  TRelaxed& operator=(const TRelaxed&) = delete;

  T Load() const noexcept { return value_.load(std::memory_order_relaxed); }
  operator T() const noexcept { return Load(); }
  TRelaxed& operator=(T value) noexcept {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  TRelaxed& operator+=(T delta) noexcept { return *this = static_cast<T>(Load() + delta); }
  TRelaxed& operator-=(T delta) noexcept { return *this = static_cast<T>(Load() - delta); }
  TRelaxed& operator++() noexcept { return *this += T{1}; }
  TRelaxed& operator--() noexcept { return *this -= T{1}; }

 private:
  std::atomic<T> value_;
};

}  // namespace lexhound
