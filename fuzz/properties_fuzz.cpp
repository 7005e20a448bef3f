// Feeds properties records to the program's search and statistics through the properties row of a
// real index. Input: one byte choosing the words table (lxBytes or lxChar layout), then the record.
// Every reading command either works or refuses the index; none may crash or read out of bounds.

#include <cstdint>

#include "IndexRig.h"

using lexhound::fuzz::TIndexRig;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  TIndexRig& rig = TIndexRig::Get();
  const std::string table = (data[0] & 1) != 0 ? lexhound::fuzz::kCharTable : lexhound::fuzz::kBytesTable;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(rig.Db(), ("UPDATE " + table + " SET lxBlob = ?1 WHERE lxWord = ?2").c_str(), -1, &update,
                     nullptr);
  sqlite3_bind_blob(update, 1, data + 1, static_cast<int>(size - 1), SQLITE_STATIC);
  sqlite3_bind_text(update, 2, lexhound::fuzz::kPropertiesWord, -1, SQLITE_STATIC);
  if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(rig.Db()) != 1) std::abort();
  sqlite3_finalize(update);

  rig.Run(lexhound::cli::RunSearch, {"--words", table, "horse or ship"});
  rig.Run(lexhound::cli::RunSearch, {"--words", table, "--logic", "not", "--rank", "count", "grey"});
  rig.Run(lexhound::cli::RunStats, {"--words", table});
  rig.Restore();
  return 0;
}
