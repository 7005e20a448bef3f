/*
 * Binds the SQL words and text links to TPGQuery, and registers a driver entry for whole TPGTable
 * tables. The words link picks a cursor location per operation: client side for lookups and hints,
 * server side for scans. DoAfterSQL post-processes each generated statement and pipelines only
 * while the query holds the insert statement; AfterState switches pipelining off again. Build
 * locations live in a side table keyed by words table name: a build deletes its row in BeforeState
 * and SaveLocations writes it back. The text link reads column and index names from the server
 * catalog.
 */
#include "drivers/lxPG/lxPG.h"

#include <libpq-fe.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "platform/Cleanup.h"
#include "platform/Encoding.h"

namespace lexhound {

namespace {

// Asks libpq for the name only on a connected connection, since PQdb needs a live handle;
// otherwise the result is empty.
std::string DatabaseNameOf(const TPGQuery* query) {
  TPGConnection* connection = query != nullptr ? query->Connection() : nullptr;
  return connection != nullptr && connection->Connected() ? PQdb(connection->Handle()) : std::string();
}

// After each "<VarChar>(n)" of the create statement `sql` (as the parameter VarChar names the type,
// in any case): COLLATE "C".
void AddByteCollation(TStrings& sql, const std::string& var_char) {
  // The leading space makes only a whole type name match: with VarChar "VARCHAR", "lxWord
  // VARCHAR(20)" matches but "NVARCHAR(20)" does not.
  const std::string type = " " + var_char + "(";
  const auto same_letter = [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  // Only the first match on each line gets the collation; a second VARCHAR column on the same line
  // stays unchanged.
  for (int i = 0; i < sql.Count(); ++i) {
    std::string line = sql.Get(i);
    const auto start = std::search(line.begin(), line.end(), type.begin(), type.end(), same_letter);
    if (start == line.end()) continue;
    // Finds the ')' after the match's '(', so "lxWord VARCHAR(20) NOT NULL" becomes "lxWord
    // VARCHAR(20) COLLATE "C" NOT NULL"; a line with no ')' after it is left alone.
    const std::size_t close = line.find(')', static_cast<std::size_t>(start - line.begin()) + type.size());
    if (close == std::string::npos) continue;
    line.insert(close + 1, " COLLATE \"C\"");
    sql.Put(i, line);
  }
}

}  // namespace

TlxCustomWordsPGLink::TlxCustomWordsPGLink(TComponent* owner) : TlxWordsSQLLink(owner) {
  // Replaces the base capabilities; the build link adds blob and char support on top.
  capabilities_ = TCapabilities{TCapability::cpTrans};
}

std::string TlxCustomWordsPGLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseNameOf(PGQuery()) : TlxWordsSQLLink::GetDataSetInfo(code);
}

void TlxCustomWordsPGLink::CreateDataSet() {
  if (Params().Values("Blob").empty()) Params().SetValues("Blob", "BYTEA");
  TlxWordsSQLLink::CreateDataSet();
}

void TlxCustomWordsPGLink::DoAfterSQL(TStrings& sql) {
  TlxWordsSQLLink::DoAfterSQL(sql);
  // Compares the 13 characters of "CREATE TABLE " ignoring case, so only statements whose first
  // line begins that way get the collation.
  if (sql.Count() > 0 && strncasecmp(sql.Get(0).c_str(), "CREATE TABLE ", 13) == 0)
    AddByteCollation(sql, StringParam("VarChar", "VARCHAR"));
  // Only the link's own query text changes the pipelining, and statement_kind_ must already name
  // the statement that text holds; any other list leaves the setting as it is.
  if (TCustomQuery* query = Query(); query != nullptr && &sql == &query->SQL())
    query->SetPipelined(statement_kind_ == TWordsQueries::wqInsert);
}

bool TlxCustomWordsPGLink::GotoWord(const std::string& word, std::int32_t segment, bool read_only) {
  // Also resets the server-side location that a previous PrepareScan left on the query.
  SafeQuery().SetCursorLocation(TCursorLocation::clUseClient);
  return TlxWordsSQLLink::GotoWord(word, segment, read_only);
}

void TlxCustomWordsPGLink::PrepareScan(const std::string& pattern, char any_char, char one_char) {
  // A scan may list the whole table: its rows stay with the server.
  SafeQuery().SetCursorLocation(TCursorLocation::clUseServer);
  TlxWordsSQLLink::PrepareScan(pattern, any_char, one_char);
}

void TlxCustomWordsPGLink::BeforeState(TlxEngine& engine, TEngineState state) {
  TlxWordsSQLLink::BeforeState(engine, state);
  // The base step runs first; when it raises, the stored row is kept.
  if (state == TEngineState::esMake) ForgetLocations();
}

TPGConnection* TlxCustomWordsPGLink::LocationsConnection() const {
  TPGQuery* query = PGQuery();
  return query != nullptr ? query->Connection() : nullptr;
}

bool TlxCustomWordsPGLink::LocationsTableExists(TPGConnection& connection, bool readable) const {
  // to_regclass yields NULL rather than an error for an unknown name, so a missing table gives no
  // row; the cast types the bound string for the call.
  const std::unique_ptr<detail::TStatement> find = connection.PrepareStatement(
      "SELECT 1 FROM pg_catalog.pg_class WHERE oid = pg_catalog.to_regclass(CAST(" +
          connection.Placeholder(0) + " AS text))" +
          (readable ? " AND pg_catalog.has_table_privilege(oid, 'SELECT')" : ""),
      1);
  find->Bind(0, TValue(kLocationsTable), TFieldType::ftString);
  std::vector<TValue> cells;
  // At most one row is fetched, and any row means the table exists (and, when asked, is readable).
  return find->Open(TCursorLocation::clUseClient)->Fetch(0, 1, cells) > 0;
}

void TlxCustomWordsPGLink::SaveLocations(std::int32_t lowest, std::int32_t highest,
                                         const TcvBits& locations) {
  TPGConnection* connection = LocationsConnection();
  if (connection == nullptr) return;
  const std::string table = kLocationsTable;
  // Created when missing (IF NOT EXISTS would send the application a notice each time).
  if (!LocationsTableExists(*connection, false))
    connection->ExecuteDirect(
        "CREATE TABLE " + table +
        " (words VARCHAR PRIMARY KEY, lowest INTEGER NOT NULL, highest INTEGER NOT NULL,"
        " locations BYTEA NOT NULL)");
  // Sizes the buffer to the compressor's upper bound, then shrinks it to the bytes CompressTo
  // actually wrote.
  std::string image(static_cast<std::size_t>(locations.CompressBufferSize()), '\0');
  image.resize(static_cast<std::size_t>(locations.CompressTo(image.data())));
  // ON CONFLICT on the words key makes this an upsert: saving again for the same words table
  // replaces its row instead of failing on the primary key.
  const std::unique_ptr<detail::TStatement> save = connection->PrepareStatement(
      "INSERT INTO " + table + " VALUES (" + connection->Placeholder(0) + ", " + connection->Placeholder(1) +
          ", " + connection->Placeholder(2) + ", " + connection->Placeholder(3) +
          ") ON CONFLICT (words) DO UPDATE SET lowest = EXCLUDED.lowest, highest = EXCLUDED.highest, "
          "locations = EXCLUDED.locations",
      4);
  // The key is the words table's own name, so each words table of the database has at most one
  // row.
  save->Bind(0, TValue(TableName()), TFieldType::ftString);
  save->Bind(1, TValue(lowest), TFieldType::ftInteger);
  save->Bind(2, TValue(highest), TFieldType::ftInteger);
  save->Bind(3, TValue(std::move(image)), TFieldType::ftBlob);
  save->Execute();
}

void TlxCustomWordsPGLink::ForgetLocations() {
  TPGConnection* connection = LocationsConnection();
  // When the table is missing nothing is stored, so no DELETE is sent (it would fail on a missing
  // table).
  if (connection == nullptr || !LocationsTableExists(*connection, false)) return;
  const std::unique_ptr<detail::TStatement> forget = connection->PrepareStatement(
      std::string("DELETE FROM ") + kLocationsTable + " WHERE words = " + connection->Placeholder(0), 1);
  forget->Bind(0, TValue(TableName()), TFieldType::ftString);
  forget->Execute();
}

std::optional<TlxWordsLink::TStoredLocations> TlxCustomWordsPGLink::ReadLocations() {
  TPGConnection* connection = LocationsConnection();
  // Without the right to read the table, the text table says which records exist.
  if (connection == nullptr || !LocationsTableExists(*connection, true)) return std::nullopt;
  const std::unique_ptr<detail::TStatement> load =
      connection->PrepareStatement(std::string("SELECT lowest, highest, locations FROM ") + kLocationsTable +
                                       " WHERE words = " + connection->Placeholder(0),
                                   1);
  load->Bind(0, TValue(TableName()), TFieldType::ftString);
  std::vector<TValue> cells;
  // No row for this words table gives the same empty result as a missing table.
  if (load->Open(TCursorLocation::clUseClient)->Fetch(0, 1, cells) == 0) return std::nullopt;
  // The cells follow the select list: lowest, highest, then the compressed set as bytes.
  return TStoredLocations{static_cast<std::int32_t>(cells[0].ToInteger()),
                          static_cast<std::int32_t>(cells[1].ToInteger()), cells[2].Bytes()};
}

void TlxCustomWordsPGLink::AfterState(TlxEngine& engine, TEngineState state) {
  // Done before the base AfterState, so the pending inserts are settled before the base link's
  // end-of-state work runs.
  if (TCustomQuery* query = Query(); query != nullptr && query->Pipelined()) query->SetPipelined(false);
  TlxWordsSQLLink::AfterState(engine, state);
}

void TlxCustomWordsPGLink::ReadHints(const std::string& comparison, const std::string& order,
                                     std::int32_t limit, const std::string& word,
                                     const std::function<void(const std::string&, std::intptr_t)>& add) {
  TCustomQuery& query = SafeQuery();
  // With ':' as param_char_, the condition reads "WHERE lxWord < :lxWord", which makes the word
  // the statement's only parameter.
  const std::string p(1, param_char_);
  query.SQL().SetText("SELECT lxWord, SUM(lxCount) AS lxCount FROM " + GetDataSetInfo(diTableName) +
                      " WHERE lxWord " + comparison + " " + p +
                      "lxWord AND lxSize > 0 GROUP BY lxWord ORDER BY lxWord " + order + " LIMIT " +
                      std::to_string(limit));
  // statement_kind_ is wqNone during hints, so this call switches pipelining off for the hint
  // statement.
  DoAfterSQL(query.SQL());
  query.SetCursorLocation(TCursorLocation::clUseClient);
  query.Params()[0].SetAsString(StoredText(word));
  query.Open();
  TField* found = query.Fields(0);
  const TField* count = query.Fields(1);
  // Transliteration follows ansi_ on the word field only; the count is numeric.
  found->SetTransliterate(ansi_);
  for (; !query.Eof(); query.Next()) add(found->AsString(), static_cast<std::intptr_t>(count->AsLargeInt()));
  query.Close();
}

void TlxCustomWordsPGLink::HintList(const std::string& word, std::int32_t before, std::int32_t after,
                                    TStrings& list) {
  list.Clear();
  // An empty word gives an empty list without closing the query.
  if (word.empty()) return;
  Close();
  // The query holds neither the find nor the insert statement afterwards.
  statement_kind_ = TWordsQueries::wqNone;
  // Clears the query text on every exit, including an exception from ReadHints.
  TFinally forget([this] { SafeQuery().SQL().Clear(); });
  if (before > 0)
    ReadHints("<", "DESC", before, word, [&list](const std::string& found, std::intptr_t count) {
      list.Insert(0, found);
      list.SetIntegerObject(0, count);
    });
  if (after > 0)
    ReadHints(">=", "ASC", after, word, [&list](const std::string& found, std::intptr_t count) {
      list.Add(found);
      list.SetIntegerObject(list.Count() - 1, count);
    });
}

TlxMakeWordsPGLink::TlxMakeWordsPGLink(TComponent* owner) : TlxCustomWordsPGLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

std::string TlxCustomTextPGLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseNameOf(PGQuery()) : TlxTextSQLLink::GetDataSetInfo(code);
}

TPGConnection& TlxCustomTextPGLink::Connection() const {
  TPGQuery* query = PGQuery();
  // Raises for a data set that is not a TPGQuery as well as for a query without a connection.
  if (query == nullptr || query->Connection() == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  return *query->Connection();
}

void TlxCustomTextPGLink::GetFieldNames(TStrings& list) {
  list.Clear();
  // Without a data set the list stays empty; a data set of another kind raises in Connection.
  if (DataSet() == nullptr) return;
  Connection().GetFieldNames(TableName(), list);
}

void TlxCustomTextPGLink::GetIndexNames(TStrings& list, bool all) {
  list.Clear();
  // A separate query on the same connection, so the link's own query and its statement are
  // untouched; it is destroyed on return.
  TPGQuery catalog;
  catalog.SetConnection(&Connection());
  // One row per index: its columns joined by ";" (an expression counts as no column).
  catalog.SQL().SetText(
      "SELECT string_agg(a.attname, ';' ORDER BY k.ord) AS fields, count(*) AS columns, "
      "count(a.attname) AS named, min(format_type(a.atttypid, NULL)) AS type "
      "FROM pg_index i CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
      "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
      "WHERE i.indrelid = to_regclass(:name) GROUP BY i.indexrelid ORDER BY i.indexrelid");
  // An unknown table makes to_regclass NULL, so the catalog returns no rows and the list stays
  // empty.
  catalog.ParamByName("name").SetAsString(TableName());
  try {
    catalog.Open();
  } catch (const std::exception&) {
    // Any catalog error is replaced by this one message.
    throw Exception("Could not update index names");
  }
  // i counts every index row, skipped ones included, so each entry's object is the index's
  // position in the catalog order, not in the list.
  for (int i = 0; !catalog.Eof(); catalog.Next(), ++i) {
    const bool one_column =
        catalog.FieldByName("columns")->AsLargeInt() == 1 && catalog.FieldByName("named")->AsLargeInt() == 1;
    const std::string type = catalog.FieldByName("type")->AsString();
    // An index on (id) of type integer is listed; one on (id, name), on a bigint column or on an
    // expression is listed only with `all`.
    if (all || (one_column && (type == "smallint" || type == "integer")))
      list.AddObject(catalog.FieldByName("fields")->AsString(),
                     reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
  }
}

namespace {

TPGTable& AsPGTable(TDataSet& data_set) {
  auto* table = dynamic_cast<TPGTable*>(&data_set);
  // Any data set other than a TPGTable raises.
  if (table == nullptr) RaiseLexhoundError(kErrDataSetNotSupported);
  return *table;
}

// Result tables and update queues on the server: whole tables as the keyed-table drivers have
// them, for the match maker and the client/server updaters.
TDriverInfo MakeDriverInfo() {
  TDriverInfo info;
  info.Name = "PostgreSQL TPGTable";
  info.DataSetClass = &TPGTable::StaticClass();
  info.MakeTextLinkClass = &TlxMakeTextPGLink::StaticClass();
  info.MakeWordsLinkClass = &TlxMakeWordsPGLink::StaticClass();
  info.TextLinkClass = &TlxTextPGLink::StaticClass();
  info.WordsLinkClass = &TlxWordsPGLink::StaticClass();
  // Closes before dropping, and clears the field definitions whether or not the table is dropped.
  info.ClearProc = [](TDataSet& data_set, bool delete_table) {
    TPGTable& table = AsPGTable(data_set);
    table.Close();
    if (delete_table) table.DeleteTable();
    table.FieldDefs().Clear();
  };
  info.CreateProc = [](TDataSet& data_set) { AsPGTable(data_set).CreateTable(); };
  info.ExclusiveProc = [](TDataSet& data_set, bool exclusive) {
    AsPGTable(data_set).SetExclusive(exclusive);
  };
  // Runs on the table's connection; an action code other than start, commit or rollback raises
  // kErrInvalidParameter.
  info.TransactionProc = [](TDataSet& data_set, std::int32_t action) {
    TPGConnection* connection = AsPGTable(data_set).Connection();
    if (connection == nullptr) DatabaseError("Query has no database connection");
    switch (action) {
      case kTransactionStart:
        connection->StartTransaction();
        break;
      case kTransactionCommit:
        connection->Commit();
        break;
      case kTransactionRollback:
        connection->Rollback();
        break;
      default:
        RaiseLexhoundError(kErrInvalidParameter);
    }
  };
  return info;
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& PGDriverInfo() { return registered; }

}  // namespace lexhound
