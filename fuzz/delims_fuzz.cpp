// Feeds encoded delimiter texts to the decoder and raw texts to the encoder. Whatever the input, an
// encoded text without code 0 decodes back to the text it was made from, a delimiter setting holds every character
// its decoded text names, and the set made from word characters never holds one of them.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/lxUtils.h"
#include "platform/Encoding.h"

using lexhound::TCharSet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Code 0 has no encoded form that reads back ("^@" stands for itself).
  if (text.find('\0') == std::string_view::npos &&
      lexhound::DecodeControlChars(lexhound::EncodeControlChars(text)) != text)
    std::abort();

  const lexhound::TWordDelims delims = lexhound::ParseWordDelims(text);
  for (unsigned char c : delims.text)
    if (!delims.set.Contains(c)) std::abort();
  if (text.find(lexhound::kControlCharsMarker) != std::string_view::npos)
    for (int c = 0; c < 32; ++c)
      if (!delims.set.Contains(static_cast<unsigned char>(c))) std::abort();

  TCharSet word_chars;
  for (unsigned char c : text) word_chars.Include(c);
  const lexhound::TWordDelims made = lexhound::ParseWordDelims(lexhound::MakeWordDelims(word_chars));
  for (int c = 1; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    if (word_chars.Contains(b) == made.set.Contains(b) && b != static_cast<unsigned char>(lexhound::kUnmappedChar) &&
        word_chars.Size() < 255) std::abort();
  }
  return 0;
}
