#pragma once

#include <exception>
#include <utility>

namespace lexhound {

// Runs a clean-up step when the scope ends, also when it ends by an exception. While an exception is
// already on its way, an error of the clean-up itself is dropped so that the first error is the one
// the caller sees; otherwise the clean-up's error propagates.
//   TFinally restore([&] { table.GotoBookmark(mark); });
template <typename F>
class TFinally {
 public:
  explicit TFinally(F f) : f_(std::move(f)), uncaught_(std::uncaught_exceptions()) {}
  ~TFinally() noexcept(false) {
    if (std::uncaught_exceptions() > uncaught_) {
      try {
        f_();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the error already under way is reported
      }
    } else {
      f_();
    }
  }
  TFinally(const TFinally&) = delete;
  TFinally& operator=(const TFinally&) = delete;

 private:
  F f_;
  int uncaught_;
};

}  // namespace lexhound
