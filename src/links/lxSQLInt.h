#pragma once

// Helpers shared by the lxSQL*.cpp files; not part of the unit's interface.

#include <string>
#include <vector>

#include "platform/Strings.h"

namespace lexhound::detail {

// Replaces the lines of `sql` by `lines`; whoever listens hears of one change.
void ReplaceLines(TStrings& sql, const std::vector<std::string>& lines);
// Upper-cases the letters of every line of `sql` (ASCII letters only, so UTF-8 text stays whole).
void UpperCaseLines(TStrings& sql);
// `text` with its ASCII letters upper-cased.
std::string AsciiUpper(std::string text);

}  // namespace lexhound::detail
