/*
 * Binds the generic SQL words and text links to a TIBQuery. Database-name lookups read the query's
 * database, and every words-side transaction step goes through SafeTransaction, which raises
 * before a query without a transaction object is used. StartTransactions records in
 * owns_transaction_ that it opened the transaction itself, and CommitTransactions commits
 * retaining only when that flag is set. Each override does its driver step and then, or first,
 * defers to the base link.
 */
#include "drivers/lxIBX/lxIBX.h"

#include "data/DBError.h"
#include "engine/lxConst.h"

namespace lexhound {

namespace {

// Empty when either the query or its database is missing, so the info lookup never raises for an
// unassigned data set.
std::string DatabaseNameOf(const TIBQuery* query) {
  const TIBDatabase* database = query != nullptr ? query->Database() : nullptr;
  return database != nullptr ? database->DatabaseName() : std::string();
}

}  // namespace

TlxCustomWordsIBXLink::TlxCustomWordsIBXLink(TComponent* owner) : TlxWordsSQLLink(owner) {
  // Replaces the base capabilities rather than adding to them, so only transactions are
  // advertised; the build link adds its own on top.
  capabilities_ = TCapabilities{TCapability::cpTrans};
}

std::string TlxCustomWordsIBXLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseNameOf(IBQuery()) : TlxWordsSQLLink::GetDataSetInfo(code);
}

TIBTransaction& TlxCustomWordsIBXLink::SafeTransaction() const {
  TIBQuery* query = IBQuery();
  // The query check must come first, because the transaction check dereferences the query.
  if (query == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  if (query->Transaction() == nullptr) DatabaseError("Transaction not assigned");
  return *query->Transaction();
}

void TlxCustomWordsIBXLink::CreateDataSet() {
  SafeQuery();
  TIBTransaction& transaction = SafeTransaction();
  if (!transaction.InTransaction()) transaction.StartTransaction();
  TlxWordsSQLLink::CreateDataSet();
  // Commits even when the transaction was already active on entry, so the create always ends the
  // transaction.
  transaction.Commit();
}

void TlxCustomWordsIBXLink::StartTransactions() {
  // With Transactions at 0 nothing is started here and owns_transaction_ keeps its value.
  if (transactions_ > 0) {
    TIBTransaction& transaction = SafeTransaction();
    if (!transaction.InTransaction()) {
      transaction.StartTransaction();
      owns_transaction_ = true;
    }
  }
  TlxWordsDataSetLink::StartTransactions();
}

void TlxCustomWordsIBXLink::CommitTransactions() {
  if (owns_transaction_) {
    TIBTransaction& transaction = SafeTransaction();
    if (transaction.InTransaction()) transaction.CommitRetaining();
  }
  TlxWordsDataSetLink::CommitTransactions();
}

void TlxCustomWordsIBXLink::BeforeState(TlxEngine& engine, TEngineState state) {
  TlxWordsSQLLink::BeforeState(engine, state);
  // Statements already in the update object are kept; the link's own are copied in only when the
  // modify statement is empty.
  if (state != TEngineState::esUpdate) return;
  TUpdateSQL* updates = SafeQuery().UpdateObject();
  if (updates == nullptr) RaiseLexhoundError(kErrInvalidParameter);
  if (updates->ModifySQL().Count() > 0) return;
  qDelete(updates->DeleteSQL());
  qInsert(updates->InsertSQL());
  qUpdate(updates->ModifySQL());
}

TlxMakeWordsIBXLink::TlxMakeWordsIBXLink(TComponent* owner) : TlxCustomWordsIBXLink(owner) {
  make_link_ = true;
  // Adds blob and char support to the transaction capability set by the base constructor.
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

std::string TlxCustomTextIBXLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseNameOf(IBQuery()) : TlxTextSQLLink::GetDataSetInfo(code);
}

void TlxCustomTextIBXLink::GetFieldNames(TStrings& list) {
  list.Clear();
  TIBQuery* query = IBQuery();
  if (query == nullptr) return;
  // Unlike a missing query, which yields an empty list, a query without a database raises.
  if (query->Database() == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  query->Database()->GetFieldNames(TableName(), list);
}

void TlxCustomTextIBXLink::GetIndexNames(TStrings& list, bool /*all*/) { list.Clear(); }

}  // namespace lexhound
