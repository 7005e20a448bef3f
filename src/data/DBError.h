#pragma once

#include <string>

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

 private:
  int native_error_;
  std::string sql_state_;
};

// Raises EDatabaseError with `message`; a shorthand for the data layer's own checks.
[[noreturn]] void DatabaseError(const std::string& message);

}  // namespace lexhound
