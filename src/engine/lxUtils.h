#pragma once

// Shared text, table-name, sorting and encoding routines, and the engine's character tables.
//
// Text is single-byte Windows-1252 held in std::string / std::string_view. Every table lookup
// goes through unsigned char: a plain char above 127 is negative on this platform.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

#if defined(__SSSE3__)
#include <tmmintrin.h>
#endif

namespace lexhound {

class TStrings;

// ---------------------------------------------------------------------------------------------
// Character sets

// A set of the 256 byte values. Membership is held twice: one flag byte per value, so that a
// single test is one load, and as two 16-byte nibble tables, so that 16 bytes of text are
// classified at once (Mask16): for a byte c, bit (c >> 4) & 7 of table[c & 15] is set when c is a
// member, the low table serving codes 0-127 and the high table codes 128-255.
class TCharSet {
 public:
  constexpr TCharSet() = default;
  // The set of the bytes of `chars`.
  explicit constexpr TCharSet(std::string_view chars) { Include(chars); }

  constexpr bool Contains(unsigned char c) const { return member_[c] != 0; }
  constexpr bool Contains(char c) const { return member_[static_cast<unsigned char>(c)] != 0; }

  constexpr TCharSet& Include(unsigned char c) {
    member_[c] = 1;
    Nibbles(c) |= NibbleBit(c);
    return *this;
  }
  constexpr TCharSet& Include(std::string_view chars) {
    for (char c : chars) Include(static_cast<unsigned char>(c));
    return *this;
  }
  // Adds the codes first..last (inclusive).
  constexpr TCharSet& IncludeRange(unsigned char first, unsigned char last) {
    for (unsigned c = first; c <= last; ++c) Include(static_cast<unsigned char>(c));
    return *this;
  }
  constexpr TCharSet& Exclude(unsigned char c) {
    member_[c] = 0;
    Nibbles(c) &= static_cast<std::uint8_t>(~NibbleBit(c));
    return *this;
  }
  constexpr TCharSet& operator+=(const TCharSet& other) {
    for (unsigned c = 0; c < 256; ++c)
      if (other.member_[c]) Include(static_cast<unsigned char>(c));
    return *this;
  }
  constexpr TCharSet& operator-=(const TCharSet& other) {
    for (unsigned c = 0; c < 256; ++c)
      if (other.member_[c]) Exclude(static_cast<unsigned char>(c));
    return *this;
  }
  friend constexpr TCharSet operator+(TCharSet a, const TCharSet& b) { return a += b; }
  friend constexpr TCharSet operator-(TCharSet a, const TCharSet& b) { return a -= b; }
  constexpr bool operator==(const TCharSet& other) const { return member_ == other.member_; }

  constexpr bool Empty() const {
    for (std::uint8_t m : member_)
      if (m) return false;
    return true;
  }
  constexpr int Size() const {
    int n = 0;
    for (std::uint8_t m : member_) n += m;
    return n;
  }
  // The members as a text, in ascending code order.
  std::string Members() const;

  // Bit i set when p[i] is a member, for i = 0..15. Reads exactly 16 bytes at p.
  std::uint32_t Mask16(const char* p) const {
#if defined(__SSSE3__)
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low_.data()));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high_.data()));
    // pshufb yields 0 where the index byte has bit 7 set, so each table answers its own half.
    const __m128i in_low = _mm_shuffle_epi8(low, chars);
    const __m128i in_high = _mm_shuffle_epi8(high, _mm_xor_si128(chars, _mm_set1_epi8(static_cast<char>(0x80))));
    const __m128i row = _mm_or_si128(in_low, in_high);
    const __m128i bit_of = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, static_cast<char>(128), 1, 2, 4, 8, 16, 32, 64,
                                         static_cast<char>(128));
    const __m128i column = _mm_and_si128(_mm_srli_epi64(chars, 4), _mm_set1_epi8(0x0F));
    const __m128i hit = _mm_and_si128(row, _mm_shuffle_epi8(bit_of, column));
    const __m128i miss = _mm_cmpeq_epi8(hit, _mm_setzero_si128());
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(miss)) & 0xFFFFu;
#else
    std::uint32_t mask = 0;
    for (int i = 0; i < 16; ++i) mask |= static_cast<std::uint32_t>(Contains(p[i])) << i;
    return mask;
#endif
  }

 private:
  constexpr std::uint8_t& Nibbles(unsigned char c) { return (c & 0x80 ? high_ : low_)[c & 15]; }
  static constexpr std::uint8_t NibbleBit(unsigned char c) { return static_cast<std::uint8_t>(1u << ((c >> 4) & 7)); }

  std::array<std::uint8_t, 256> member_{};
  alignas(16) std::array<std::uint8_t, 16> low_{};
  alignas(16) std::array<std::uint8_t, 16> high_{};
};

// ---------------------------------------------------------------------------------------------
// Word delimiters

// The 36 default delimiters, in their stored order: space , . ; : ? ! [ ] { } ( ) < > / + - * =
// \ | _ & # % $ @ ^ ~ ` " ' CR LF TAB.
inline constexpr std::string_view kDefaultWordDelims =
    " ,.;:?![]{}()<>/+-*=\\|_&#%$@^~`\"'\r\n\t";
// Their encoded form (40 characters: ^ doubled, CR LF TAB as ^M ^J ^I), as stored in the
// properties record and shown to the user.
inline constexpr std::string_view kDefaultEncodedWordDelims =
    " ,.;:?![]{}()<>/+-*=\\|_&#%$@^^~`\"'^M^J^I";
// Markers inside an encoded delimiter text: the control characters 0-31, the codes 128-255.
inline constexpr std::string_view kControlCharsMarker = "<<<";
inline constexpr std::string_view kHighCharsMarker = ">>>";

// The set of the default delimiters (with kUnmappedChar, as every delimiter set).
const TCharSet& DefaultDelimSet();

// A delimiter setting: the decoded text (WordDelims) and the set the tokenizer uses (DelimSet).
struct TWordDelims {
  std::string text;
  TCharSet set;
};

// Reads an encoded delimiter text the way WordDelims is assigned: an empty text means the
// default; the set holds every character of the decoded text, plus the codes 0-31 when the
// encoded text contains "<<<" and the codes 128-255 when it contains ">>>", plus kUnmappedChar
// always (the decoded text stays as given).
TWordDelims ParseWordDelims(std::string_view encoded);

// ^ is written "^^", a code c below 32 as ^ and the character c + 64; others stand for
// themselves. Code 30 stands for itself too: "^" + chr(94) would read back as a caret.
std::string EncodeControlChars(std::string_view s);
// ^X with X from 'A' (65) to '_' (95) is code X - 64, except "^^", which is one ^; any other ^
// is literal. (So an encoded code 0, "^@", decodes to those two characters.)
std::string DecodeControlChars(std::string_view s);

// A delimiter text made of every code 1..255 not in `word_chars`, ascending, with ^ doubled, so
// that it can be assigned to WordDelims.
std::string MakeWordDelims(const TCharSet& word_chars);

// ---------------------------------------------------------------------------------------------
// Character tables (Windows-1252), fixed at compile time.

namespace detail {

constexpr std::array<std::uint8_t, 256> MakeUpCaseTable() {
  std::array<std::uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = static_cast<std::uint8_t>(c);
  for (unsigned c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint8_t>(c - 32);
  t[0x9A] = 0x8A;  // s caron
  t[0x9C] = 0x8C;  // oe ligature
  t[0x9E] = 0x8E;  // z caron
  t[0xFF] = 0x9F;  // y diaeresis
  // a grave .. thorn, except the division sign; sharp s, micro sign and the ordinal indicators
  // have no upper case in the code page and stay.
  for (unsigned c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<std::uint8_t>(c - 32);
  return t;
}

constexpr std::array<std::uint8_t, 256> MakeNormalTable() {
  std::array<std::uint8_t, 256> t = MakeUpCaseTable();
  auto fold = [&t](unsigned first, unsigned last, char to) {
    for (unsigned c = first; c <= last; ++c) {
      t[c] = static_cast<std::uint8_t>(to);
      t[c + 32] = static_cast<std::uint8_t>(to);
    }
  };
  fold(192, 197, 'A');
  fold(199, 199, 'C');
  fold(200, 203, 'E');
  fold(204, 207, 'I');
  fold(209, 209, 'N');
  fold(210, 214, 'O');
  fold(217, 220, 'U');
  fold(221, 221, 'Y');
  return t;
}

constexpr std::array<std::uint8_t, 256> MakeSoundexTable() {
  std::array<std::uint8_t, 256> t{};
  auto code = [&t](std::string_view letters, char digit) {
    for (char c : letters) {
      t[static_cast<unsigned char>(c)] = static_cast<std::uint8_t>(digit);
      if (c >= 'A' && c <= 'Z') t[static_cast<unsigned char>(c) + 32] = static_cast<std::uint8_t>(digit);
    }
  };
  code("BFPV", '1');
  code("CGJKQSXZ", '2');
  code("DT", '3');
  code("L", '4');
  code("MN", '5');
  code("R", '6');
  t[199] = t[231] = '2';  // C cedilla
  t[209] = t[241] = '5';  // N tilde
  return t;
}

}  // namespace detail

// Byte -> its upper-case form in Windows-1252.
inline constexpr std::array<std::uint8_t, 256> UpCaseTable = detail::MakeUpCaseTable();
// Byte -> its upper-case form with accented Latin letters folded to the plain letter.
inline constexpr std::array<std::uint8_t, 256> NormalTable = detail::MakeNormalTable();
// Byte -> its sound-alike digit '1'..'6', or 0 for none.
inline constexpr std::array<std::uint8_t, 256> SoundexTable = detail::MakeSoundexTable();

// Upper-cases `length` bytes in place through UpCaseTable; nothing when length <= 0. The
// engine's default upper-casing routine.
void FastUpperCase(char* buffer, std::ptrdiff_t length);
// Replaces `length` bytes in place through NormalTable; nothing when length <= 0.
void Normalize(char* buffer, std::ptrdiff_t length);
// The 5-character like key: the first two characters normalised, then up to three sound-alike
// digits of the following characters, a digit equal to the one just written skipped, "0" for
// positions left over. A word shorter than 2 characters gives "00000". ROBERT -> RO163.
std::string Soundex(std::string_view word);

// ---------------------------------------------------------------------------------------------
// The Unicode mode: texts and words in UTF-8, word rules from the Unicode character database.

// The text as the Unicode mode's tokenizer reads it. Every character is upper-cased through case
// folding (the upper case of its fold, so that "Straße" and "STRASSE" meet, and so do the two
// forms of sigma); a letter, mark or digit of any script stays; any other character beyond ASCII
// and every malformed byte becomes kUnmappedChar, which every delimiter set holds; a character of
// a script written without spaces (ideographs, kana) gets kUnmappedChar before and after it, so
// that it is a word of its own. ASCII characters other than letters pass unchanged: the delimiter
// setting decides about them. With `accent_free`, the fold is that of the canonical decomposition
// without the accents of the Latin, Greek and Cyrillic scripts and the Arabic vowel marks (the
// international form). `origin`, when given, receives for each byte of the result the offset in
// `text` of the character it came from, plus the size of `text` for the end.
std::string UnicodeWordText(std::string_view text, bool accent_free,
                            std::vector<std::uint32_t>* origin = nullptr);
// Bytes of the first `chars` characters of the UTF-8 `text` (all of it when it has fewer).
std::size_t Utf8PrefixLength(std::string_view text, std::size_t chars);
std::size_t Utf8CharCount(std::string_view text);
// The characters of the UTF-8 `text` in reverse order, each sequence kept whole (a malformed byte
// counts as a character).
std::string ReverseUtf8(std::string_view text);
// The like key in the Unicode mode: the 5-character key of Soundex when the word begins with two
// Latin letters (accents removed; letters of other scripts later in the word count for nothing),
// otherwise the first five characters of the word.
std::string UnicodeLikeKey(std::string_view word);

// ---------------------------------------------------------------------------------------------
// Tokenizer

// Where a word lies in a text, in bytes.
struct TWordSpan {
  std::size_t offset = 0;
  std::size_t length = 0;
};

// Skips delimiters from `pos`, then the word that follows; `pos` ends just past the word. Returns
// false (with `pos` at the end) when only delimiters were left. The building block of every
// word loop; it allocates nothing.
inline bool ScanWord(std::string_view text, std::size_t& pos, const TCharSet& delims,
                     TWordSpan& span) {
  const char* const base = text.data();
  const std::size_t n = text.size();
  std::size_t i = pos;
  // Whole 16-byte blocks are classified at once; the last few bytes one by one.
  for (;;) {
    if (i > n || n - i < 16) {
      while (i < n && delims.Contains(base[i])) ++i;
      break;
    }
    const std::uint32_t word_chars = ~delims.Mask16(base + i) & 0xFFFFu;
    if (word_chars != 0) {
      i += static_cast<std::size_t>(std::countr_zero(word_chars));
      break;
    }
    i += 16;
  }
  const std::size_t start = i;
  for (;;) {
    if (i > n || n - i < 16) {
      while (i < n && !delims.Contains(base[i])) ++i;
      break;
    }
    const std::uint32_t delim_chars = delims.Mask16(base + i);
    if (delim_chars != 0) {
      i += static_cast<std::size_t>(std::countr_zero(delim_chars));
      break;
    }
    i += 16;
  }
  pos = i;
  span.offset = start;
  span.length = i - start;
  return i > start;
}

// Walks the words of a text in order, classifying 64 bytes at a time: the per-word work is then
// a few bit operations, independent of how long words and delimiter runs are. The text and the
// set must outlive the scanner; it allocates nothing.
class TWordScanner {
 public:
  TWordScanner(std::string_view text, const TCharSet& delims)
      : base_(text.data()), size_(text.size()), delims_(delims) {
    if (size_ > 0) Load(0);
  }

  // The next word; false (and nothing more) when only delimiters are left.
  bool Next(TWordSpan& span) {
    std::size_t at = pos_;
    // Bits of positions below `at` are ignored; positions past the end count as delimiters.
    for (;;) {
      if (at >= size_) {
        pos_ = size_;
        return false;
      }
      if (at - block_ >= 64) Load(at);
      const std::uint64_t word_chars = ~delim_ & (~std::uint64_t{0} << (at - block_));
      if (word_chars != 0) {
        at = block_ + static_cast<std::size_t>(std::countr_zero(word_chars));
        break;
      }
      at = block_ + 64;
    }
    const std::size_t start = at;
    for (;;) {
      if (at >= size_) {
        at = size_;
        break;
      }
      if (at - block_ >= 64) Load(at);
      const std::uint64_t delim_chars = delim_ & (~std::uint64_t{0} << (at - block_));
      if (delim_chars != 0) {
        at = block_ + static_cast<std::size_t>(std::countr_zero(delim_chars));
        break;
      }
      at = block_ + 64;
    }
    pos_ = at;
    span.offset = start;
    span.length = at - start;
    return true;
  }

  // Where the next search starts: just past the last word returned, or the end of the text once
  // Next has returned false.
  std::size_t Position() const { return pos_; }

 private:
  // Classifies the 64 bytes from `at` (at < size_); bytes past the end are delimiters.
  void Load(std::size_t at) {
    block_ = at;
    const std::size_t left = size_ - at;
    const char* p = base_ + at;
    alignas(16) char tail[64];
    if (left < 64) {
      for (std::size_t i = 0; i < left; ++i) tail[i] = p[i];
      for (std::size_t i = left; i < 64; ++i) tail[i] = 0;
      p = tail;
    }
    delim_ = static_cast<std::uint64_t>(delims_.Mask16(p)) |
             static_cast<std::uint64_t>(delims_.Mask16(p + 16)) << 16 |
             static_cast<std::uint64_t>(delims_.Mask16(p + 32)) << 32 |
             static_cast<std::uint64_t>(delims_.Mask16(p + 48)) << 48;
    if (left < 64) delim_ |= ~std::uint64_t{0} << left;
  }

  const char* base_;
  std::size_t size_;
  const TCharSet& delims_;
  std::size_t pos_ = 0;
  std::size_t block_ = 0;
  std::uint64_t delim_ = ~std::uint64_t{0};
};

// The whole ExtractWord loop over a text in one pass: on_word(std::string_view word) is called
// exactly as often and with the same words as "while (len > 0) ExtractWord(...)" produces them:
// each word cut to max_len, and one last empty word when the text ends with delimiters (or holds
// nothing else). Words are views into `text`.
template <typename OnWord>
void ExtractWords(std::string_view text, int max_len, const TCharSet& delims, OnWord&& on_word) {
  const std::size_t keep = max_len > 0 ? static_cast<std::size_t>(max_len) : 0;
  TWordScanner scanner(text, delims);
  TWordSpan span;
  std::size_t end = 0;
  while (scanner.Next(span)) {
    on_word(text.substr(span.offset, span.length < keep ? span.length : keep));
    end = span.offset + span.length;
  }
  if (end < text.size()) on_word(std::string_view());
}

// Skips delimiters at p (advancing p, decreasing len), then passes the run of non-delimiters.
// `word` receives that run cut to its first max_len characters (empty when the text held only
// delimiters); p and len end past the whole run.
void ExtractWord(const char*& p, std::uint32_t& len, int max_len, std::string& word,
                 const TCharSet& delims);
void ExtractWord(const char*& p, std::size_t& len, int max_len, std::string& word,
                 const TCharSet& delims);
// Like ExtractWord, but the leading skip passes characters of `delims` or `ends`, and a character
// of `ends` ends the word only when it is the last character or is followed by a delimiter (so
// "e.g." gives "e.g" and "3.14" stays whole when '.' is in `ends`).
void ExtractWordEx(const char*& p, std::uint32_t& len, int max_len, std::string& word,
                   const TCharSet& delims, const TCharSet& ends);
void ExtractWordEx(const char*& p, std::size_t& len, int max_len, std::string& word,
                   const TCharSet& delims, const TCharSet& ends);

// Positions count from 1. Skips the characters of s from pos that are in delims and returns the
// following run of characters not in delims (empty at the end); pos ends on the delimiter after
// it (or at size + 1).
std::string NextWordSetL(int& pos, std::string_view s, const TCharSet& delims);
// The same on a short text: only the first 255 characters of s are read.
std::string NextWordSetS(int& pos, std::string_view s, const TCharSet& delims);
// Clears list and adds every word of s (NextWordSetL), without a final empty entry.
void BreakApart(std::string_view s, TStrings& list, const TCharSet& delims);

// ---------------------------------------------------------------------------------------------
// Text routines

// The part of s before its first character that occurs in stops (all of s when none does).
std::string CopyUntil(std::string_view s, std::string_view stops);
// s with every occurrence of find replaced by with, left to right; replaced text is not scanned
// again. An empty find changes nothing.
std::string Replace(std::string_view find, std::string_view with, std::string_view s);
// s without the first occurrence of sub (unchanged when there is none or sub is empty).
std::string DeleteSubStr(std::string_view sub, std::string_view s);
// The characters of s in reverse order.
std::string ReverseStr(std::string_view s);
// The lines of list joined with ",", stopping before the result would exceed 254 characters.
// Lines are joined as they are: no quoting.
std::string CommaText(const TStrings& list);

// The file name of path without its directory, cut before its first period.
std::string JustFileName(std::string_view path);
// For ":ALIAS:TABLE" (after trimming; longer than 2 characters, beginning with a colon): ALIAS;
// otherwise empty.
std::string JustAliasName(std::string_view s);
// For ":ALIAS:TABLE": TABLE when not empty; otherwise the trimmed s.
std::string JustTableName(std::string_view s);
// dir, a path separator unless dir is empty or already ends with one ('/' or '\'), and table.
std::string FullTableName(std::string_view dir, std::string_view table);

// ---------------------------------------------------------------------------------------------
// Sorting, numbers

// Returns < 0, 0 or > 0 as the element at a sorts before, with or after the element at b.
using TArrayCompare = std::function<int(const void* a, const void* b)>;
// Sorts count elements of element_size bytes at base into ascending order (quicksort around a
// copy of the middle element; not stable). Nothing for count < 2 or element_size < 1.
void ArraySort(void* base, std::size_t element_size, int count, const TArrayCompare& compare);

// n rounded up to a multiple of 16.
constexpr std::int32_t RoundUp(std::int32_t n) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(n) + 15u) & ~15u);
}
constexpr std::int32_t MinLong(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
constexpr std::int32_t MaxLong(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// ---------------------------------------------------------------------------------------------
// uuencoding without length characters or line breaks: each 3 bytes b0 b1 b2 become the 6-bit
// values b0>>2, (b0&3)<<4|b1>>4, (b1&15)<<2|b2>>6, b2&63, each written as the character 32 + v,
// except 0, which is the grave accent '`'.

// Encodes count bytes into 4 * count / 3 characters at dest; nothing unless count is a positive
// multiple of 3.
void UUEncode(const void* source, char* dest, int count);
// s := the encoding of count bytes, a last group of 1 or 2 bytes padded with zero bytes; its
// length is 4 * ceil(count / 3).
void UUEncodeEx(const void* source, int count, std::string& s);
// Decodes count characters (a positive multiple of 4; otherwise nothing) into 3 * count / 4
// bytes at dest. Either ' ' or '`' decodes to 0.
void UUDecode(const char* source, void* dest, int count);
// Decodes exactly count bytes from s into dest. Raises ELexhound 30480 "Invalid parameter" when s
// is shorter than 4 * ceil(count / 3) characters.
void UUDecodeEx(std::string_view s, void* dest, int count);

// ---------------------------------------------------------------------------------------------
// Wildcard matching

// Raised by TWildMatcher for equal wildcard characters and for a mask that is too long.
class EWildCard : public Exception {
  using Exception::Exception;
};

// Matches short strings against a mask in which AnyChar stands for any run of characters (also
// an empty one) and OneChar for exactly one character. The mask is held simplified (runs of
// AnyChar collapsed into one; upper-cased, wildcards excepted, when the matcher is
// case-insensitive) and followed by the end marker byte 255. A byte 255 inside the mask or a
// tested string is an ordinary character: the ends are known by length, the marker is a
// sentinel only. Matching keeps a single backtrack point, the most recent AnyChar, so it takes
// at most (mask length) x (string length) steps.
class TWildMatcher {
 public:
  static constexpr int kMaxMaskLength = 127;
  static constexpr unsigned char kEndMarker = 255;

  // AnyChar "*", OneChar "?", case-insensitive, empty mask (which matches the empty string only).
  TWildMatcher() { SimplifyMask(); }
  // Raises EWildCard "AnyChar = OneChar" when the two wildcards are equal and "Mask Length too
  // long" for a mask of 128 characters or more.
  // With `utf8` mask and strings are UTF-8: OneChar stands for one whole character, and only ASCII
  // letters are upper-cased (words of the Unicode mode are folded before they are matched).
  TWildMatcher(std::string_view mask, bool case_sensitive, char any_char = '*', char one_char = '?',
               bool utf8 = false);

  char AnyChar() const { return any_char_; }
  // Raises EWildCard "AnyChar = OneChar" when c equals OneChar. The stored mask is simplified
  // again for the new wildcard.
  void SetAnyChar(char c);
  char OneChar() const { return one_char_; }
  // Raises EWildCard "AnyChar = OneChar" when c equals AnyChar.
  void SetOneChar(char c);
  bool CaseSensitive() const { return case_sensitive_; }

  // The mask as assigned.
  const std::string& Mask() const { return mask_; }
  // Raises EWildCard "Mask Length too long" for 128 characters or more.
  void SetMask(std::string_view mask);
  // The simplified mask, without its end marker.
  std::string_view SimplifiedMask() const {
    return std::string_view(simple_).substr(0, simple_.size() - 1);
  }

  bool Matches(std::string_view s) const;

 private:
  void SimplifyMask();

  char any_char_ = '*';
  char one_char_ = '?';
  bool case_sensitive_ = false;
  bool utf8_ = false;
  std::string mask_;
  std::string simple_;  // simplified mask + end marker
};

}  // namespace lexhound
