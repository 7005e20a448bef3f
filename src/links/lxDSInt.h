#pragma once

// Helpers shared by the lxDS*.cpp files; not part of the unit's interface.

#include <string>
#include <string_view>

#include "platform/Cleanup.h"

namespace lexhound::detail {

// ASCII case-insensitive equality, the way field and index names compare.
bool SameText(std::string_view a, std::string_view b);

}  // namespace lexhound::detail
