#pragma once

// Fault injection for tests: fails the N-th statement prepare, statement step or commit of the data
// layer with the engine's own error, so that a test can walk every point at which storage can fail
// during an operation. There is no setting or environment variable that switches it on: only a
// program that creates a TFaultInjection (a test) gets faults. Off, it costs one relaxed load and a
// branch per operation.

#include <atomic>
#include <cstdint>
#include <optional>

namespace lexhound {

// Where a fault can strike. A step is one run of a prepared statement to its next row, or one
// statement executed directly (DDL, BEGIN); a commit is the end of a transaction. Rollbacks never
// fail: they are how the failure of the others is undone.
enum class TFaultPoint : std::uint8_t { fpPrepare = 0, fpStep = 1, fpCommit = 2 };
inline constexpr int kFaultPointCount = 3;

// A failed commit leaves the transaction as the engine would: SQLite keeps it open for a rollback,
// PostgreSQL ends it.
//
// The error raised, in each backend's own terms (SQLite: SQLITE_FULL, SQLITE_BUSY, SQLITE_IOERR_WRITE;
// PostgreSQL: SQLSTATE 53100, 55P03, 58030).
enum class TFaultKind : std::uint8_t { fkDiskFull = 0, fkBusy = 1, fkIOError = 2 };

// While it lives, counts the data layer's operations at each point in this process, and fails the
// `n`-th operation at `point` (1-based) once, with `kind`. One at a time per process; not for use
// while other threads reach the data layer unless they should see the fault too.
class TFaultInjection {
 public:
  // Counts only: how many operations of each point an operation goes through.
  TFaultInjection();
  TFaultInjection(TFaultPoint point, std::int64_t n, TFaultKind kind);
  ~TFaultInjection();
  TFaultInjection(const TFaultInjection&) = delete;
  TFaultInjection& operator=(const TFaultInjection&) = delete;

  std::int64_t Count(TFaultPoint point) const;
  // Whether the fault was raised.
  bool Fired() const;
};

namespace detail {

extern std::atomic<bool> faults_armed;
std::optional<TFaultKind> CountFaultPoint(TFaultPoint point);

// The fault to raise at this operation of `point`, if one is due.
inline std::optional<TFaultKind> FaultDue(TFaultPoint point) {
  if (!faults_armed.load(std::memory_order_relaxed)) [[likely]]
    return std::nullopt;
  return CountFaultPoint(point);
}

}  // namespace detail
}  // namespace lexhound
