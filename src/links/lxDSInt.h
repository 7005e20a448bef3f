#pragma once

// Helpers shared by the lxDS*.cpp files; not part of the unit's interface.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace lexhound::detail {

// ASCII case-insensitive equality, the way field and index names compare.
bool SameText(std::string_view a, std::string_view b);

// Runs a clean-up step when the scope ends, also when it is left by an exception. A clean-up step
// that raises while another exception is on its way is swallowed, so the first error reaches the
// caller; otherwise its error propagates.
template <typename F>
class TFinally {
 public:
  explicit TFinally(F f) : f_(std::move(f)), exceptions_(std::uncaught_exceptions()) {}
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;
  ~TFinally() noexcept(false) {
    if (std::uncaught_exceptions() > exceptions_) {
      try {
        f_();
      } catch (...) {
      }
    } else {
      f_();
    }
  }

 private:
  F f_;
  int exceptions_;
};

}  // namespace lexhound::detail
