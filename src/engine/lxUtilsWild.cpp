#include "engine/lxUtils.h"

namespace lexhound {

namespace {

char UpChar(char c) { return static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]); }
char UpAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// The wildcards are set before the mask so that the mask is simplified for them; only the pair is
// checked, so that any two different characters (also the defaults swapped) are accepted.
TWildMatcher::TWildMatcher(std::string_view mask, bool case_sensitive, char any_char, char one_char, bool utf8) {
  if (any_char == one_char) throw EWildCard("AnyChar = OneChar");
  any_char_ = any_char;
  one_char_ = one_char;
  case_sensitive_ = case_sensitive;
  utf8_ = utf8;
  SimplifyMask();
  SetMask(mask);
}

void TWildMatcher::SetAnyChar(char c) {
  if (c == one_char_) throw EWildCard("AnyChar = OneChar");
  if (c == any_char_) return;
  any_char_ = c;
  SimplifyMask();
}

void TWildMatcher::SetOneChar(char c) {
  if (c == any_char_) throw EWildCard("AnyChar = OneChar");
  one_char_ = c;
}

void TWildMatcher::SetMask(std::string_view mask) {
  if (mask.size() > static_cast<std::size_t>(kMaxMaskLength)) throw EWildCard("Mask Length too long");
  if (mask == mask_) return;
  mask_.assign(mask);
  SimplifyMask();
}

// Wildcards are kept as they are: upper-casing a lower-case wildcard would turn it into a
// literal.
void TWildMatcher::SimplifyMask() {
  simple_.clear();
  simple_.reserve(mask_.size() + 1);
  for (std::size_t k = 0; k < mask_.size(); ++k) {
    const char c = mask_[k];
    if (k > 0 && c == any_char_ && mask_[k - 1] == any_char_) continue;
    simple_.push_back(case_sensitive_ || c == any_char_ || c == one_char_ ? c : utf8_ ? UpAscii(c) : UpChar(c));
  }
  simple_.push_back(static_cast<char>(kEndMarker));
}

bool TWildMatcher::Matches(std::string_view s) const {
  const char* const mask = simple_.data();
  const std::size_t m = simple_.size() - 1;
  const std::size_t n = s.size();
  std::size_t i = 0, j = 0;
  bool can_backtrack = false;
  std::size_t back_i = 0, back_j = 0;
  for (;;) {
    if (i == m && j == n) return true;
    if (i < m && mask[i] == any_char_) {
      if (i + 1 == m) return true;
      can_backtrack = true;
      back_i = i + 1;
      back_j = j;
      ++i;
    }
    if (i < m && j < n) {
      if (utf8_) {
        // A position inside a character (after AnyChar moved by a byte) matches nothing: literal
        // characters of the mask begin with a lead byte, and OneChar takes whole characters.
        if (mask[i] == one_char_ && !IsContinuation(s[j])) {
          ++i;
          ++j;
          while (j < n && IsContinuation(s[j])) ++j;
          continue;
        }
        if (mask[i] == (case_sensitive_ ? s[j] : UpAscii(s[j]))) {
          ++i;
          ++j;
          continue;
        }
      } else {
        const char c = case_sensitive_ ? s[j] : UpChar(s[j]);
        if (mask[i] == one_char_ || mask[i] == c) {
          ++i;
          ++j;
          continue;
        }
      }
    }
    if (!can_backtrack || back_j >= n) return false;
    j = ++back_j;
    i = back_i;
  }
}

}  // namespace lexhound
