#pragma once

#include <string>
#include <string_view>

namespace lexhound {

// Text helpers of the setup. Letter case is ASCII only: the names compared are paths, registry
// keys and script keys.
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool ContainsText(std::string_view text, std::string_view part);  // without regard to letter case
std::string Trim(std::string_view text);
// Every occurrence of `from` replaced by `to`, left to right, replacements not looked at again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace lexhound
