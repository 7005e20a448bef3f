/*
 * Helpers shared by the commands that write a words table beside the one it replaces: the name of
 * the build table, a guard against overwriting a table that is not a words table, and a byte count
 * for the final reports.
 */
#include "BuildTable.h"

#include <cstdio>

namespace lexhound::cli {

std::string BuildTableName(const std::string& words) { return words + "_building"; }

void CheckBuildTarget(TIndexDatabase& database, const std::string& words, const std::string& text_table,
                      const std::string& option) {
  // Both the target and its build table are checked, because the build table is dropped and the
  // target replaced; a table that does not exist passes.
  for (const std::string& name : {words, BuildTableName(words)}) {
    if (name == text_table || (database.TableExists(name) && !database.IsWordsTable(name)))
      throw TCliError("table '" + name + "' exists and is not a Lexhound words table; choose another " + option);
  }
}

std::string FormatBytes(std::int64_t bytes) {
  char text[32];
  if (bytes < 0) return "?";
  // The thresholds are 10240 bytes and 10 MiB: 9000 gives "9000 bytes" and 20480 gives "20.0 KB".
  if (bytes < 10 * 1024) std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  else if (bytes < 10 * 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
  else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

}  // namespace lexhound::cli
