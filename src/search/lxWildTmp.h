#pragma once

// Stand-in for the wildcard matcher of lxUtils until that unit provides it; same interface.

#include <string>
#include <string_view>

#include "engine/lxUtils.h"
#include "platform/Exception.h"

namespace lexhound {

class EWildCard : public Exception {
 public:
  using Exception::Exception;
};

class TWildMatcher {
 public:
  TWildMatcher() = default;
  TWildMatcher(const std::string& mask, bool case_sensitive, char any_char, char one_char) {
    SetAnyChar(any_char);
    case_sensitive_ = case_sensitive;
    SetMask(mask);
    SetOneChar(one_char);
  }
  void SetAnyChar(char c) {
    if (c == one_) throw EWildCard("AnyChar = OneChar");
    any_ = c;
  }
  void SetOneChar(char c) {
    if (c == any_) throw EWildCard("AnyChar = OneChar");
    one_ = c;
  }
  void SetMask(const std::string& mask) {
    if (mask.size() >= 128) throw EWildCard("Mask Length too long");
    mask_.clear();
    for (std::size_t i = 0; i < mask.size(); ++i) {
      if (i > 0 && mask[i] == any_ && mask[i - 1] == any_) continue;
      char c = mask[i];
      if (!case_sensitive_) c = static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]);
      mask_ += c;
    }
  }
  bool Matches(std::string_view s) const {
    if (s.size() > 255) s = s.substr(0, 255);
    std::size_t i = 0, j = 0, bi = 0, bj = 0;
    bool back = false;
    for (;;) {
      if (i == mask_.size() && j == s.size()) return true;
      if (i < mask_.size() && mask_[i] == any_) {
        if (i + 1 == mask_.size()) return true;
        back = true;
        bi = ++i;
        bj = j;
        continue;
      }
      if (j < s.size() && i < mask_.size()) {
        char c = s[j];
        if (!case_sensitive_) c = static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]);
        if (mask_[i] == one_ || mask_[i] == c) {
          ++i;
          ++j;
          continue;
        }
      }
      if (!back || bj >= s.size()) return false;
      j = ++bj;
      i = bi;
    }
  }

 private:
  std::string mask_;
  char any_ = '*';
  char one_ = '?';
  bool case_sensitive_ = false;
};

}  // namespace lexhound
