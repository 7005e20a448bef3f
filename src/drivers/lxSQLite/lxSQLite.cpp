#include "drivers/lxSQLite/lxSQLite.h"

#include <utility>

#include "platform/Cleanup.h"

namespace lexhound {

TKeyedTableTraits SQLiteTableTraits() {
  TKeyedTableTraits traits;
  traits.word_index = TKeyedTableTraits::TWordIndex::wiPrimaryAtCreate;
  traits.side_index = TKeyedTableTraits::TSideIndex::siAddOrDefine;
  traits.like_check = TKeyedTableTraits::TLikeCheck::lcFieldsWhenLikeField;
  traits.use_index_names = false;
  traits.transactions = true;
  return traits;
}

TlxCustomWordsSQLiteLink::TlxCustomWordsSQLiteLink(TComponent* owner)
    : TlxWordsKeyedTableLink(owner, SQLiteTableTraits()) {}

TlxMakeWordsSQLiteLink::TlxMakeWordsSQLiteLink(TComponent* owner) : TlxCustomWordsSQLiteLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpBytes};
  SetBytesFieldSize(kDefaultBytesFieldSize);
}

void TlxMakeWordsSQLiteLink::BeforeState(TlxEngine& engine, TEngineState state) {
  if (state == TEngineState::esMake && unmapped_ == nullptr) {
    TSQLiteTable* table = SQLiteTable();
    auto* db = table != nullptr ? dynamic_cast<TSQLiteDatabase*>(table->Connection()) : nullptr;
    if (db != nullptr && db->MemoryMapped()) {
      db->SetMemoryMapped(false);
      unmapped_ = db;
    }
  }
  try {
    TlxCustomWordsSQLiteLink::BeforeState(engine, state);
  } catch (...) {
    if (state == TEngineState::esMake) Remap();
    throw;
  }
}

void TlxMakeWordsSQLiteLink::AfterState(TlxEngine& engine, TEngineState state) {
  TFinally remap([this, state] {
    if (state == TEngineState::esMake) Remap();
  });
  TlxCustomWordsSQLiteLink::AfterState(engine, state);
}

void TlxMakeWordsSQLiteLink::Remap() {
  if (unmapped_ != nullptr) std::exchange(unmapped_, nullptr)->SetMemoryMapped(true);
}

namespace {

TDriverInfo MakeDriverInfo() {
  TDriverInfo info;
  info.Name = "SQLite TSQLiteTable";
  info.DataSetClass = &TSQLiteTable::StaticClass();
  info.MakeTextLinkClass = &TlxMakeTextSQLiteLink::StaticClass();
  info.MakeWordsLinkClass = &TlxMakeWordsSQLiteLink::StaticClass();
  info.TextLinkClass = &TlxTextSQLiteLink::StaticClass();
  info.WordsLinkClass = &TlxWordsSQLiteLink::StaticClass();
  info.ClearProc = &keyed_table::Clear;
  info.CreateProc = &keyed_table::Create;
  info.ExclusiveProc = &keyed_table::Exclusive;
  info.TransactionProc = &keyed_table::Transaction;
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& SQLiteDriverInfo() { return registered; }

}  // namespace lexhound
