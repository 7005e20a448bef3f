#pragma once

// The SQLite driver: words and text links over keyed tables of SQLite database files (TSQLiteTable),
// and the registry entry "SQLite TSQLiteTable" with clear, create, exclusive and transaction
// procedures, registered when the library is loaded.
//
// Its tables behave as follows: the word index is the table's primary index, defined when the
// table is created; the like and reverse indexes are added after a build; like order needs an
// index over lxLike;lxWord; orders are selected by index field names; writes are batched in
// transactions of the table's database.

#include "data/sqlite/Table.h"
#include "links/lxDSKeyed.h"
#include "links/lxDSUpdates.h"

namespace lexhound {

// The table behaviour of this driver.
TKeyedTableTraits SQLiteTableTraits();

class TlxCustomWordsSQLiteLink : public TlxWordsKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomWordsSQLiteLink, TlxWordsKeyedTableLink)

 public:
  explicit TlxCustomWordsSQLiteLink(TComponent* owner = nullptr);

  TSQLiteTable* SQLiteTable() const { return dynamic_cast<TSQLiteTable*>(DataSet()); }
  void SetSQLiteTable(TSQLiteTable* value) { SetDataSet(value); }

  // The locations of a whole build live in the table kLocationsTable of the same database. A build
  // drops the row of its words table before it changes anything; updaters keep it current through
  // NoteLocations, or drop it when they cannot.
  void SaveLocations(std::int32_t lowest, std::int32_t highest, const TcvBits& locations) override;
  void ForgetLocations() override;
  std::optional<TStoredLocations> ReadLocations() override;
  void BeforeState(TlxEngine& engine, TEngineState state) override;
};

// The words link of searches and updates. Settings: AfterPost, Transactions, SQLiteTable, Version.
class TlxWordsSQLiteLink : public TlxCustomWordsSQLiteLink {
  LEXHOUND_CLASS(TlxWordsSQLiteLink, TlxCustomWordsSQLiteLink)

 public:
  explicit TlxWordsSQLiteLink(TComponent* owner = nullptr) : TlxCustomWordsSQLiteLink(owner) {}
};

// The words link of a build: may set the table layout. Stores the first 28 bytes of every set in
// lxBytes, so that most rows are written and read without a blob. Settings: AfterPost,
// BytesFieldSize, LikeFieldSize (5), Params, ReverseField, Transactions, WordFieldSize (20),
// SQLiteTable, Version.
class TlxMakeWordsSQLiteLink : public TlxCustomWordsSQLiteLink {
  LEXHOUND_CLASS(TlxMakeWordsSQLiteLink, TlxCustomWordsSQLiteLink)

 public:
  static constexpr std::int32_t kDefaultBytesFieldSize = 28;

  explicit TlxMakeWordsSQLiteLink(TComponent* owner = nullptr);

  // A build writes far more than it reads: while it runs (esMake, indexes included) the table's
  // connection reads without its memory map, out of which SQLite would copy every page it changes.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

 private:
  // Gives the connection its memory map back.
  void Remap();

  TSQLiteDatabase* unmapped_ = nullptr;  // the connection whose map is off during the build
};

class TlxCustomTextSQLiteLink : public TlxTextKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomTextSQLiteLink, TlxTextKeyedTableLink)

 public:
  explicit TlxCustomTextSQLiteLink(TComponent* owner = nullptr) : TlxTextKeyedTableLink(owner) {}

  TSQLiteTable* SQLiteTable() const { return dynamic_cast<TSQLiteTable*>(DataSet()); }
  void SetSQLiteTable(TSQLiteTable* value) { SetDataSet(value); }
};

// The text link of searches: the fields and location field come from the index's properties.
// Settings: AfterProcess, OnMaxIndex, OnMinIndex, OnProcessField, SubFieldNames, SQLiteTable,
// Version.
class TlxTextSQLiteLink : public TlxCustomTextSQLiteLink {
  LEXHOUND_CLASS(TlxTextSQLiteLink, TlxCustomTextSQLiteLink)

 public:
  explicit TlxTextSQLiteLink(TComponent* owner = nullptr) : TlxCustomTextSQLiteLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, FieldNames, IndexFieldName, OnMaxIndex,
// OnMinIndex, OnProcessField, SQLiteTable, Version.
class TlxMakeTextSQLiteLink : public TlxCustomTextSQLiteLink {
  LEXHOUND_CLASS(TlxMakeTextSQLiteLink, TlxCustomTextSQLiteLink)

 public:
  explicit TlxMakeTextSQLiteLink(TComponent* owner = nullptr) : TlxCustomTextSQLiteLink(owner) {}
};

// A table of an SQLite database that keeps an index current: it tells its Updater of every insert,
// edit, delete and cancel, and commits each record change with the index changes it causes (see
// TlxDataSetUpdates). Settings beyond the table's: AfterUpdate, Updater, UpdatesEnabled. Answers the
// update display's notify message.
class TlxSQLiteTable : public TlxUpdateAware<TSQLiteTable> {
  LEXHOUND_CLASS(TlxSQLiteTable, TSQLiteTable)

 public:
  explicit TlxSQLiteTable(TComponent* owner = nullptr)
      : TlxUpdateAware<TSQLiteTable>(owner, [this] { return Connection(); }) {}
};

// The registry entry of this driver (registered when the library is loaded).
const TDriverInfo& SQLiteDriverInfo();

}  // namespace lexhound
