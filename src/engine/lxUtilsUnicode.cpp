// The word rules of the Unicode mode: character classes, case folding and the accent-free form, from
// utf8proc's tables.

#include "engine/lxUtils.h"

#include <utf8proc.h>

#include <array>
#include <atomic>

#include "platform/Encoding.h"

namespace lexhound {

namespace {

enum class TCharKind : std::uint8_t {
  kDelimiter = 0,
  kWord = 1,
  // A character of a script written without spaces: a word of its own.
  kIdeograph = 2,
  // A mark that the accent-free form drops (a word character otherwise).
  kAccent = 3,
};

bool IsIdeograph(std::int32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) ||  // hiragana, katakana
         (c >= 0x31F0 && c <= 0x31FF) ||  // katakana phonetic extensions
         (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFF66 && c <= 0xFF9F) ||  // half-width katakana
         (c >= 0x20000 && c <= 0x3FFFF);  // CJK extensions B and later
}

// The accents of the accent-free form: the combining diacritics of the Latin, Greek and Cyrillic
// scripts and the Arabic vowel marks. The vowel signs of the Indic scripts are marks too, but
// without them the words would be other words.
bool IsAccent(std::int32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x064B && c <= 0x065F) ||
         c == 0x0670 || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

TCharKind KindOf(std::int32_t c) {
  if (IsIdeograph(c)) return TCharKind::kIdeograph;
  if (IsAccent(c)) return TCharKind::kAccent;
  switch (utf8proc_category(c)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return TCharKind::kWord;
    default:
      return TCharKind::kDelimiter;
  }
}

// Appends the upper case of the fold of `c` (accent-free: of its canonical decomposition without
// accents) to `out` as UTF-8.
void AppendFolded(std::int32_t c, bool plain, std::string& out) {
  utf8proc_int32_t seq[16];
  int last_class = 0;
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD | (plain ? UTF8PROC_DECOMPOSE : 0));
  utf8proc_ssize_t n = utf8proc_decompose_char(c, seq, 16, options, &last_class);
  if (n < 0 || n > 16) {
    seq[0] = c;
    n = 1;
  }
  for (utf8proc_ssize_t i = 0; i < n; ++i) {
    if (plain && IsAccent(seq[i])) continue;
    utf8proc_uint8_t bytes[4];
    const utf8proc_ssize_t size = utf8proc_encode_char(utf8proc_toupper(seq[i]), bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  }
}

// The forms of the characters beyond ASCII, worked out on first use: a program that reads a few
// words pays for a few characters, not for the whole table. An entry packs, for one character and
// one form (the upper-cased fold, or the accent-free one):
//
//   bit 0       1: the entry is known (a zero entry is still to be worked out)
//   bits 1-2    the TCharKind
//   bits 3-5    the number of bytes of the form, 0 to 4; 7: longer, appended by AppendFolded
//   bits 8-39   those bytes, the first in bits 8-15
//
// Entries are written once, always with the same value, so relaxed atomics suffice between threads.
class TCharForms {
 public:
  std::uint64_t Of(std::int32_t c, bool plain) {
    if (c >= kSize) return Pack(c, plain);
    std::atomic<std::uint64_t>& slot = (plain ? plain_ : upper_)[static_cast<std::size_t>(c)];
    std::uint64_t entry = slot.load(std::memory_order_relaxed);
    if (entry == 0) {
      entry = Pack(c, plain);
      slot.store(entry, std::memory_order_relaxed);
    }
    return entry;
  }

  static TCharKind Kind(std::uint64_t entry) { return static_cast<TCharKind>((entry >> 1) & 3); }

  static void Append(std::uint64_t entry, std::int32_t c, bool plain, std::string& out) {
    const auto size = static_cast<std::size_t>((entry >> 3) & 7);
    if (size == kLonger) {
      AppendFolded(c, plain, out);
      return;
    }
    char bytes[4];
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(entry >> (8 + 8 * k));
    out.append(bytes, size);
  }

 private:
  static constexpr std::int32_t kSize = 0x10000;
  static constexpr std::size_t kLonger = 7;

  static std::uint64_t Pack(std::int32_t c, bool plain) {
    const TCharKind kind = KindOf(c);
    std::uint64_t entry = 1 | static_cast<std::uint64_t>(kind) << 1;
    if (kind == TCharKind::kDelimiter) return entry;
    std::string form;
    AppendFolded(c, plain, form);
    if (form.size() > 4) return entry | kLonger << 3;
    entry |= static_cast<std::uint64_t>(form.size()) << 3;
    for (std::size_t k = 0; k < form.size(); ++k)
      entry |= static_cast<std::uint64_t>(static_cast<unsigned char>(form[k])) << (8 + 8 * k);
    return entry;
  }

  std::array<std::atomic<std::uint64_t>, kSize> upper_{};
  std::array<std::atomic<std::uint64_t>, kSize> plain_{};
};

TCharForms char_forms;

// The code point at `p` (of `left` bytes, p[0] >= 0x80) and its length; -1 for a malformed
// sequence (overlong, a surrogate, beyond U+10FFFF or cut short), of length 1.
std::int32_t DecodeUtf8(const unsigned char* p, std::size_t left, std::size_t& length) {
  length = 1;
  const unsigned c = p[0];
  std::size_t n;
  std::int32_t value;
  std::int32_t lowest;
  if ((c & 0xE0) == 0xC0) {
    n = 2, value = static_cast<std::int32_t>(c & 0x1F), lowest = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, value = static_cast<std::int32_t>(c & 0x0F), lowest = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, value = static_cast<std::int32_t>(c & 0x07), lowest = 0x10000;
  } else {
    return -1;
  }
  if (left < n) return -1;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return -1;
    value = (value << 6) | static_cast<std::int32_t>(p[i] & 0x3F);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  length = n;
  return value;
}

}  // namespace

std::string UnicodeWordText(std::string_view text, bool accent_free, std::vector<std::uint32_t>* origin) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::string out;
  out.reserve(n + 16);
  if (origin != nullptr) origin->clear();
  auto note = [&](std::size_t from) {
    if (origin != nullptr) origin->resize(out.size(), static_cast<std::uint32_t>(from));
  };
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      // A run of ASCII is copied and upper-cased as a whole: Latin text is mostly such runs.
      std::size_t end = i + 1;
      while (end < n && p[end] < 0x80) ++end;
      const std::size_t at = out.size();
      out.append(text.data() + i, end - i);
      FastUpperCase(out.data() + at, static_cast<std::ptrdiff_t>(end - i));
      if (origin != nullptr)
        for (std::size_t k = i; k < end; ++k) origin->push_back(static_cast<std::uint32_t>(k));
      i = end;
      continue;
    }
    std::size_t length;
    const std::int32_t c = DecodeUtf8(p + i, n - i, length);
    const std::uint64_t entry = c < 0 ? 0 : char_forms.Of(c, accent_free);
    switch (TCharForms::Kind(entry)) {
      case TCharKind::kDelimiter:
        out += kUnmappedChar;
        break;
      case TCharKind::kIdeograph:
        out += kUnmappedChar;
        TCharForms::Append(entry, c, accent_free, out);
        note(i);
        // The delimiter after it belongs to the next character, so that a word's span ends there.
        out += kUnmappedChar;
        note(i + length);
        break;
      case TCharKind::kAccent:
        if (accent_free) break;
        [[fallthrough]];
      case TCharKind::kWord:
        TCharForms::Append(entry, c, accent_free, out);
        break;
    }
    note(i);
    i += length;
  }
  if (origin != nullptr) origin->push_back(static_cast<std::uint32_t>(n));
  return out;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == chars) return i;
  }
  return i;
}

std::size_t Utf8CharCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::string ReverseUtf8(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t end = text.size();
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    if (static_cast<unsigned char>(text[i]) >= 0x80)
      DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()) + i, text.size() - i, length);
    end -= length;
    text.copy(out.data() + end, length, i);
    i += length;
  }
  return out;
}

std::string UnicodeLikeKey(std::string_view word) {
  std::string plain = UnicodeWordText(word, true);
  const bool latin = plain.size() >= 2 && static_cast<unsigned char>(plain[0]) < 0x80 &&
                     static_cast<unsigned char>(plain[1]) < 0x80;
  if (latin) {
    // Letters of other scripts in a Latin word sound like nothing.
    std::erase_if(plain, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return Soundex(plain);
  }
  return std::string(word.substr(0, Utf8PrefixLength(word, 5)));
}

}  // namespace lexhound
