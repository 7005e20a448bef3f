#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/Exception.h"

namespace lexhound {

// Errors of the data layer. For what the layer detects itself (a closed dataset, an unknown field,
// a post without edit or insert) NativeError is 0 and SQLState empty; for a failure reported by a
// database engine the message is the engine's own, NativeError its result code (SQLite extended
// result codes) and SQLState the server's five-character state (PostgreSQL).
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(std::string message, int native_error = 0, std::string sql_state = {})
      : Exception(std::move(message)), native_error_(native_error), sql_state_(std::move(sql_state)) {}

  int NativeError() const { return native_error_; }
  const std::string& SQLState() const { return sql_state_; }
  // Whether the failure only says that another connection or program holds what was asked for
  // (SQLite's busy and locked results, PostgreSQL's lock and serialization conflicts): the same
  // request may succeed when tried again.
  bool Busy() const {
    if (!sql_state_.empty()) return sql_state_ == "40001" || sql_state_ == "40P01" || sql_state_ == "55P03";
    const int primary = native_error_ & 0xFF;
    return primary == kSQLiteBusy || primary == kSQLiteLocked;
  }

  static constexpr int kSQLiteBusy = 5;
  static constexpr int kSQLiteLocked = 6;

 private:
  int native_error_;
  std::string sql_state_;
};

// Runs `work` again while it fails with an error that only says another connection or program
// holds what it asked for (EDatabaseError::Busy), for up to `patience`, pausing between tries; `undo`
// runs after each failed try, to take back what it left half done. Other errors, and a conflict that
// outlasts `patience`, reach the caller.
template <class Work, class Undo>
void RetryWhileBusy(std::chrono::milliseconds patience, Work&& work, Undo&& undo) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    try {
      work();
      return;
    } catch (const EDatabaseError& e) {
      if (!e.Busy() || std::chrono::steady_clock::now() >= give_up) throw;
      undo();
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

// Raises EDatabaseError with `message`; a shorthand for the data layer's own checks.
[[noreturn]] void DatabaseError(const std::string& message);

}  // namespace lexhound
