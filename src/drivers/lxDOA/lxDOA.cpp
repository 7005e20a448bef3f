/*
 * Adapts the SQL words and text links to Direct Oracle Access datasets. Statements are upper-cased
 * by default. Each statement the links set on their own dataset has its variables redeclared with
 * Oracle types. The dataset's read-only flag is switched around finds, scans, posts and property
 * reads and writes, and editable finds also select ROWID. Commits go through the dataset's
 * session, while text links read names from Oracle's catalog views through a separate read-only
 * dataset on the same session.
 */
#include "drivers/lxDOA/lxDOA.h"

#include <strings.h>

#include <cctype>
#include <iterator>
#include <vector>

#include "engine/lxConst.h"
#include "platform/Cleanup.h"

namespace lexhound {

namespace {

std::string Capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string LogonDatabaseOf(const TOracleDataSet* data_set) {
  const TOracleSession* session = data_set != nullptr ? data_set->Session() : nullptr;
  // Empty when there is no dataset or the dataset has no session.
  return session != nullptr ? session->LogonDatabase() : std::string();
}

// The Oracle type of a statement variable of the links: the words, their parts and the uuencoded
// set are text, the stored set is long raw, counts, sizes, segments and locations are integers.
TOracleType VariableType(const std::string& name) {
  // Names are matched case-insensitively; a name not listed here, and not lxBlob, is declared an
  // integer.
  for (const char* text : {"lxWord", "lxLike", "lxReverse", "lxChar"})
    if (strcasecmp(name.c_str(), text) == 0) return TOracleType::otString;
  if (strcasecmp(name.c_str(), "lxBlob") == 0) return TOracleType::otLongRaw;
  return TOracleType::otInteger;
}

// Drops every variable of the dataset and declares those its statement names, with their types.
void DeclareStatementVariables(TOracleDataSet& data_set) {
  std::vector<std::string> names;
  for (int i = 0; i < data_set.Params().Count(); ++i) names.push_back(data_set.Params()[i].Name());
  data_set.DeleteVariables();
  // Each name is redeclared with the type that VariableType gives it.
  for (const std::string& name : names) data_set.DeclareVariable(name, VariableType(name));
}

}  // namespace

// --- Words link ----------------------------------------------------------------------------------

TlxCustomWordsDOALink::TlxCustomWordsDOALink(TComponent* owner) : TlxWordsSQLLink(owner) {
  // Replaces the base capabilities with transactions alone.
  capabilities_ = TCapabilities{TCapability::cpTrans};
  // Upper case is on from the start; Reset turns it on again.
  upper_case_ = true;
}

TOracleDataSet& TlxCustomWordsDOALink::SafeDataSet() const {
  TOracleDataSet* data_set = OracleDataSet();
  // Raises when the dataset is missing or is not a TOracleDataSet.
  if (data_set == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  return *data_set;
}

std::string TlxCustomWordsDOALink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? LogonDatabaseOf(OracleDataSet()) : TlxWordsSQLLink::GetDataSetInfo(code);
}

void TlxCustomWordsDOALink::CreateDataSet() {
  // The Oracle type names are set at every create, overriding any values set before.
  Params().SetValues("Blob", "LONG RAW");
  Params().SetValues("Null", "NULL");
  Params().SetValues("VarChar", "VARCHAR2");
  TlxWordsSQLLink::CreateDataSet();
}

void TlxCustomWordsDOALink::DoAfterSQL(TStrings& sql) {
  TOracleDataSet* data_set = OracleDataSet();
  // Only the statement of the link's own dataset is rewritten and redeclared; other lists get only
  // the base processing.
  const bool own = data_set != nullptr && &sql == &data_set->SQL();
  const bool find =
      statement_kind_ == TWordsQueries::wqGotoWord1 || statement_kind_ == TWordsQueries::wqGotoWord2;
  // An editable find has its first line replaced: for table WORDS this gives "SELECT
  // WORDS.*,WORDS.ROWID FROM WORDS", and the lines after it are kept.
  if (own && find && !find_read_only_ && sql.Count() > 0) {
    const std::string table = GetDataSetInfo(diTableName);
    sql.Put(0, "SELECT " + table + ".*," + table + ".ROWID FROM " + table);
  }
  TlxWordsSQLLink::DoAfterSQL(sql);
  // Variables are declared after the base processing, so they match the final statement.
  if (own) DeclareStatementVariables(*data_set);
}

bool TlxCustomWordsDOALink::GotoWord(const std::string& word, std::int32_t segment, bool read_only) {
  TOracleDataSet& data_set = SafeDataSet();
  // The dataset is closed before its read-only flag changes.
  Close();
  data_set.SetReadOnly(read_only);
  // The find statement holds the ROWID column exactly when its row may be edited.
  if (read_only != find_read_only_) {
    find_read_only_ = read_only;
    // The current statement kind is forgotten, so the statement built for the other mode is not
    // reused and the next find passes through DoAfterSQL again.
    statement_kind_ = TWordsQueries::wqNone;
  }
  return TlxWordsSQLLink::GotoWord(word, segment, read_only);
}

void TlxCustomWordsDOALink::PrepareScan(const std::string& pattern, char any_char, char one_char) {
  TOracleDataSet& data_set = SafeDataSet();
  Close();
  // Scans run with an editable dataset.
  data_set.SetReadOnly(false);
  TlxWordsSQLLink::PrepareScan(pattern, any_char, one_char);
}

void TlxCustomWordsDOALink::Post() {
  // Whether the current statement is a find is taken before the post runs.
  const bool find =
      statement_kind_ == TWordsQueries::wqGotoWord1 || statement_kind_ == TWordsQueries::wqGotoWord2;
  // Runs on every exit, including one by exception; after a post on a found row the dataset is
  // read-only again.
  TFinally read_only([this, find] {
    if (TOracleDataSet* data_set = OracleDataSet(); find && data_set != nullptr) data_set->SetReadOnly(true);
  });
  TlxWordsSQLLink::Post();
}

void TlxCustomWordsDOALink::PropertiesLookup(TStrings& sql) {
  TOracleDataSet& data_set = SafeDataSet();
  // The whole statement is upper-cased, turning :lxWord into :LXWORD, which is the variable set
  // below.
  sql.SetText(Capitals("SELECT * FROM " + GetDataSetInfo(diTableName) + " WHERE lxWord = :lxWord"));
  DeclareStatementVariables(data_set);
  data_set.SetVariable("LXWORD", StoredText(PropertiesMarker()));
}

void TlxCustomWordsDOALink::ReadProperties(TStream& stream) {
  TOracleDataSet& data_set = SafeDataSet();
  // The dataset is read-only after the read, even when the read fails.
  TFinally read_only([&data_set] { data_set.SetReadOnly(true); });
  TlxWordsSQLLink::ReadProperties(stream);
}

void TlxCustomWordsDOALink::SaveProperties(TStream& stream) {
  TOracleDataSet& data_set = SafeDataSet();
  TFinally read_only([&data_set] { data_set.SetReadOnly(true); });
  // Writable while the properties are saved, and read-only again afterwards.
  data_set.SetReadOnly(false);
  TlxWordsSQLLink::SaveProperties(stream);
}

// Starts nothing on the session; it goes straight to TlxWordsDataSetLink's start, and the
// session's work is committed in CommitTransactions.
void TlxCustomWordsDOALink::StartTransactions() { TlxWordsDataSetLink::StartTransactions(); }

void TlxCustomWordsDOALink::CommitTransactions() {
  const TOracleDataSet* data_set = OracleDataSet();
  // Commits everything pending on the session; without a dataset or session nothing is committed,
  // but the base commit still runs.
  if (TOracleSession* session = data_set != nullptr ? data_set->Session() : nullptr) session->Commit();
  TlxWordsDataSetLink::CommitTransactions();
}

void TlxCustomWordsDOALink::Reset() {
  TlxWordsSQLLink::Reset();
  // Upper case is turned back on after the base reset.
  upper_case_ = true;
}

TlxMakeWordsDOALink::TlxMakeWordsDOALink(TComponent* owner) : TlxCustomWordsDOALink(owner) {
  make_link_ = true;
  // Build links add blob and char storage to transactions.
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

// --- Text link -----------------------------------------------------------------------------------

TlxCustomTextDOALink::TlxCustomTextDOALink(TComponent* owner) : TlxTextSQLLink(owner) { upper_case_ = true; }

std::string TlxCustomTextDOALink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? LogonDatabaseOf(OracleDataSet()) : TlxTextSQLLink::GetDataSetInfo(code);
}

void TlxCustomTextDOALink::DoAfterSQL(TStrings& sql) {
  TlxTextSQLLink::DoAfterSQL(sql);
  TOracleDataSet* data_set = OracleDataSet();
  // As in the words link, only the link's own statement has its variables redeclared.
  if (data_set != nullptr && &sql == &data_set->SQL()) DeclareStatementVariables(*data_set);
}

namespace {

// Runs `look_up` with `data_set` read-only, then gives the dataset its flag back.
template <class LookUp>
void ReadOnlyLookup(TOracleDataSet* data_set, LookUp&& look_up) {
  if (data_set == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  // The earlier flag is restored on every exit, so Highest and Lowest run read-only without
  // changing the caller's setting.
  const bool was = data_set->ReadOnly();
  data_set->SetReadOnly(true);
  TFinally restore([data_set, was] { data_set->SetReadOnly(was); });
  look_up();
}

}  // namespace

void TlxCustomTextDOALink::Highest() {
  ReadOnlyLookup(OracleDataSet(), [this] { TlxTextSQLLink::Highest(); });
}

void TlxCustomTextDOALink::Lowest() {
  ReadOnlyLookup(OracleDataSet(), [this] { TlxTextSQLLink::Lowest(); });
}

void TlxCustomTextDOALink::ReadCatalog(const char* const* lines, std::size_t count, TStrings& list) {
  list.Clear();
  const TOracleDataSet* data_set = OracleDataSet();
  // Without a dataset the list stays empty; a dataset without a session raises.
  if (data_set == nullptr) return;
  if (data_set->Session() == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  // A separate dataset leaves the link's own statement and variables untouched.
  TOracleDataSet catalog;
  catalog.SetSession(data_set->Session());
  catalog.SetReadOnly(true);
  for (std::size_t i = 0; i < count; ++i) catalog.SQL().Add(lines[i]);
  catalog.DeleteVariables();
  catalog.DeclareVariable("OWNER", TOracleType::otString);
  catalog.DeclareVariable("TABLENAME", TOracleType::otString);
  // The owner is fixed to SYSTEM, so only that owner's tables are found; the name is upper-cased
  // because Oracle's catalog stores unquoted names in upper case.
  catalog.SetVariable("OWNER", "SYSTEM");
  catalog.SetVariable("TABLENAME", Capitals(TableName()));
  // Each row adds its first column to the list.
  for (catalog.Open(); !catalog.Eof(); catalog.Next()) list.Add(catalog.Fields(0)->AsString());
}

void TlxCustomTextDOALink::GetFieldNames(TStrings& list) {
  // Columns come sorted by name, not in table order.
  static const char* const kLines[] = {"SELECT COLUMN_NAME", "FROM ALL_TAB_COLUMNS",
                                       "WHERE OWNER = :OWNER AND TABLE_NAME = :TABLENAME",
                                       "ORDER BY COLUMN_NAME"};
  ReadCatalog(kLines, std::size(kLines), list);
}

void TlxCustomTextDOALink::GetIndexNames(TStrings& list, bool /*all*/) {
  // Lists the leading column of each index (position 1), not index names; DISTINCT lists a column
  // that leads several indexes once.
  static const char* const kLines[] = {
      "SELECT DISTINCT COLUMN_NAME", "FROM ALL_IND_COLUMNS",
      "WHERE TABLE_OWNER = :OWNER AND TABLE_NAME = :TABLENAME AND COLUMN_POSITION = 1",
      "ORDER BY COLUMN_NAME"};
  ReadCatalog(kLines, std::size(kLines), list);
}

void TlxCustomTextDOALink::Reset() {
  TlxTextSQLLink::Reset();
  // Upper case is turned back on after the base reset.
  upper_case_ = true;
}

}  // namespace lexhound
