/*
 * Adapts the SQL words and text links to InterBase Objects queries, and registers a driver entry
 * that drops and creates whole TIBOTable tables. Around each find, scan, post and properties
 * access, the words link switches the query between live and read-only. It counts scan steps to
 * release passed rows, and pairs BeginBusy with EndBusy across a build's BeforeState and
 * AfterState through made_busy_. Create statements map each field definition to a column type from
 * kColumnTypes or the IBOColumnTypes overrides, and run through RunBeside.
 */
#include "drivers/lxIBO/lxIBO.h"

#include <exception>

#include "data/DBError.h"
#include "engine/lxConst.h"
#include "platform/Cleanup.h"

namespace lexhound {

using enum TWordsQueries;

TlxMakeWordsIBOLink::TlxMakeWordsIBOLink(TComponent* owner) : TlxCustomWordsIBOLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

void TlxCustomWordsIBOLink::SetTableName(const std::string& value) {
  TlxWordsSQLLink::SetTableName(value);
  // The key relation is only set when a query is attached; otherwise only the link's table name
  // changes.
  if (TIBOQuery* query = IBOQuery()) query->SetKeyRelation(value);
}

std::string TlxCustomWordsIBOLink::GetDataSetInfo(std::int32_t code) {
  if (code != diDatabaseName) return TlxWordsSQLLink::GetDataSetInfo(code);
  const TIBOQuery* query = IBOQuery();
  return query != nullptr ? query->DatabaseName() : std::string();
}

void TlxCustomWordsIBOLink::SetLive(bool live) {
  TIBOQuery* query = IBOQuery();
  if (query == nullptr) return;
  // Read-only and request-live are always set as opposites; with no query attached nothing
  // changes.
  query->SetReadOnly(!live);
  query->SetRequestLive(live);
}

void TlxCustomWordsIBOLink::CreateDataSet() {
  SafeQuery();
  bool dropped = true;
  try {
    Execute(&TlxWordsSQLLink::qDropTable);
  } catch (const std::exception&) {
    dropped = false;  // the table need not exist
  }
  TIBOQuery* query = IBOQuery();
  TIBOTransaction* transaction = query != nullptr ? query->Transaction() : nullptr;
  // The active transaction is committed only after a drop that succeeded, so the create runs after
  // the drop is committed; a failing commit is left for the create to report.
  if (dropped && transaction != nullptr && transaction->InTransaction()) {
    try {
      transaction->Commit();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the create says whether the table can be had
    }
  }
  Execute(&TlxWordsSQLLink::qCreateTable);
  // The create is committed at once whenever it left a transaction active.
  if (transaction != nullptr && transaction->InTransaction()) transaction->Commit();
}

void TlxCustomWordsIBOLink::CommitTransactions() {
  TIBOQuery* query = IBOQuery();
  TIBOTransaction* transaction = query != nullptr ? query->Transaction() : nullptr;
  if (transaction != nullptr && transaction->InTransaction()) transaction->Commit();
  // The query's transaction is committed before the base commit work runs.
  TlxWordsSQLLink::CommitTransactions();
}

bool TlxCustomWordsIBOLink::GotoWord(const std::string& word, std::int32_t segment, bool read_only) {
  SafeQuery();
  SetLive(!read_only);
  return TlxWordsSQLLink::GotoWord(word, segment, read_only);
}

void TlxCustomWordsIBOLink::PrepareScan(const std::string& pattern, char any_char, char one_char) {
  SafeQuery();
  // Resetting the count makes the release rhythm start from this scan, not from an earlier one.
  steps_ = 0;
  SetLive(true);
  TlxWordsSQLLink::PrepareScan(pattern, any_char, one_char);
}

void TlxCustomWordsIBOLink::Next() {
  TlxWordsSQLLink::Next();
  TIBOQuery* query = IBOQuery();
  // The count is incremented before the test, so with kReleaseSteps 1024 rows are released after
  // the 1024th, 2048th, … Next, never at step 0.
  if (++steps_ % kReleaseSteps == 0 && query != nullptr) query->ReleaseBuffers();
}

void TlxCustomWordsIBOLink::Post() {
  // A scan goes on from the posted row; a found row is done with.
  const bool found_row = statement_kind_ != wqInsert && statement_kind_ != wqPrepareScan;
  TlxWordsSQLLink::Post();
  if (found_row) SetLive(false);
}

void TlxCustomWordsIBOLink::PropertiesLookup(TStrings& sql) {
  const std::string table = GetDataSetInfo(diTableName);
  // The marker is written into the statement text between quote_char_ characters, not passed as a
  // parameter.
  const std::string marker = quote_char_ + PropertiesMarker() + quote_char_;
  sql.BeginUpdate();
  // EndUpdate runs even if Clear or Add throws, so the list is never left in update mode.
  TFinally end([&sql] { sql.EndUpdate(); });
  sql.Clear();
  sql.Add("SELECT * FROM " + table);
  sql.Add("WHERE lxWord = " + marker);
}

void TlxCustomWordsIBOLink::ReadProperties(TStream& stream) {
  // The query reads with the result read-only, and stays read-only if the base read throws.
  TFinally read_only([this] { SetLive(false); });
  SetLive(false);
  TlxWordsSQLLink::ReadProperties(stream);
}

void TlxCustomWordsIBOLink::SaveProperties(TStream& stream) {
  // With the CreateDataSet parameter false, nothing is written and the query's live state is left
  // as it was.
  if (!BooleanParam("CreateDataSet", true)) return;
  TFinally read_only([this] { SetLive(false); });
  SetLive(true);
  TlxWordsSQLLink::SaveProperties(stream);
}

void TlxCustomWordsIBOLink::BeforeState(TlxEngine& engine, TEngineState state) {
  TIBOQuery* query = IBOQuery();
  // Only a make, with a query attached and no busy state already begun by this link, begins busy;
  // made_busy_ keeps a second make from calling BeginBusy twice.
  const bool start_busy = state == TEngineState::esMake && query != nullptr && !made_busy_;
  if (start_busy) {
    query->BeginBusy();
    made_busy_ = true;
  }
  // A make that cannot start ends its busy state here: no AfterState follows.
  bool started = false;
  TFinally undo([&] {
    if (start_busy && !started) EndMakeBusy();
  });
  TlxWordsSQLLink::BeforeState(engine, state);
  // Set only once the base BeforeState returns; if it throws, the finalizer ends the busy state
  // just begun.
  started = true;
}

void TlxCustomWordsIBOLink::AfterState(TlxEngine& engine, TEngineState state) {
  // Other states, or a make that this link did not mark busy, pass straight through.
  if (state != TEngineState::esMake || !made_busy_) {
    TlxWordsSQLLink::AfterState(engine, state);
    return;
  }
  TFinally idle([this] { EndMakeBusy(); });
  TlxWordsSQLLink::AfterState(engine, state);
}

void TlxCustomWordsIBOLink::EndMakeBusy() {
  // The flag is cleared before EndBusy, so the next build can begin busy even if EndBusy throws.
  made_busy_ = false;
  if (TIBOQuery* query = IBOQuery()) query->EndBusy();
}

std::string TlxCustomTextIBOLink::GetDataSetInfo(std::int32_t code) {
  if (code != diDatabaseName) return TlxTextSQLLink::GetDataSetInfo(code);
  const TIBOQuery* query = IBOQuery();
  return query != nullptr ? query->DatabaseName() : std::string();
}

void TlxCustomTextIBOLink::GetFieldNames(TStrings& list) {
  list.Clear();
  TIBOQuery* query = IBOQuery();
  if (query == nullptr) return;
  // With no query attached the list stays empty; a query without a database raises instead.
  if (query->Database() == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  // A temporary table on the query's database and transaction reads the field definitions of
  // TableName.
  TIBOTable table;
  table.SetDatabase(query->Database());
  table.SetTransaction(query->Transaction());
  table.SetTableName(TableName());
  table.FieldDefs().Update();
  for (const TFieldDef& def : table.FieldDefs().List()) list.Add(def.Name);
}

void TlxCustomTextIBOLink::GetIndexNames(TStrings& list, bool /*all*/) { list.Clear(); }

// --- Whole tables --------------------------------------------------------------------------------

namespace {

// key is the name looked up in IBOColumnTypes; column is the default type used when that lookup is
// empty.
struct TColumnType {
  TFieldType type;
  const char* key;
  const char* column;
};

// InterBase's types of the first dialect, in which DATE holds a day and its time.
constexpr TColumnType kColumnTypes[] = {
    {TFieldType::ftString, "String", "VARCHAR(%d)"},  {TFieldType::ftSmallint, "SmallInt", "SMALLINT"},
    {TFieldType::ftInteger, "Integer", "INTEGER"},    {TFieldType::ftAutoInc, "AutoInc", "INTEGER"},
    {TFieldType::ftWord, "Word", "INTEGER"},          {TFieldType::ftBoolean, "Boolean", "VARCHAR(1)"},
    {TFieldType::ftFloat, "Float", "DOUBLE"},         {TFieldType::ftCurrency, "Currency", "DOUBLE"},
    {TFieldType::ftDate, "Date", "DATE"},             {TFieldType::ftTime, "Time", "DATE"},
    {TFieldType::ftDateTime, "DateTime", "DATE"},     {TFieldType::ftBlob, "Blob", "BLOB"},
    {TFieldType::ftMemo, "Memo", "BLOB SUB_TYPE 1"},
};

std::string ColumnType(const TFieldDef& def) {
  for (const TColumnType& known : kColumnTypes) {
    if (known.type != def.DataType) continue;
    // Example: an ftString field of Size 40 with no override gives "VARCHAR(40)"; only the first
    // "%d" is replaced.
    std::string column = IBOColumnTypes().Values(known.key);
    if (column.empty()) column = known.column;
    if (const std::size_t at = column.find("%d"); at != std::string::npos)
      column.replace(at, 2, std::to_string(def.Size));
    return column;
  }
  // Any field type absent from kColumnTypes raises.
  RaiseLexhoundError(kErrDataTypeNotSupported);
}

TIBOTable& AsIBOTable(TDataSet& data_set) {
  auto* table = dynamic_cast<TIBOTable*>(&data_set);
  if (table == nullptr) RaiseLexhoundError(kErrDataSetNotSupported);
  return *table;
}

// Runs `lines` through a statement of its own on the table's database and transaction, and commits:
// retaining the context of a transaction the application had begun, wholly one that the statement
// began, so that no transaction is left open that the application does not know of.
void RunBeside(TIBOTable& table, const std::vector<std::string>& lines) {
  TIBOQuery statement;
  statement.SetDatabase(table.Database());
  statement.SetTransaction(table.Transaction());
  statement.SQL().BeginUpdate();
  for (const std::string& line : lines) statement.SQL().Add(line);
  statement.SQL().EndUpdate();
  TIBODatabase* database = table.Database();
  // Sampled before ExecSQL, because the statement itself may begin a transaction.
  const bool begun_before = database != nullptr && database->InTransaction();
  statement.ExecSQL();
  if (begun_before) {
    database->CommitRetaining();
  } else if (database != nullptr && database->InTransaction()) {
    database->Commit();
  }
}

TDriverInfo MakeDriverInfo() {
  TDriverInfo info;
  info.Name = "IBObjects TIBOTable";
  info.DataSetClass = &TIBOTable::StaticClass();
  // The table is closed and unprepared before the drop; a failed drop is ignored, and field
  // definitions and index selection are cleared in every case.
  info.ClearProc = [](TDataSet& data_set, bool delete_table) {
    TIBOTable& table = AsIBOTable(data_set);
    table.Close();
    table.UnPrepare();
    if (delete_table) {
      try {
        RunBeside(table, {"DROP TABLE " + table.TableName()});
      } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the table need not exist
      }
    }
    table.FieldDefs().Clear();
    table.SetIndexFieldNames("");
    table.SetIndexName("");
  };
  info.CreateProc = [](TDataSet& data_set) {
    TIBOTable& table = AsIBOTable(data_set);
    RunBeside(table, IBOCreateTableLines(table));
  };
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

TStringList& IBOColumnTypes() {
  // One list shared by every caller, created on first use.
  static TStringList types;
  return types;
}

std::vector<std::string> IBOCreateTableLines(TIBOTable& table) {
  // Example: fields A (String, 10) and B (Integer) of table T give "CREATE TABLE T(", "A
  // VARCHAR(10),", "B INTEGER)".
  std::vector<std::string> lines = {"CREATE TABLE " + table.TableName() + "("};
  for (const TFieldDef& def : table.FieldDefs().List()) lines.push_back(def.Name + " " + ColumnType(def) + ",");
  std::string& last = lines.back();
  // The last field's trailing comma becomes the statement's closing parenthesis.
  if (last.ends_with(',')) last.back() = ')';
  return lines;
}

const TDriverInfo& IBODriverInfo() { return registered; }

}  // namespace lexhound
