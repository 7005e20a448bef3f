#pragma once

// Advantage's keyed tables on this platform: one file per table, an SQLite database file named for
// the table in the folder DatabaseName ("docs" is DatabaseName/docs.adt), holding that table and
// its indexes. The library's operations are those of every keyed table of the data layer (index
// definitions and selection, search keys, exclusive opening, create and delete), the table type, and
// the length of the next blob written. Advantage tables have no transactions.

#include <cstdint>
#include <string>
#include <vector>

#include "data/sqlite/Table.h"

namespace lexhound {

enum class TAdsTableType : std::uint8_t { ttAdsADT, ttAdsCDX };

class TAdsTable : public TSQLiteCustomTable {
  LEXHOUND_CLASS(TAdsTable, TSQLiteCustomTable)

 public:
  explicit TAdsTable(TComponent* owner = nullptr) : TSQLiteCustomTable(owner) {}

  // This layer stores ADT tables only: opening or creating a table of another type raises.
  TAdsTableType TableType() const { return table_type_; }
  void SetTableType(TAdsTableType value);
  // The table's file: DatabaseName, then TableName with ".adt" when it has no extension.
  std::string FullFileName() const;

  // The length of the blob that the next record written (posted insert or edit) stores: a blob
  // field written with any other length makes that write fail, changing nothing. The next write
  // uses the announcement up, whether it succeeds or not; -1 announces nothing.
  void SetBinaryLength(std::int64_t length) { binary_length_ = length; }
  std::int64_t BinaryLength() const { return binary_length_; }

 protected:
  std::string DatabaseFile() const override { return FullFileName(); }
  void InternalOpen() override;
  void DoCreateTable() override;
  void InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) override;
  void InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) override;

 private:
  void CheckTableType() const;
  // Checks the blob fields written (flagged in `written`) against the announced length.
  void CheckBinaryLength(const std::vector<TValue>& row, const std::vector<bool>& written);

  TAdsTableType table_type_ = TAdsTableType::ttAdsADT;
  std::int64_t binary_length_ = -1;
};

}  // namespace lexhound
