#pragma once

// The Advantage driver: words and text links over Advantage tables (TAdsTable), the registry entry
// "Advantage TAdsTable" with clear, create and exclusive procedures (registered when the library is
// loaded), and the updater-aware table TlxAdsTable.
//
// Advantage tables: the word index is added to the table after it is created, and so are the like
// and reverse indexes; like order needs the index named lxLike on a table with an lxLike field;
// orders are selected by index names (UseIndexNames); there are no transactions. Before a blob is
// written the table is told its length. A build keeps the first 28 bytes of every set in lxBytes.

#include "drivers/lxADS/adstable.h"
#include "links/lxDSKeyed.h"
#include "links/lxDSUpdates.h"

namespace lexhound {

// The table behaviour of this driver.
TKeyedTableTraits ADSTableTraits();

class TlxCustomWordsADSLink : public TlxWordsKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomWordsADSLink, TlxWordsKeyedTableLink)

 public:
  explicit TlxCustomWordsADSLink(TComponent* owner = nullptr) : TlxWordsKeyedTableLink(owner, ADSTableTraits()) {}

  TAdsTable* AdsTable() const { return dynamic_cast<TAdsTable*>(DataSet()); }
  void SetAdsTable(TAdsTable* value) { SetDataSet(value); }

  // Tells the table the length of the blob part of the set before writing it.
  void SaveData(const void* image) override;

 protected:
  void BeforeBlobWrite(std::int64_t length) override;
};

// The words link of searches and updates. Settings: AfterPost, AdsTable, Version.
class TlxWordsADSLink : public TlxCustomWordsADSLink {
  LEXHOUND_CLASS(TlxWordsADSLink, TlxCustomWordsADSLink)

 public:
  explicit TlxWordsADSLink(TComponent* owner = nullptr) : TlxCustomWordsADSLink(owner) {}
};

// The words link of a build; BytesFieldSize 28. Settings: AfterPost, BytesFieldSize, LikeFieldSize (5), Params,
// ReverseField, WordFieldSize (20), AdsTable, Version.
class TlxMakeWordsADSLink : public TlxCustomWordsADSLink {
  LEXHOUND_CLASS(TlxMakeWordsADSLink, TlxCustomWordsADSLink)

 public:
  static constexpr std::int32_t kDefaultBytesFieldSize = 28;

  explicit TlxMakeWordsADSLink(TComponent* owner = nullptr);
};

class TlxCustomTextADSLink : public TlxTextKeyedTableLink {
  LEXHOUND_CLASS(TlxCustomTextADSLink, TlxTextKeyedTableLink)

 public:
  explicit TlxCustomTextADSLink(TComponent* owner = nullptr) : TlxTextKeyedTableLink(owner) {}

  TAdsTable* AdsTable() const { return dynamic_cast<TAdsTable*>(DataSet()); }
  void SetAdsTable(TAdsTable* value) { SetDataSet(value); }

  // The name in upper case, then as every keyed table does.
  void SetIndexFieldName(const std::string& name) override;

 protected:
  // The index field names (code 4) and always "A" (code 5).
  std::string FirstIndexField() override;
  std::string IndexDirection() override;
};

// The text link of searches. Settings: AfterProcess, OnMaxIndex, OnMinIndex, OnProcessField,
// SubFieldNames, AdsTable, Version.
class TlxTextADSLink : public TlxCustomTextADSLink {
  LEXHOUND_CLASS(TlxTextADSLink, TlxCustomTextADSLink)

 public:
  explicit TlxTextADSLink(TComponent* owner = nullptr) : TlxCustomTextADSLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, FieldNames, IndexFieldName, OnMaxIndex,
// OnMinIndex, OnProcessField, AdsTable, Version.
class TlxMakeTextADSLink : public TlxCustomTextADSLink {
  LEXHOUND_CLASS(TlxMakeTextADSLink, TlxCustomTextADSLink)

 public:
  explicit TlxMakeTextADSLink(TComponent* owner = nullptr) : TlxCustomTextADSLink(owner) {}
};

// An Advantage table that keeps an index current: it tells its Updater of every insert, edit,
// delete and cancel (see TlxDataSetUpdates). Advantage tables have no transactions, so that a
// record change and the index changes it causes are written one after the other. Settings beyond
// the table's: AfterUpdate, Updater, UpdatesEnabled.
class TlxAdsTable : public TlxUpdateAware<TAdsTable> {
  LEXHOUND_CLASS(TlxAdsTable, TAdsTable)

 public:
  explicit TlxAdsTable(TComponent* owner = nullptr)
      : TlxUpdateAware<TAdsTable>(owner, [] { return static_cast<TCustomConnection*>(nullptr); }) {}
};

// Clear closes the table and, with `delete_table`, deletes its files (the file name up to its first
// ".", with ".adt", ".adm" and ".adi"), ignoring failures, once the table's connection has let go
// of them; then it clears the field and index definitions and the index selection. Create makes an
// ADT table.
void ADSClear(TDataSet& data_set, bool delete_table);
void ADSCreate(TDataSet& data_set);

// The registry entry of this driver (registered when the library is loaded).
const TDriverInfo& ADSDriverInfo();

}  // namespace lexhound
