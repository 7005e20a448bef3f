#include "Marking.h"

#include "platform/Encoding.h"

namespace lexhound::cli {

namespace {

// Byte offsets in `utf8` of the characters of its Windows-1252 form (one byte per character), plus
// the end; empty when the two forms do not pair up character for character.
std::vector<std::size_t> CharacterOffsets(const std::string& utf8, const std::string& ansi) {
  std::vector<std::size_t> offsets;
  std::size_t i = 0;
  while (i < utf8.size()) {
    offsets.push_back(i);
    const auto c = static_cast<unsigned char>(utf8[i]);
    std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + n > utf8.size()) n = 1;
    i += n;
  }
  offsets.push_back(utf8.size());
  if (offsets.size() != ansi.size() + 1) offsets.clear();
  return offsets;
}

}  // namespace

std::vector<TSpan> MatchedSpans(TIndexSession& session, const std::string& utf8) {
  TlxSearch& search = session.Search();
  const std::string text = session.ToEngine(utf8);
  // In the code page each character is one byte: the spans lead back to the UTF-8 text's bytes.
  std::vector<std::size_t> offsets;
  if (search.Ansi()) {
    offsets = CharacterOffsets(utf8, text);
    if (offsets.empty()) return {};
  }
  std::vector<TSpan> spans;
  for (const TWordSpan& span : search.MatchedWordSpans(text)) {
    if (offsets.empty()) {
      spans.push_back({span.offset, span.length});
    } else {
      const std::size_t begin = offsets[span.offset];
      spans.push_back({begin, offsets[span.offset + span.length] - begin});
    }
  }
  return spans;
}

}  // namespace lexhound::cli
