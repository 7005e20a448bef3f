#pragma once

// Shared text, table-name, sorting and encoding routines, and the engine's character tables.
//
// Text is single-byte Windows-1252 held in std::string / std::string_view. Every table lookup
// goes through unsigned char: a plain char above 127 is negative on this platform.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace lexhound {

class TStrings;

// ---------------------------------------------------------------------------------------------
// Character sets

// A set of the 256 byte values, held as one flag byte per value so that a membership test is a
// single load (the tokenizer tests every byte of the indexed text).
class TCharSet {
 public:
  constexpr TCharSet() = default;
  // The set of the bytes of `chars`.
  explicit constexpr TCharSet(std::string_view chars) { Include(chars); }

  constexpr bool Contains(unsigned char c) const { return member_[c] != 0; }
  constexpr bool Contains(char c) const { return member_[static_cast<unsigned char>(c)] != 0; }

  constexpr TCharSet& Include(unsigned char c) {
    member_[c] = 1;
    return *this;
  }
  constexpr TCharSet& Include(std::string_view chars) {
    for (char c : chars) member_[static_cast<unsigned char>(c)] = 1;
    return *this;
  }
  // Adds the codes first..last (inclusive).
  constexpr TCharSet& IncludeRange(unsigned char first, unsigned char last) {
    for (unsigned c = first; c <= last; ++c) member_[c] = 1;
    return *this;
  }
  constexpr TCharSet& Exclude(unsigned char c) {
    member_[c] = 0;
    return *this;
  }
  constexpr TCharSet& operator+=(const TCharSet& other) {
    for (std::size_t i = 0; i < 256; ++i) member_[i] |= other.member_[i];
    return *this;
  }
  constexpr TCharSet& operator-=(const TCharSet& other) {
    for (std::size_t i = 0; i < 256; ++i) member_[i] &= static_cast<std::uint8_t>(!other.member_[i]);
    return *this;
  }
  friend constexpr TCharSet operator+(TCharSet a, const TCharSet& b) { return a += b; }
  friend constexpr TCharSet operator-(TCharSet a, const TCharSet& b) { return a -= b; }
  constexpr bool operator==(const TCharSet&) const = default;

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

 private:
  std::array<std::uint8_t, 256> member_{};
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

// The set of the default delimiters.
const TCharSet& DefaultDelimSet();

// A delimiter setting: the decoded text (WordDelims) and the set the tokenizer uses (DelimSet).
struct TWordDelims {
  std::string text;
  TCharSet set;
};

// Reads an encoded delimiter text the way WordDelims is assigned: an empty text means the
// default; the set holds every character of the decoded text, plus the codes 0-31 when the
// encoded text contains "<<<" and the codes 128-255 when it contains ">>>".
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
  const std::size_t n = text.size();
  std::size_t i = pos;
  while (i < n && delims.Contains(text[i])) ++i;
  const std::size_t start = i;
  while (i < n && !delims.Contains(text[i])) ++i;
  pos = i;
  span.offset = start;
  span.length = i - start;
  return i > start;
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

}  // namespace lexhound
