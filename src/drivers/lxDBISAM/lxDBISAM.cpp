/*
 * Configures the DBISAM driver. Its traits make the word index the primary index at create and
 * turn transactions on. Every commit, whether by a words link or by the registry's transaction
 * procedure, is followed by a flush of the database file. Clear deletes the table when it exists,
 * and the entry is registered when the library loads.
 */
#include "drivers/lxDBISAM/lxDBISAM.h"

namespace lexhound {

TKeyedTableTraits DBISAMTableTraits() {
  TKeyedTableTraits traits;
  traits.word_index = TKeyedTableTraits::TWordIndex::wiPrimaryAtCreate;
  traits.side_index = TKeyedTableTraits::TSideIndex::siAddOrDefine;
  traits.like_check = TKeyedTableTraits::TLikeCheck::lcFieldsWhenLikeField;
  traits.use_index_names = false;
  traits.transactions = true;
  return traits;
}

TlxMakeWordsDBISAMLink::TlxMakeWordsDBISAMLink(TComponent* owner) : TlxCustomWordsDBISAMLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpBytes};
  SetBytesFieldSize(kDefaultBytesFieldSize);
}

void TlxCustomWordsDBISAMLink::CommitDatabase(TCustomTable& table) {
  TlxWordsKeyedTableLink::CommitDatabase(table);
  // The flush comes after the base commit, since only committed data is moved into the file; a
  // table other than TDBISAMTable throws std::bad_cast.
  dynamic_cast<TDBISAMTable&>(table).FlushBuffers();
}

void DBISAMTransaction(TDataSet& data_set, std::int32_t action) {
  keyed_table::Transaction(data_set, action);
  // Only a commit flushes; starts and rollbacks pass through unchanged.
  if (action == kTransactionCommit) dynamic_cast<TDBISAMTable&>(keyed_table::AsTable(data_set)).FlushBuffers();
}

namespace {

void Clear(TDataSet& data_set, bool delete_table) {
  keyed_table::ClearWith(data_set, delete_table, [](TCustomTable& table) {
    // The table is deleted only when ExistsOrNo holds, and a failed delete does not stop the
    // clear.
    if (keyed_table::ExistsOrNo(table)) keyed_table::DeleteIgnoringFailure(table);
  });
}

TDriverInfo MakeDriverInfo() {
  TDriverInfo info = keyed_table::DriverInfo<TDBISAMTable, TlxMakeTextDBISAMLink, TlxMakeWordsDBISAMLink,
                                             TlxTextDBISAMLink, TlxWordsDBISAMLink>("ElevateSoft TDBISAMTable");
  info.ClearProc = &Clear;
  info.TransactionProc = &DBISAMTransaction;
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& DBISAMDriverInfo() { return registered; }

}  // namespace lexhound
