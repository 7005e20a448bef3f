#include "drivers/lxFF/lxFF.h"

namespace lexhound {

TKeyedTableTraits FFTableTraits() {
  TKeyedTableTraits traits;
  traits.word_index = TKeyedTableTraits::TWordIndex::wiCloseAndAdd;
  traits.side_index = TKeyedTableTraits::TSideIndex::siCloseAndAdd;
  traits.like_check = TKeyedTableTraits::TLikeCheck::lcFieldsWhenNoLikeField;
  traits.use_index_names = false;
  traits.transactions = true;
  return traits;
}

TlxMakeWordsFFLink::TlxMakeWordsFFLink(TComponent* owner) : TlxCustomWordsFFLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpBytes};
}

namespace {

void Clear(TDataSet& data_set, bool delete_table) {
  keyed_table::ClearWith(data_set, delete_table, &keyed_table::DeleteIgnoringFailure);
}

TDriverInfo MakeDriverInfo() {
  TDriverInfo info;
  info.Name = "FlashFiler TffTable";
  info.DataSetClass = &TffTable::StaticClass();
  info.MakeTextLinkClass = &TlxMakeTextFFLink::StaticClass();
  info.MakeWordsLinkClass = &TlxMakeWordsFFLink::StaticClass();
  info.TextLinkClass = &TlxTextFFLink::StaticClass();
  info.WordsLinkClass = &TlxWordsFFLink::StaticClass();
  info.ClearProc = &Clear;
  info.CreateProc = &keyed_table::Create;
  info.ExclusiveProc = &keyed_table::Exclusive;
  info.TransactionProc = &keyed_table::Transaction;
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& FFDriverInfo() { return registered; }

}  // namespace lexhound
