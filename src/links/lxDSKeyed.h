#pragma once

// The logic every keyed-table driver shares: the words and text links over a TCustomTable of the
// data layer, and the driver registry's procedures for such tables. A driver names its own link
// classes and dataset property and states how its library differs (TKeyedTableTraits); everything
// else lives here once.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "data/Table.h"
#include "links/lxDS.h"

namespace lexhound {

class TStream;

// How one keyed-table library creates indexes, checks the like index and runs transactions.
struct TKeyedTableTraits {
  // When the word index (WordIndexName over WordIndexFields, unique) comes into being.
  enum class TWordIndex : std::uint8_t {
    wiPrimaryAtCreate,  // defined with the primary option by AddFields: the table is born with it
    wiCloseAndAdd,      // AddWordIndex closes the table, then adds it
    wiAdd,              // AddWordIndex adds it to the table as it is
  };
  // How the like and reverse indexes are added after a build.
  enum class TSideIndex : std::uint8_t {
    siAddOrDefine,  // added to the open table, or defined when the table is closed
    siCloseAndAdd,  // the table is closed first
    siAdd,          // added as the table is
  };
  // Which like index must exist once the properties are read; without it like order is off.
  enum class TLikeCheck : std::uint8_t {
    lcFieldsWhenLikeField,    // with an lxLike field: an index over LikeIndexFields
    lcFieldsWhenNoLikeField,  // without an lxLike field: an index over LikeIndexFields
    lcNameWhenLikeField,      // with an lxLike field: an index named LikeIndexName
  };

  TWordIndex word_index = TWordIndex::wiPrimaryAtCreate;
  TSideIndex side_index = TSideIndex::siAddOrDefine;
  TLikeCheck like_check = TLikeCheck::lcFieldsWhenLikeField;
  // SetOrder selects index names instead of index field names.
  bool use_index_names = false;
  // The words links batch writes in transactions of the table's database (capability cpTrans).
  bool transactions = true;
};

// The words link over a keyed table of the data layer.
class TlxWordsKeyedTableLink : public TlxWordsBaseTableLink {
  LEXHOUND_CLASS(TlxWordsKeyedTableLink, TlxWordsBaseTableLink)

 public:
  TlxWordsKeyedTableLink(TComponent* owner, const TKeyedTableTraits& traits);

  const TKeyedTableTraits& Traits() const { return traits_; }
  // The dataset as a keyed table (null without one).
  TCustomTable* Table() const;

  // Codes diDatabaseName .. diIndexFieldNames; "Invalid parameter" for any other code. Without a
  // dataset Get gives "" and Set does nothing.
  std::string GetDataSetInfo(std::int32_t code) override;
  void SetDataSetInfo(std::int32_t code, const std::string& value) override;

  // The words table's columns and, for a table born with its word index, that index's definition.
  void AddFields() override;
  void AddWordIndex() override;
  void AddLikeIndex() override;
  void AddReverseIndex() override;
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override;

  // Opens the table in word order and reads the properties row; then checks the like index and
  // switches like order off when it is missing. "Properties not found" without the row or its blob.
  void ReadProperties(TStream& stream) override;
  // Writes the properties row (unless the parameter "SaveProperties" is false): the row found by
  // its key when an index is active, otherwise a new row.
  void SaveProperties(TStream& stream) override;

  // With Transactions > 0 and the table open outside a transaction, starts one on its database.
  void StartTransactions() override;
  // Commits the database's transaction when the open table has one.
  void CommitTransactions() override;

 protected:
  enum class TPropertiesMode : std::uint8_t { pmRead, pmWrite };
  // Finds (or, writing, creates) the properties row and reads or writes the record in `stream`.
  // The table's position and control updates are restored also on failure.
  virtual void Properties(TStream& stream, TPropertiesMode mode);
  // Whether the like index that like order needs exists (TKeyedTableTraits::TLikeCheck).
  virtual bool LikeIndexPresent();
  // Adds a like or reverse index as the library does.
  virtual void AddSideIndex(const std::string& name, const std::string& fields);
  // Commits the transaction of the table's database (CommitTransactions).
  virtual void CommitDatabase(TCustomTable& table);
  // Called before a blob of `length` bytes is written into the current row: the properties record
  // (the whole stream) or the part of a set that lxBytes does not hold. Nothing by default.
  virtual void BeforeBlobWrite(std::int64_t length);

  TCustomTable& SafeTable() const;

 private:
  TKeyedTableTraits traits_;
  // Whether the open transaction was begun by this link (and is this link's to commit).
  bool owns_transaction_ = false;
};

// The text link over a keyed table of the data layer.
class TlxTextKeyedTableLink : public TlxTextBaseTableLink {
  LEXHOUND_CLASS(TlxTextKeyedTableLink, TlxTextBaseTableLink)

 public:
  explicit TlxTextKeyedTableLink(TComponent* owner = nullptr);

  TCustomTable* Table() const;

  // Codes diDatabaseName .. diIndexDirection for Get, up to diIndexFieldNames for Set; "Invalid
  // parameter" for any other code.
  std::string GetDataSetInfo(std::int32_t code) override;
  void SetDataSetInfo(std::int32_t code, const std::string& value) override;
  // Goes to the first record whose location is at or after `location` in the active order (the
  // index over the location field while an engine works). False without an index field.
  bool GotoNearestLocation(std::int32_t location) override;
  // On a closed table with a table name, a name that is not one of its fields becomes "".
  void SetIndexFieldName(const std::string& name) override;
  // "Could not update index names" (a general error) when the index definitions cannot be read.
  void GetIndexNames(TStrings& list, bool all) override;

 protected:
  // The first field of the active order ("" when it has none).
  virtual std::string FirstIndexField();
  // "D" when the index over IndexFieldName descends, else "A".
  virtual std::string IndexDirection();
  TCustomTable& SafeTable() const;
};

// Driver registry procedures for keyed tables of the data layer.
namespace keyed_table {
// The table of a registry procedure; "DataSet not supported" for a dataset that is none.
TCustomTable& AsTable(TDataSet& data_set);
// Closes the table; with `delete_table`, drops it when it exists (a failing existence test counts
// as absent); clears field and index definitions and the index selection. A table that cannot be
// dropped (open elsewhere) stops the caller before anything changes.
void Clear(TDataSet& data_set, bool delete_table);
// Clear with the library's own way of dropping the table, `drop`, which reports no failure.
void ClearWith(TDataSet& data_set, bool delete_table, const std::function<void(TCustomTable&)>& drop);
// Whether the table exists; a failing test counts as no.
bool ExistsOrNo(TCustomTable& table);
// Drops the table; a failure is ignored (the create that follows reports a table still there).
void DeleteIgnoringFailure(TCustomTable& table);
void Create(TDataSet& data_set);
void Exclusive(TDataSet& data_set, bool exclusive);
// 1 starts, 2 commits, 3 rolls back a transaction of the table's database.
void Transaction(TDataSet& data_set, std::int32_t action);

// The registry entry of a driver for tables of class `Table`, with its link classes and the
// procedures above; a driver replaces those its library does otherwise.
template <class Table, class MakeTextLink, class MakeWordsLink, class TextLink, class WordsLink>
TDriverInfo DriverInfo(std::string name) {
  TDriverInfo info;
  info.Name = std::move(name);
  info.DataSetClass = &Table::StaticClass();
  info.MakeTextLinkClass = &MakeTextLink::StaticClass();
  info.MakeWordsLinkClass = &MakeWordsLink::StaticClass();
  info.TextLinkClass = &TextLink::StaticClass();
  info.WordsLinkClass = &WordsLink::StaticClass();
  info.ClearProc = &Clear;
  info.CreateProc = &Create;
  info.ExclusiveProc = &Exclusive;
  info.TransactionProc = &Transaction;
  return info;
}
}  // namespace keyed_table

}  // namespace lexhound
