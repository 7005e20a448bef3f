#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lexhound {

// Conversions between Windows-1252, the single-byte code page of the engine's texts, and UTF-8.
// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// controls of the same number both ways, so every byte string survives a round trip.

// What a character that Windows-1252 lacks becomes: the ASCII substitute control. The engine's
// delimiter sets always hold it and neither a wildcard nor the expression grammar can be it, so such
// a character only ever separates words. ('?', the old replacement, is the one-character wildcard.)
inline constexpr char kUnmappedChar = '\x1A';

std::string AnsiToUtf8(std::string_view ansi);
// A character Windows-1252 lacks, and each malformed UTF-8 sequence, becomes kUnmappedChar.
std::string Utf8ToAnsi(std::string_view utf8);
// The number of kUnmappedChar that Utf8ToAnsi has produced in this process, on any thread: a
// program reads it to tell its user that characters were left out.
std::uint64_t UnmappedCharCount();
// True when every byte is below 128: the text reads the same in both encodings.
bool IsAscii(std::string_view text);

}  // namespace lexhound
