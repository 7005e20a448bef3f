#pragma once

// Words tables written beside the one they replace: make and convert build into "<words>_building"
// and swap it in only once complete, so that a failed or interrupted run leaves an existing index
// exactly as it was.

#include <cstdint>
#include <string>

#include "Index.h"

namespace lexhound::cli {

// "<words>_building".
std::string BuildTableName(const std::string& words);
// TCliError when `words` or its build table is the text table `text_table` or exists without being a
// words table (the message names `option`, the option that chose the name).
void CheckBuildTarget(TDatabaseFile& file, const std::string& words, const std::string& text_table,
                      const std::string& option);
// Swaps the finished `build` table in place of `words` in one transaction: the old words table is
// dropped, the build table and its indexes take its name, and the record locations stored for the
// build go with it.
void SwapIn(TDatabaseFile& file, const std::string& build, const std::string& words);
// Drops `table` when it exists, with the record locations stored for it.
void DropTable(TDatabaseFile& file, const std::string& table);

// "812 bytes", "12.3 KB", "45.6 MB"; "?" for a negative size.
std::string FormatBytes(std::int64_t bytes);

}  // namespace lexhound::cli
