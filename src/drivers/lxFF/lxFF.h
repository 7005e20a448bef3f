#pragma once

// The FlashFiler driver: words and text links over FlashFiler tables (TffTable), the registry entry
// "FlashFiler TffTable" with clear, create, exclusive and transaction procedures (registered when
// the library is loaded), and the updater-aware table TlxffTable.
//
// FlashFiler tables: the word index is added after the table is created, with the table closed;
// so are the like and reverse indexes; like order needs an index over lxLike;lxWord only on a table
// without an lxLike field; orders are selected by index field names; writes are batched in
// transactions of the table's database. A build keeps every set in lxBlob unless BytesFieldSize
// is set.

#include "drivers/lxFF/ffdb.h"
#include "links/lxDSKeyed.h"
#include "links/lxDSUpdates.h"

namespace lexhound {

// The table behaviour of this driver.
TKeyedTableTraits FFTableTraits();

class TlxCustomWordsFFLink : public TlxWordsKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomWordsFFLink, TlxWordsKeyedTableLink)

 public:
  explicit TlxCustomWordsFFLink(TComponent* owner = nullptr) : TlxWordsKeyedTableLink(owner, FFTableTraits()) {}

  TffTable* ffTable() const { return dynamic_cast<TffTable*>(DataSet()); }
  void SetffTable(TffTable* value) { SetDataSet(value); }
};

// The words link of searches and updates. Settings: AfterPost, Transactions, ffTable, Version.
class TlxWordsFFLink : public TlxCustomWordsFFLink {
  LEXHOUND_CLASS(TlxWordsFFLink, TlxCustomWordsFFLink)

 public:
  explicit TlxWordsFFLink(TComponent* owner = nullptr) : TlxCustomWordsFFLink(owner) {}
};

// The words link of a build. Settings: AfterPost, BytesFieldSize, LikeFieldSize (5), Params,
// ReverseField, Transactions, WordFieldSize (20), ffTable, Version.
class TlxMakeWordsFFLink : public TlxCustomWordsFFLink {
  LEXHOUND_CLASS(TlxMakeWordsFFLink, TlxCustomWordsFFLink)

 public:
  explicit TlxMakeWordsFFLink(TComponent* owner = nullptr);
};

class TlxCustomTextFFLink : public TlxTextKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomTextFFLink, TlxTextKeyedTableLink)

 public:
  explicit TlxCustomTextFFLink(TComponent* owner = nullptr) : TlxTextKeyedTableLink(owner) {}

  TffTable* ffTable() const { return dynamic_cast<TffTable*>(DataSet()); }
  void SetffTable(TffTable* value) { SetDataSet(value); }
};

// The text link of searches. Settings: AfterProcess, OnMaxIndex, OnMinIndex, OnProcessField,
// SubFieldNames, ffTable, Version.
class TlxTextFFLink : public TlxCustomTextFFLink {
  LEXHOUND_CLASS(TlxTextFFLink, TlxCustomTextFFLink)

 public:
  explicit TlxTextFFLink(TComponent* owner = nullptr) : TlxCustomTextFFLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, FieldNames, IndexFieldName, OnMaxIndex,
// OnMinIndex, OnProcessField, ffTable, Version.
class TlxMakeTextFFLink : public TlxCustomTextFFLink {
  LEXHOUND_CLASS(TlxMakeTextFFLink, TlxCustomTextFFLink)

 public:
  explicit TlxMakeTextFFLink(TComponent* owner = nullptr) : TlxCustomTextFFLink(owner) {}
};

// A FlashFiler table that keeps an index current: it tells its Updater of every insert, edit,
// delete and cancel, each record change committed with the index changes it causes (see
// TlxDataSetUpdates). Settings beyond the table's: AfterUpdate, Updater, UpdatesEnabled.
class TlxffTable : public TlxUpdateAware<TffTable> {
  LEXHOUND_CLASS(TlxffTable, TffTable)

 public:
  explicit TlxffTable(TComponent* owner = nullptr)
      : TlxUpdateAware<TffTable>(owner, [this] { return Connection(); }) {}
};

// The registry entry of this driver (registered when the library is loaded).
const TDriverInfo& FFDriverInfo();

}  // namespace lexhound
