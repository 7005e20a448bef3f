/*
 * Keeps a single process-wide fault plan that only one TFaultInjection at a time can arm. The
 * constructor resets the per-point counters and stores the target point, `n` and kind.
 * `CountFaultPoint` counts every operation and returns the kind when the count at the target point
 * reaches `n`. With fpStep and `n` = 3, for example, the third step fails.
 */
#include "data/Faults.h"

#include <array>
#include <stdexcept>

namespace lexhound {

namespace detail {

std::atomic<bool> faults_armed{false};

namespace {

struct TFaultPlan {
  std::array<std::atomic<std::int64_t>, kFaultPointCount> counts{};
  TFaultPoint point = TFaultPoint::fpStep;
  std::int64_t n = 0;  // 0: count only
  TFaultKind kind = TFaultKind::fkIOError;
  std::atomic<bool> fired{false};
};

TFaultPlan plan;

}  // namespace

std::optional<TFaultKind> CountFaultPoint(TFaultPoint point) {
  // The pre-increment makes the first operation count 1, so `n` is 1-based. An `n` of 0 never
  // matches. Later counts pass `n`, so the fault fires only once.
  const std::int64_t seen = ++plan.counts[static_cast<int>(point)];
  if (point != plan.point || seen != plan.n) return std::nullopt;
  plan.fired = true;
  return plan.kind;
}

}  // namespace detail

TFaultInjection::TFaultInjection() : TFaultInjection(TFaultPoint::fpStep, 0, TFaultKind::fkIOError) {}

TFaultInjection::TFaultInjection(TFaultPoint point, std::int64_t n, TFaultKind kind) {
  // `exchange` returns the previous flag. A second injection throws and leaves the plan of the
  // armed one untouched.
  if (detail::faults_armed.exchange(true)) throw std::logic_error("A fault injection is already active");
  for (auto& count : detail::plan.counts) count = 0;
  detail::plan.point = point;
  detail::plan.n = n;
  detail::plan.kind = kind;
  detail::plan.fired = false;
}

TFaultInjection::~TFaultInjection() { detail::faults_armed = false; }

std::int64_t TFaultInjection::Count(TFaultPoint point) const { return detail::plan.counts[static_cast<int>(point)]; }

bool TFaultInjection::Fired() const { return detail::plan.fired; }

}  // namespace lexhound
