/*
 * Supplies the FlashFiler driver's table behaviour, the build words link's extra set storage and
 * the driver's registry entry, which the keyed-table helpers build and which is registered once
 * when the library is loaded. FFDriverInfo hands back that same entry.
 */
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
  // Deletes go through DeleteIgnoringFailure, so a delete that fails does not stop the rest of the
  // clear.
  keyed_table::ClearWith(data_set, delete_table, &keyed_table::DeleteIgnoringFailure);
}

TDriverInfo MakeDriverInfo() {
  TDriverInfo info = keyed_table::DriverInfo<TffTable, TlxMakeTextFFLink, TlxMakeWordsFFLink, TlxTextFFLink,
                                             TlxWordsFFLink>("FlashFiler TffTable");
  info.ClearProc = &Clear;
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& FFDriverInfo() { return registered; }

}  // namespace lexhound
