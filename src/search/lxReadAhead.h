#pragma once

// Reading hits ahead: a walk over records it knows in advance (the hits of a result, the candidates
// of a phrase) tells a text link that reads from a server which locations come next, so that the
// link fetches them in one exchange instead of one exchange per record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/lxBase.h"

namespace lexhound::detail {

// The walk goes through positions (bits of a result, entries of the rank array); before each
// GotoLocation, Before tells the link the window of positions from there, unless the walk is on the
// next position told already. Windows start small (a walk may stop after a page of hits) and double
// up to kLargestWindow, which keeps the statements of one exchange small.
class TReadAhead {
 public:
  static constexpr std::size_t kFirstWindow = 16;
  static constexpr std::size_t kLargestWindow = 256;

  // The first window of each walk: at most kLargestWindow, 0 for no reading ahead.
  std::size_t FirstWindow() const { return first_window_; }
  void SetFirstWindow(std::size_t value) {
    first_window_ = std::min(value, kLargestWindow);
    Reset();
  }

  // Forgets the positions told: the next walk starts with the first window.
  void Reset() {
    told_.clear();
    next_ = 0;
    window_ = first_window_;
  }

  // Before going to `position`: `next(p)` is the position after p in the walk's direction (negative
  // past the end), `location(p)` the record's location.
  template <class Next, class Location>
  void Before(TlxTextLink& link, std::int32_t position, Next next, Location location) {
    if (next_ < told_.size() && told_[next_] == position) {
      ++next_;
      return;
    }
    told_.clear();
    next_ = 0;
    if (window_ == 0 || !link.ReadsAhead()) return;
    std::vector<std::int32_t> locations;
    for (std::int32_t p = position; p >= 0 && told_.size() < window_; p = next(p)) {
      told_.push_back(p);
      locations.push_back(location(p));
    }
    next_ = 1;
    window_ = std::min(window_ * 2, kLargestWindow);
    link.ExpectLocations(locations);
  }

 private:
  std::vector<std::int32_t> told_;
  std::size_t next_ = 0;
  std::size_t first_window_ = kFirstWindow;
  std::size_t window_ = kFirstWindow;
};

}  // namespace lexhound::detail
