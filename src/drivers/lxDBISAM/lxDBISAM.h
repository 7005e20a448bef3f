#pragma once

// The DBISAM driver: words and text links over DBISAM tables (TDBISAMTable), the registry entry
// "ElevateSoft TDBISAMTable" with clear, create, exclusive and transaction procedures (registered when
// the library is loaded), and the updater-aware table TlxDBISAMTable.
//
// DBISAM tables: the word index is the table's primary index, defined when the table is created;
// the like and reverse indexes are added to the open table after a build (or defined on a closed
// one); like order needs an index over lxLike;lxWord on a table with an lxLike field; orders are
// selected by index field names; writes are batched in transactions of the table's database, each
// committed with a forced flush. A build keeps the first 28 bytes of every set in lxBytes.

#include "drivers/lxDBISAM/dbisamtb.h"
#include "links/lxDSKeyed.h"
#include "links/lxDSUpdates.h"

namespace lexhound {

// The table behaviour of this driver.
TKeyedTableTraits DBISAMTableTraits();

class TlxCustomWordsDBISAMLink : public TlxWordsKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomWordsDBISAMLink, TlxWordsKeyedTableLink)

 public:
  explicit TlxCustomWordsDBISAMLink(TComponent* owner = nullptr) : TlxWordsKeyedTableLink(owner, DBISAMTableTraits()) {}

  TDBISAMTable* DBISAMTable() const { return dynamic_cast<TDBISAMTable*>(DataSet()); }
  void SetDBISAMTable(TDBISAMTable* value) { SetDataSet(value); }

 protected:
  // Commits with a forced flush.
  void CommitDatabase(TCustomTable& table) override;
};

// The words link of searches and updates. Settings: AfterPost, Transactions, DBISAMTable, Version.
class TlxWordsDBISAMLink : public TlxCustomWordsDBISAMLink {
  LEXHOUND_CLASS(TlxWordsDBISAMLink, TlxCustomWordsDBISAMLink)

 public:
  explicit TlxWordsDBISAMLink(TComponent* owner = nullptr) : TlxCustomWordsDBISAMLink(owner) {}
};

// The words link of a build; BytesFieldSize 28. Settings: AfterPost, BytesFieldSize, LikeFieldSize (5), Params,
// ReverseField, Transactions, WordFieldSize (20), DBISAMTable, Version.
class TlxMakeWordsDBISAMLink : public TlxCustomWordsDBISAMLink {
  LEXHOUND_CLASS(TlxMakeWordsDBISAMLink, TlxCustomWordsDBISAMLink)

 public:
  static constexpr std::int32_t kDefaultBytesFieldSize = 28;

  explicit TlxMakeWordsDBISAMLink(TComponent* owner = nullptr);
};

class TlxCustomTextDBISAMLink : public TlxTextKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomTextDBISAMLink, TlxTextKeyedTableLink)

 public:
  explicit TlxCustomTextDBISAMLink(TComponent* owner = nullptr) : TlxTextKeyedTableLink(owner) {}

  TDBISAMTable* DBISAMTable() const { return dynamic_cast<TDBISAMTable*>(DataSet()); }
  void SetDBISAMTable(TDBISAMTable* value) { SetDataSet(value); }
};

// The text link of searches. Settings: AfterProcess, OnMaxIndex, OnMinIndex, OnProcessField,
// SubFieldNames, DBISAMTable, Version.
class TlxTextDBISAMLink : public TlxCustomTextDBISAMLink {
  LEXHOUND_CLASS(TlxTextDBISAMLink, TlxCustomTextDBISAMLink)

 public:
  explicit TlxTextDBISAMLink(TComponent* owner = nullptr) : TlxCustomTextDBISAMLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, FieldNames, IndexFieldName, OnMaxIndex,
// OnMinIndex, OnProcessField, DBISAMTable, Version.
class TlxMakeTextDBISAMLink : public TlxCustomTextDBISAMLink {
  LEXHOUND_CLASS(TlxMakeTextDBISAMLink, TlxCustomTextDBISAMLink)

 public:
  explicit TlxMakeTextDBISAMLink(TComponent* owner = nullptr) : TlxCustomTextDBISAMLink(owner) {}
};

// A DBISAM table that keeps an index current: it tells its Updater of every insert, edit,
// delete and cancel, each record change committed with the index changes it causes (see
// TlxDataSetUpdates). Settings beyond the table's: AfterUpdate, Updater, UpdatesEnabled.
class TlxDBISAMTable : public TlxUpdateAware<TDBISAMTable> {
  LEXHOUND_CLASS(TlxDBISAMTable, TDBISAMTable)

 public:
  explicit TlxDBISAMTable(TComponent* owner = nullptr)
      : TlxUpdateAware<TDBISAMTable>(owner, [this] { return Connection(); }) {}
};

// The registry procedure of transactions: 1 starts, 2 commits with a forced flush, 3 rolls back a
// transaction of the table's database.
void DBISAMTransaction(TDataSet& data_set, std::int32_t action);

// The registry entry of this driver (registered when the library is loaded).
const TDriverInfo& DBISAMDriverInfo();

}  // namespace lexhound
