// Feeds a mask and strings to the wildcard matcher. Input: one byte of flags (case sensitivity, the
// wildcard pair), then the mask and the tested strings separated by 0 bytes. The matcher must agree
// with a plain recursive match of the simplified mask, and accept what it built the mask from.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lxUtils.h"

namespace {

using lexhound::TWildMatcher;

// Memoised match of mask[i..] against s[j..]: the definition, with no backtracking shortcut.
bool Reference(std::string_view mask, std::string_view s, char any, char one, std::vector<std::int8_t>& memo,
               std::size_t i, std::size_t j) {
  std::int8_t& known = memo[i * (s.size() + 1) + j];
  if (known >= 0) return known != 0;
  bool result;
  if (i == mask.size()) {
    result = j == s.size();
  } else if (mask[i] == any) {
    result = Reference(mask, s, any, one, memo, i + 1, j) ||
             (j < s.size() && Reference(mask, s, any, one, memo, i, j + 1));
  } else if (j == s.size()) {
    result = false;
  } else {
    result = (mask[i] == one || mask[i] == s[j]) && Reference(mask, s, any, one, memo, i + 1, j + 1);
  }
  known = result ? 1 : 0;
  return result;
}

bool ReferenceMatch(std::string_view mask, std::string_view s, char any, char one) {
  std::vector<std::int8_t> memo((mask.size() + 1) * (s.size() + 1), -1);
  return Reference(mask, s, any, one, memo, 0, 0);
}

std::string Upper(std::string_view s) {
  std::string u(s);
  lexhound::FastUpperCase(u.data(), static_cast<std::ptrdiff_t>(u.size()));
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const bool case_sensitive = (flags & 1) != 0;
  const char any = (flags & 2) != 0 ? '%' : '*';
  const char one = (flags & 4) != 0 ? '_' : '?';
  std::vector<std::string> parts(1);
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  try {
    TWildMatcher matcher(parts[0], case_sensitive, any, one);
    const std::string_view simple = matcher.SimplifiedMask();
    for (std::size_t k = 1; k < parts.size(); ++k) {
      const std::string tested = case_sensitive ? parts[k] : Upper(parts[k]);
      if (matcher.Matches(parts[k]) != ReferenceMatch(simple, tested, any, one)) std::abort();
    }
    // The mask with its wildcards taken as the characters they stand for matches itself.
    std::string literal(simple);
    for (char& c : literal)
      if (c == one) c = 'x';
    std::string plain;
    for (char c : literal)
      if (c != any) plain += c;
    if (!matcher.Matches(plain)) std::abort();
  } catch (const lexhound::EWildCard&) {
    if (parts[0].size() <= static_cast<std::size_t>(TWildMatcher::kMaxMaskLength)) std::abort();
  }
  return 0;
}
