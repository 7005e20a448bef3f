/*
 * Implements the engine's shared text routines: building delimiter sets from their encoded
 * setting, applying the character tables, tokenizing, string and table-name helpers, an in-place
 * quicksort, and uuencoding. ParseWordDelims turns an encoded setting into the TCharSet every
 * tokenizer reads. The public ExtractWord, ExtractWordEx and NextWordSet functions forward to
 * shared templates or helpers built on ScanWord, so both length types take the same path. The only
 * shared state is the delimiter set that DefaultDelimSet builds on its first call.
 */
#include "engine/lxUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/lxConst.h"
#include "platform/Encoding.h"
#include "platform/Strings.h"

namespace lexhound {

namespace {

// Every byte up to and including the space counts as blank, so control characters are trimmed too;
// the unsigned cast keeps bytes above 127 from being read as negative and trimmed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Walks the 256 flag bytes, so the result is in ascending code order whatever order the members
// were added in.
std::string TCharSet::Members() const {
  std::string out;
  for (unsigned c = 0; c < 256; ++c)
    if (member_[c]) out.push_back(static_cast<char>(c));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Word delimiters

const TCharSet& DefaultDelimSet() {
  // An empty text selects kDefaultEncodedWordDelims inside ParseWordDelims; as a function-local
  // static, the set is built once, on the first call.
  static const TCharSet set = ParseWordDelims("").set;
  return set;
}

TWordDelims ParseWordDelims(std::string_view encoded) {
  if (encoded.empty()) encoded = kDefaultEncodedWordDelims;
  TWordDelims result;
  // The text is decoded, but both markers are searched for in the encoded form; their own '<' or
  // '>' characters also join the set through the decoded text.
  result.text = DecodeControlChars(encoded);
  if (encoded.find(kControlCharsMarker) != std::string_view::npos) result.set.IncludeRange(0, 31);
  if (encoded.find(kHighCharsMarker) != std::string_view::npos) result.set.IncludeRange(128, 255);
  result.set.Include(result.text);
  // A character that the text's code page lacks arrives as kUnmappedChar: whatever the setting, it
  // separates words rather than joining what stood around it into one.
  result.set.Include(static_cast<unsigned char>(kUnmappedChar));
  return result;
}

// Code 30 would encode as "^^", which reads back as a caret; it is written as itself instead,
// which every decoder reads back unchanged.
constexpr unsigned char kRecordSeparator = 30;

// Example: "a^" followed by TAB (code 9) becomes "a^^^I", since 9 + 64 is 'I'.
std::string EncodeControlChars(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 8);
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '^') {
      out += "^^";
    } else if (u < 32 && u != kRecordSeparator) {
      out += '^';
      out += static_cast<char>(u + 64);
    } else {
      out += c;
    }
  }
  return out;
}

// Example: "^M^J" decodes to CR LF; a '^' at the very end, or one followed by a character outside
// 65..95, is copied as a plain character.
std::string DecodeControlChars(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '^' && i + 1 < s.size()) {
      const auto next = static_cast<unsigned char>(s[i + 1]);
      if (next == '^') {
        out += '^';
        ++i;
        continue;
      }
      if (next >= 65 && next <= 95) {
        out += static_cast<char>(next - 64);
        ++i;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

// Code 0 is never listed; doubling '^' makes DecodeControlChars read it back as a single caret
// instead of pairing it with the next character.
std::string MakeWordDelims(const TCharSet& word_chars) {
  std::string out;
  for (unsigned c = 1; c < 256; ++c) {
    if (word_chars.Contains(static_cast<unsigned char>(c))) continue;
    out += static_cast<char>(c);
    if (c == '^') out += '^';
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Character tables

void FastUpperCase(char* buffer, std::ptrdiff_t length) {
  // `i` is shared with the scalar loop below, which handles the tail after the 16-byte blocks, and
  // the whole buffer when SSSE3 is absent.
  std::ptrdiff_t i = 0;
#if defined(__SSSE3__)
  // Blocks of plain ASCII (the common case) are upper-cased 16 bytes at a time; the result is the
  // table's, which maps exactly 'a'..'z' below 128.
  const __m128i a_minus_1 = _mm_set1_epi8('a' - 1);
  const __m128i z_plus_1 = _mm_set1_epi8('z' + 1);
  const __m128i case_bit = _mm_set1_epi8(0x20);
  for (; i + 16 <= length; i += 16) {
    auto* at = reinterpret_cast<__m128i*>(buffer + i);
    const __m128i chars = _mm_loadu_si128(at);
    // movemask collects the top bit of each byte: a nonzero result means the block holds a byte of
    // 128 or more, so it goes through the table for the accented letters.
    if (_mm_movemask_epi8(chars) != 0) {
      for (std::ptrdiff_t j = i; j < i + 16; ++j)
        buffer[j] = static_cast<char>(UpCaseTable[static_cast<unsigned char>(buffer[j])]);
      continue;
    }
    // Signed compares are right here: every byte is below 128.
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(chars, a_minus_1), _mm_cmplt_epi8(chars, z_plus_1));
    _mm_storeu_si128(at, _mm_xor_si128(chars, _mm_and_si128(lower, case_bit)));
  }
#endif
  for (; i < length; ++i) buffer[i] = static_cast<char>(UpCaseTable[static_cast<unsigned char>(buffer[i])]);
}

void Normalize(char* buffer, std::ptrdiff_t length) {
  for (std::ptrdiff_t i = 0; i < length; ++i)
    buffer[i] = static_cast<char>(NormalTable[static_cast<unsigned char>(buffer[i])]);
}

// The duplicate test compares with the last digit written, so a vowel, which gives 0 and writes
// nothing, does not separate repeats: "BOBOB" gives "BO" then 1, with the second B skipped, and so
// "BO100".
std::string Soundex(std::string_view word) {
  std::string key = "00000";
  if (word.size() < 2) return key;
  // The first two characters are normalised letters, not digits, so key[1] never equals a digit
  // and the first coded digit is always written.
  key[0] = static_cast<char>(NormalTable[static_cast<unsigned char>(word[0])]);
  key[1] = static_cast<char>(NormalTable[static_cast<unsigned char>(word[1])]);
  std::size_t filled = 2;
  for (std::size_t j = 2; j < word.size() && filled < 5; ++j) {
    const char d = static_cast<char>(SoundexTable[static_cast<unsigned char>(word[j])]);
    if (d != 0 && d != key[filled - 1]) key[filled++] = d;
  }
  return key;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer

namespace {

template <typename Len>
void ExtractWordImpl(const char*& p, Len& len, int max_len, std::string& word,
                     const TCharSet& delims) {
  // `pos` starts at 0 and ScanWord moves it past the word. Example: "  hello," with max_len 3
  // gives span 2..7, word "hel"; p advances 7 and len falls from 8 to 1. A max_len of 0 or less
  // gives an empty word.
  const std::string_view text(p, len);
  std::size_t pos = 0;
  TWordSpan span;
  ScanWord(text, pos, delims, span);
  const std::size_t keep = std::min(span.length, static_cast<std::size_t>(std::max(max_len, 0)));
  word.assign(p + span.offset, keep);
  p += pos;
  len -= static_cast<Len>(pos);
}

// Example with '.' in `ends`: for "e.g. x" the final '.' is followed by a delimiter, so the word
// is "e.g" and p stops on that '.', which the next call's leading skip passes; in "3.14" the '.'
// is followed by '1' and stays inside the word.
template <typename Len>
void ExtractWordExImpl(const char*& p, Len& len, int max_len, std::string& word,
                       const TCharSet& delims, const TCharSet& ends) {
  const char* const end = p + len;
  const char* q = p;
  while (q < end && (delims.Contains(*q) || ends.Contains(*q))) ++q;
  const char* const start = q;
  while (q < end && !delims.Contains(*q)) {
    if (ends.Contains(*q) && (q + 1 == end || delims.Contains(q[1]))) break;
    ++q;
  }
  const auto run = static_cast<std::size_t>(q - start);
  word.assign(start, std::min(run, static_cast<std::size_t>(std::max(max_len, 0))));
  len -= static_cast<Len>(q - p);
  p = q;
}

// Converts the 1-based pos to a 0-based index for ScanWord and back again. Example: "ab cd" from
// pos 1 gives "ab" with pos 3, then "cd" with pos 6, which is size + 1. When pos starts past the
// end, the span's offset exceeds the size, and std::min keeps substr from throwing.
std::string NextWordSet(int& pos, std::string_view s, const TCharSet& delims) {
  std::size_t i = pos < 1 ? 0 : static_cast<std::size_t>(pos - 1);
  TWordSpan span;
  ScanWord(s, i, delims, span);
  pos = static_cast<int>(i) + 1;
  return std::string(s.substr(std::min(span.offset, s.size()), span.length));
}

}  // namespace

void ExtractWord(const char*& p, std::uint32_t& len, int max_len, std::string& word,
                 const TCharSet& delims) {
  ExtractWordImpl(p, len, max_len, word, delims);
}
void ExtractWord(const char*& p, std::size_t& len, int max_len, std::string& word,
                 const TCharSet& delims) {
  ExtractWordImpl(p, len, max_len, word, delims);
}
void ExtractWordEx(const char*& p, std::uint32_t& len, int max_len, std::string& word,
                   const TCharSet& delims, const TCharSet& ends) {
  ExtractWordExImpl(p, len, max_len, word, delims, ends);
}
void ExtractWordEx(const char*& p, std::size_t& len, int max_len, std::string& word,
                   const TCharSet& delims, const TCharSet& ends) {
  ExtractWordExImpl(p, len, max_len, word, delims, ends);
}

std::string NextWordSetL(int& pos, std::string_view s, const TCharSet& delims) {
  return NextWordSet(pos, s, delims);
}

std::string NextWordSetS(int& pos, std::string_view s, const TCharSet& delims) {
  // The cut applies on every call, so a pos beyond 255 yields an empty word.
  return NextWordSet(pos, s.substr(0, 255), delims);
}

// Each call moves pos forward by at least one character, so the loop ends. A text that ends in
// delimiters makes the last call return an empty word: "a b " gives "a", "b", "", and only that
// final empty entry is deleted.
void BreakApart(std::string_view s, TStrings& list, const TCharSet& delims) {
  list.Clear();
  int pos = 1;
  while (pos <= static_cast<int>(s.size())) list.Add(NextWordSetL(pos, s, delims));
  if (list.Count() > 0 && list.Get(list.Count() - 1).empty()) list.Delete(list.Count() - 1);
}

// ---------------------------------------------------------------------------------------------
// Text routines

std::string CopyUntil(std::string_view s, std::string_view stops) {
  return std::string(s.substr(0, s.find_first_of(stops)));
}

// The search resumes after the matched text in s, so inserted text is never searched: replacing
// "a" with "aa" in "aa" ends with "aaaa".
std::string Replace(std::string_view find, std::string_view with, std::string_view s) {
  if (find.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(find, from)) != std::string_view::npos; from = at + find.size()) {
    out.append(s, from, at - from);
    out.append(with);
  }
  out.append(s, from);
  return out;
}

std::string DeleteSubStr(std::string_view sub, std::string_view s) {
  std::string out(s);
  if (sub.empty()) return out;
  const std::size_t at = s.find(sub);
  if (at != std::string_view::npos) out.erase(at, sub.size());
  return out;
}

std::string ReverseStr(std::string_view s) { return std::string(s.rbegin(), s.rend()); }

// Stops at the first line that would overflow, without trying later, shorter lines. Example: with
// 250 characters joined, a 4-character line would make 255, so it and every line after it are left
// out.
std::string CommaText(const TStrings& list) {
  constexpr std::size_t kMaxLength = 254;
  std::string out;
  for (int i = 0; i < list.Count(); ++i) {
    const std::string line = list.Get(i);
    const std::size_t grown = out.size() + (i > 0 ? 1 : 0) + line.size();
    if (grown > kMaxLength) break;
    if (i > 0) out += ',';
    out += line;
  }
  return out;
}

// ':' also counts as a separator, so "C:\dir\a.b.txt" gives "a", cut at the first period.
std::string JustFileName(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\:");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  return std::string(name.substr(0, name.find('.')));
}

namespace {

// Splits ":ALIAS:TABLE"; false when s does not have that form.
bool SplitAliasTable(std::string_view s, std::string_view& alias, std::string_view& table) {
  // ":A:" passes (alias "A", empty table), so JustTableName falls back to the trimmed ":A:"; "::"
  // is rejected by the length test.
  s = Trim(s);
  if (s.size() <= 2 || s.front() != ':') return false;
  const std::size_t second = s.find(':', 1);
  if (second == std::string_view::npos) return false;
  alias = s.substr(1, second - 1);
  table = s.substr(second + 1);
  return true;
}

}  // namespace

std::string JustAliasName(std::string_view s) {
  std::string_view alias, table;
  return SplitAliasTable(s, alias, table) ? std::string(alias) : std::string();
}

std::string JustTableName(std::string_view s) {
  std::string_view alias, table;
  if (SplitAliasTable(s, alias, table) && !table.empty()) return std::string(table);
  return std::string(Trim(s));
}

std::string FullTableName(std::string_view dir, std::string_view table) {
  std::string out(dir);
  if (!out.empty() && out.back() != '/' && out.back() != '\\') out += '/';
  out += table;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Sorting

namespace {

// The pivot is copied out because exchanges can move the element it was taken from; both scratch
// buffers are allocated once per ArraySort call, each element_size bytes long.
struct ArraySorter {
  unsigned char* base;
  std::size_t size;
  const TArrayCompare& compare;
  std::vector<unsigned char> pivot;
  std::vector<unsigned char> swap;

  unsigned char* At(int i) const { return base + static_cast<std::size_t>(i) * size; }

  void Exchange(int i, int j) {
    std::memcpy(swap.data(), At(i), size);
    std::memcpy(At(i), At(j), size);
    std::memcpy(At(j), swap.data(), size);
  }

  // Partition exchange; recurses into the smaller part and loops on the larger one, so the depth
  // stays logarithmic whatever the input.
  void Sort(int left, int right) {
    while (left < right) {
      int i = left;
      int j = right;
      // The middle element is chosen, so input that is already sorted does not degrade into
      // unbalanced partitions.
      std::memcpy(pivot.data(), At(left + (right - left) / 2), size);
      do {
        while (compare(At(i), pivot.data()) < 0) ++i;
        while (compare(At(j), pivot.data()) > 0) --j;
        if (i <= j) {
          if (i != j) Exchange(i, j);
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - left < right - i) {
        Sort(left, j);
        left = i;
      } else {
        Sort(i, right);
        right = j;
      }
    }
  }
};

}  // namespace

void ArraySort(void* base, std::size_t element_size, int count, const TArrayCompare& compare) {
  // A null base or a zero element size returns before any buffer is allocated.
  if (base == nullptr || count < 2 || element_size < 1) return;
  ArraySorter sorter{static_cast<unsigned char*>(base), element_size, compare,
                     std::vector<unsigned char>(element_size), std::vector<unsigned char>(element_size)};
  sorter.Sort(0, count - 1);
}

// ---------------------------------------------------------------------------------------------
// uuencoding

namespace {

// A value of 0 is written as '`' rather than a space, so encoded text holds no blanks; UUValue
// masks with 63, so both ' ' (32) and '`' (96) decode to 0.
char UUChar(unsigned v) { return v == 0 ? '`' : static_cast<char>(32 + v); }
unsigned UUValue(char c) { return (static_cast<unsigned char>(c) - 32u) & 63u; }

void EncodeGroup(const unsigned char* b, char* out) {
  // Example: "Cat" (0x43 0x61 0x74) gives the values 16, 54, 5 and 52, which are written as
  // "0V%T".
  out[0] = UUChar(b[0] >> 2);
  out[1] = UUChar(((b[0] & 3u) << 4) | (b[1] >> 4));
  out[2] = UUChar(((b[1] & 15u) << 2) | (b[2] >> 6));
  out[3] = UUChar(b[2] & 63u);
}

void DecodeGroup(const char* in, unsigned char* b) {
  const unsigned v0 = UUValue(in[0]), v1 = UUValue(in[1]), v2 = UUValue(in[2]), v3 = UUValue(in[3]);
  b[0] = static_cast<unsigned char>((v0 << 2) | (v1 >> 4));
  b[1] = static_cast<unsigned char>(((v1 & 15u) << 4) | (v2 >> 2));
  b[2] = static_cast<unsigned char>(((v2 & 3u) << 6) | v3);
}

}  // namespace

void UUEncode(const void* source, char* dest, int count) {
  if (count <= 0 || count % 3 != 0) return;
  const auto* in = static_cast<const unsigned char*>(source);
  for (int i = 0; i < count; i += 3, dest += 4) EncodeGroup(in + i, dest);
}

void UUEncodeEx(const void* source, int count, std::string& s) {
  // Example: count 5 gives whole 3 and rest 2, so the string holds 8 characters and the last group
  // is padded with one zero byte; a count of 0 or less gives an empty string.
  const int whole = count > 0 ? count / 3 * 3 : 0;
  const int rest = count > 0 ? count - whole : 0;
  s.assign(static_cast<std::size_t>(whole / 3 * 4 + (rest ? 4 : 0)), '\0');
  UUEncode(source, s.data(), whole);
  if (rest) {
    unsigned char group[3] = {0, 0, 0};
    std::memcpy(group, static_cast<const unsigned char*>(source) + whole, static_cast<std::size_t>(rest));
    EncodeGroup(group, s.data() + whole / 3 * 4);
  }
}

void UUDecode(const char* source, void* dest, int count) {
  if (count <= 0 || count % 4 != 0) return;
  auto* out = static_cast<unsigned char*>(dest);
  for (int i = 0; i < count; i += 4, out += 3) DecodeGroup(source + i, out);
}

void UUDecodeEx(std::string_view s, void* dest, int count) {
  if (count <= 0) return;
  const int whole = count / 3 * 3;
  const int rest = count - whole;
  // The same length rule as UUEncodeEx: count 4 needs 8 characters.
  const std::size_t needed = static_cast<std::size_t>(whole / 3 * 4 + (rest ? 4 : 0));
  if (s.size() < needed) RaiseLexhoundError(kErrInvalidParameter);
  UUDecode(s.data(), dest, whole / 3 * 4);
  if (rest) {
    unsigned char group[3];
    // The last group is decoded into a local buffer so that only `rest` bytes reach dest, and
    // nothing is written past count.
    DecodeGroup(s.data() + whole / 3 * 4, group);
    std::memcpy(static_cast<unsigned char*>(dest) + whole, group, static_cast<std::size_t>(rest));
  }
}

}  // namespace lexhound
