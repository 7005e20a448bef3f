#pragma once

// Words tables written beside the one they replace: make and convert build into "<words>_building"
// and swap it in (TIndexDatabase::SwapIn) only once complete, so that a failed or interrupted run leaves an
// existing index exactly as it was.

#include <cstdint>
#include <string>

#include "Database.h"

namespace lexhound::cli {

// "<words>_building".
std::string BuildTableName(const std::string& words);
// TCliError when `words` or its build table is the text table `text_table` or exists without being a
// words table (the message names `option`, the option that chose the name).
void CheckBuildTarget(TIndexDatabase& database, const std::string& words, const std::string& text_table,
                      const std::string& option);
// "812 bytes", "12.3 KB", "45.6 MB"; "?" for a negative size.
std::string FormatBytes(std::int64_t bytes);

}  // namespace lexhound::cli
