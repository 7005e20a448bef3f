/*
 * Implements the Advantage table on the SQLite table base. Opening and creating check the table
 * type before the base class runs. The file name comes from DatabaseName and TableName. Each
 * insert or update first checks its written blob fields against the one-shot length set by
 * SetBinaryLength, so a mismatch raises before the base class stores anything.
 */
#include "drivers/lxADS/adstable.h"

#include <filesystem>
#include <utility>

#include "data/DBError.h"

namespace lexhound {

void TAdsTable::SetTableType(TAdsTableType value) {
  CheckInactive("the table type");
  table_type_ = value;
}

std::string TAdsTable::FullFileName() const {
  std::filesystem::path file = std::filesystem::path(DatabaseName()) / TableName();
  // For example, DatabaseName "/data" and TableName "docs" give "/data/docs.adt", while "docs.dat"
  // keeps its own extension.
  if (!file.has_extension()) file += ".adt";
  return file.string();
}

void TAdsTable::CheckTableType() const {
  if (table_type_ != TAdsTableType::ttAdsADT) DatabaseError("Only ADT tables are supported");
}

void TAdsTable::InternalOpen() {
  CheckTableType();
  TSQLiteCustomTable::InternalOpen();
}

void TAdsTable::DoCreateTable() {
  CheckTableType();
  TSQLiteCustomTable::DoCreateTable();
}

void TAdsTable::CheckBinaryLength(const std::vector<TValue>& row, const std::vector<bool>& written) {
  // The announcement is reset to -1 before checking, so it is used up even when this check raises.
  const std::int64_t expected = std::exchange(binary_length_, -1);
  if (expected < 0) return;
  for (int i = 0; i < FieldCount(); ++i) {
    // Only blob fields that this write sets are checked; unflagged fields and other types are
    // skipped.
    if (!written[static_cast<std::size_t>(i)] || Fields(i)->DataType() != TFieldType::ftBlob) continue;
    const TValue& value = row[static_cast<std::size_t>(i)];
    // Null counts as 0 bytes; a value that is not bytes is measured by its string form.
    const std::size_t length = value.IsNull() ? 0 : (value.IsBytes() ? value.Bytes() : value.ToString()).size();
    // With 10 announced, a 12-byte blob raises; every blob written in the same record must match
    // that one length.
    if (static_cast<std::int64_t>(length) != expected) {
      DatabaseError("Blob field " + Fields(i)->FieldName() + " written with " + std::to_string(length) +
                    " bytes where " + std::to_string(expected) + " were announced");
    }
  }
}

void TAdsTable::InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) {
  CheckBinaryLength(row, assigned);
  TSQLiteCustomTable::InternalInsert(row, assigned);
}

void TAdsTable::InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) {
  CheckBinaryLength(row, modified);
  TSQLiteCustomTable::InternalUpdate(row, modified);
}

}  // namespace lexhound
