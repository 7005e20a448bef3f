#pragma once

#include <exception>
#include <string>

namespace lexhound {

// Base of every error the system raises: a message and an optional help context.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message, int help_context = 0)
      : message_(std::move(message)), help_context_(help_context) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const { return message_; }
  void SetMessage(std::string message) { message_ = std::move(message); }
  int HelpContext() const { return help_context_; }

 private:
  std::string message_;
  int help_context_;
};

// A stream or tagged record that cannot be read: a wrong value tag or data that ends too soon.
class EReadError : public Exception {
  using Exception::Exception;
};

// A text that does not convert to the requested type, for example a malformed integer.
class EConvertError : public Exception {
  using Exception::Exception;
};

// A string list index out of range, or a duplicate rejected by a list that does not accept them.
class EListError : public Exception {
  using Exception::Exception;
};

// Errors of the bit set and the hash dictionary containers; Code() is the container's error number.
class EStContainerError : public Exception {
 public:
  EStContainerError(std::string message, int code) : Exception(std::move(message)), code_(code) {}
  int Code() const { return code_; }

  // Adding a key that the dictionary already holds.
  static constexpr int kDuplicateKey = 54;

 private:
  int code_;
};

}  // namespace lexhound
