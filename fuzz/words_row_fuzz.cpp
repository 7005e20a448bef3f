// Feeds words-table rows to the program's search, hints and statistics: one word's row of a real
// index overwritten with lying lxCount and lxSize values and any bytes in the fields that hold its
// set. Input: a byte of flags (bit 0: the lxChar table rather than the lxBytes one; bits 1-4: the
// word; bit 5: lxCount null; bit 6: lxBlob null), lxCount and lxSize as 4 bytes each (little-endian),
// a length byte L, L bytes for lxBytes or lxChar, the rest for lxBlob. Every reading command either
// works or refuses the row; none may crash or read out of bounds.

#include <cstdint>
#include <cstring>
#include <string>

#include "IndexRig.h"

namespace {

using namespace lexhound::fuzz;

std::int32_t Int32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<std::int32_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  TIndexRig& rig = TIndexRig::Get();
  const std::uint8_t flags = data[0];
  const bool char_table = (flags & 1) != 0;
  const std::string table = char_table ? kCharTable : kBytesTable;
  const std::string word = kWords[((flags >> 1) & 15) % kWordCount];
  const std::size_t head = std::min<std::size_t>(data[9], size - 10);
  const std::uint8_t* first = data + 10;
  const std::uint8_t* rest = first + head;
  const std::size_t rest_size = size - 10 - head;

  sqlite3_stmt* update = nullptr;
  const std::string sql = "UPDATE " + table + " SET lxCount = ?1, lxSize = ?2, " + (char_table ? "lxChar" : "lxBytes") +
                          " = ?3, lxBlob = ?4 WHERE lxWord = upper(?5)";
  sqlite3_prepare_v2(rig.Db(), sql.c_str(), -1, &update, nullptr);
  if ((flags & 32) == 0) sqlite3_bind_int(update, 1, Int32(data + 1));
  sqlite3_bind_int(update, 2, Int32(data + 5));
  if (char_table)
    sqlite3_bind_text(update, 3, reinterpret_cast<const char*>(first), static_cast<int>(head), SQLITE_STATIC);
  else
    sqlite3_bind_blob(update, 3, first, static_cast<int>(head), SQLITE_STATIC);
  if ((flags & 64) == 0) sqlite3_bind_blob(update, 4, rest, static_cast<int>(rest_size), SQLITE_STATIC);
  sqlite3_bind_text(update, 5, word.c_str(), -1, SQLITE_STATIC);
  if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(rig.Db()) != 1) std::abort();
  sqlite3_finalize(update);

  rig.Run(lexhound::cli::RunSearch, {"--words", table, word});
  rig.Run(lexhound::cli::RunSearch, {"--words", table, "--rank", "count", word + " or horse or ship"});
  rig.Run(lexhound::cli::RunSearch, {"--words", table, "--logic", "not", word});
  rig.Run(lexhound::cli::RunSearch, {"--words", table, word.substr(0, 2) + "*"});
  rig.Run(lexhound::cli::RunHints, {"--words", table, word});
  rig.Run(lexhound::cli::RunStats, {"--words", table, "--word", word});
  rig.Restore();
  return 0;
}
