#include "Index.h"

#include <sqlite3.h>
#include <csignal>
#include <filesystem>

#include "data/sqlite/Query.h"
#include "engine/lxConst.h"
#include "platform/Clock.h"
#include "platform/Encoding.h"

namespace lexhound::cli {

namespace {

// SQLite matches table and column names without regard to ASCII case.
std::string AsciiLower(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Runs `sql` with the positional texts bound to :p1, :p2, ... and calls on_row for every row.
void Select(TSQLiteDatabase& database, const std::string& sql, const std::vector<std::string>& params,
            const std::function<void(TSQLiteQuery&)>& on_row) {
  TSQLiteQuery query;
  query.SetDatabase(&database);
  query.SQL().SetText(sql);
  for (std::size_t i = 0; i < params.size(); ++i) query.ParamByName("p" + std::to_string(i + 1)).SetAsString(params[i]);
  query.Open();
  for (; !query.Eof(); query.Next()) on_row(query);
  query.Close();
}

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnSigInt(int) { g_interrupted = 1; }

}  // namespace

std::string DefaultWordsTable(const std::string& table) { return table + "_words"; }

bool SameName(const std::string& a, const std::string& b) { return AsciiLower(a) == AsciiLower(b); }

std::string QuoteName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// ---------------------------------------------------------------------------------------------
// Database file

TDatabaseFile::TDatabaseFile(const std::string& path) : path_(path) {
  std::error_code ec;
  if (path.empty()) throw TCliError("missing option --db");
  if (!std::filesystem::is_regular_file(path, ec)) throw TCliError("database '" + path + "' does not exist");
  database_ = MakeOwned<TSQLiteDatabase>(owner_);
  database_->SetDatabaseName(path);
  try {
    // Reading the schema proves that the file is an SQLite database.
    TableExists("sqlite_master");
  } catch (const std::exception& e) {
    throw TCliError("cannot read database '" + path + "': " + e.what());
  }
}

TDatabaseFile::~TDatabaseFile() {
  if (reading_ && database_->InTransaction()) {
    try {
      database_->Commit();
    } catch (const std::exception&) {
      // Nothing was written: closing the connection ends the transaction all the same.
    }
  }
}

TIndexTransaction::TIndexTransaction(TDatabaseFile& file) : database_(file.Database()) {
  database_.StartWriteTransaction();
}

TIndexTransaction::~TIndexTransaction() {
  if (committed_ || !database_.InTransaction()) return;
  try {
    database_.Rollback();
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): closing the connection rolls back all the same
  }
}

void TIndexTransaction::Commit() {
  database_.Commit();
  committed_ = true;
}

void TDatabaseFile::BeginReading() {
  database_->StartTransaction();
  reading_ = true;
}

bool TDatabaseFile::TableExists(const std::string& table) {
  // The names are read once per schema version: a command asks for several tables.
  const std::int64_t version = database_->SchemaVersion();
  if (version != table_names_version_) {
    table_names_.clear();
    Select(*database_, "SELECT name FROM sqlite_master WHERE type = 'table'", {},
           [&](TSQLiteQuery& q) { table_names_.insert(AsciiLower(q.FieldByName("name")->AsBytes())); });
    table_names_version_ = version;
  }
  return table_names_.count(AsciiLower(table)) > 0;
}

std::vector<TColumn> TDatabaseFile::Columns(const std::string& table) {
  std::vector<TColumn> columns;
  Select(*database_, "SELECT name, COALESCE(type, '') AS type FROM pragma_table_info(:p1)", {table},
         [&](TSQLiteQuery& q) {
           columns.push_back({q.FieldByName("name")->AsBytes(), q.FieldByName("type")->AsBytes()});
         });
  return columns;
}

TColumn TDatabaseFile::Column(const std::string& table, const std::string& name) {
  for (const TColumn& column : Columns(table))
    if (SameName(column.name, name)) return column;
  throw TCliError("field '" + name + "' not found in table '" + table + "'");
}

bool TDatabaseFile::IsWordsTable(const std::string& table) {
  int found = 0;
  for (const TColumn& column : Columns(table))
    for (const char* name : {"lxWord", "lxCount", "lxSize", "lxBlob"}) found += SameName(column.name, name);
  return found == 4;
}

bool TDatabaseFile::HasIndexOn(const std::string& table, const std::string& column) {
  bool found = false;
  Select(*database_,
         "SELECT 1 AS found FROM pragma_table_info(:p1) WHERE pk = 1 AND name = :p2 COLLATE NOCASE "
         "AND upper(type) = 'INTEGER' AND (SELECT count(*) FROM pragma_table_info(:p1) WHERE pk > 0) = 1 "
         "UNION ALL SELECT 1 FROM pragma_index_list(:p1) AS l, pragma_index_info(l.name) AS i "
         "WHERE i.seqno = 0 AND i.name = :p2 COLLATE NOCASE AND l.partial = 0",
         {table, column}, [&](TSQLiteQuery&) { found = true; });
  return found;
}

void TDatabaseFile::RequireTable(const std::string& table) {
  if (table.empty()) throw TCliError("missing option --table");
  if (!TableExists(table)) throw TCliError("table '" + table + "' not found in " + path_);
}

void TDatabaseFile::RequireIndex(const std::string& words, const std::string& table) {
  if (!TableExists(words))
    throw TCliError("table '" + table + "' has no index: words table '" + words + "' not found (run lexhound make)");
  if (!IsWordsTable(words)) throw TCliError("table '" + words + "' is not a Lexhound words table");
}

std::int64_t TDatabaseFile::TableBytes(const std::string& table) {
  std::int64_t bytes = -1;
  try {
    Select(*database_,
           // One row per b-tree instead of one per page.
           "SELECT COALESCE(SUM(pgsize), 0) AS bytes FROM dbstat WHERE aggregate = TRUE AND name IN "
           "(SELECT name FROM sqlite_master WHERE tbl_name = :p1 COLLATE NOCASE)",
           {table}, [&](TSQLiteQuery& q) { bytes = q.FieldByName("bytes")->AsLargeInt(); });
  } catch (const std::exception&) {
    bytes = -1;  // an SQLite built without the dbstat table
  }
  return bytes;
}

void TDatabaseFile::Execute(const std::string& sql) { database_->ExecuteDirect(sql); }

namespace {
constexpr const char* kResultsTable = "lexhound_results";
}

bool TDatabaseFile::IsResultTable(const std::string& table) {
  if (!TableExists(kResultsTable)) return false;
  bool found = false;
  Select(*database_, std::string("SELECT 1 AS found FROM ") + kResultsTable + " WHERE name = :p1", {table},
         [&](TSQLiteQuery&) { found = true; });
  return found;
}

void TDatabaseFile::MarkResultTable(const std::string& table) {
  Execute(std::string("CREATE TABLE IF NOT EXISTS ") + kResultsTable + " (name TEXT PRIMARY KEY COLLATE NOCASE)");
  TSQLiteQuery query;
  query.SetDatabase(database_);
  query.SQL().SetText(std::string("INSERT OR IGNORE INTO ") + kResultsTable + " VALUES (:p1)");
  query.ParamByName("p1").SetAsString(table);
  query.ExecSQL();
}

TWordsTableStats WordsTableStats(TDatabaseFile& file, const std::string& words) {
  TWordsTableStats stats;
  Select(file.Database(),
         "SELECT count(*) AS row_count, count(DISTINCT lxWord) AS word_count, COALESCE(SUM(lxSize), 0) AS bytes FROM " +
             QuoteName(words) + " WHERE lxSize > 0",
         {}, [&](TSQLiteQuery& q) {
           stats.rows = q.FieldByName("row_count")->AsLargeInt();
           stats.words = q.FieldByName("word_count")->AsLargeInt();
           stats.stored_bytes = q.FieldByName("bytes")->AsLargeInt();
         });
  return stats;
}

TWordsTableStats MadeTableStats(TDatabaseFile& file, const std::string& words, bool segmented) {
  if (segmented) return WordsTableStats(file, words);
  TWordsTableStats stats;
  Select(file.Database(), "SELECT count(*) AS row_count FROM " + QuoteName(words), {},
         [&](TSQLiteQuery& q) { stats.rows = q.FieldByName("row_count")->AsLargeInt() - 1; });
  stats.words = stats.rows;
  stats.stored_bytes = -1;
  return stats;
}

// ---------------------------------------------------------------------------------------------
// Search session

TIndexSession::TIndexSession(TDatabaseFile& file, const std::string& table, const std::string& words)
    : file_(&file) {
  file.RequireTable(table);
  file.RequireIndex(words, table);
  text_table_ = MakeOwned<TSQLiteTable>(owner_);
  text_table_->SetDatabase(&file.Database());
  // Also the file's name as the table's database name, which result tables report.
  text_table_->SetDatabaseName(file.Path());
  text_table_->SetTableName(table);
  words_table_ = MakeOwned<TSQLiteTable>(owner_);
  words_table_->SetDatabase(&file.Database());
  words_table_->SetTableName(words);
  text_link_ = MakeOwned<TlxTextSQLiteLink>(owner_);
  text_link_->SetSQLiteTable(text_table_);
  words_link_ = MakeOwned<TlxWordsSQLiteLink>(owner_);
  words_link_->SetSQLiteTable(words_table_);
  cache_ = MakeOwned<TlxCache>(owner_);
  search_ = MakeOwned<TlxSearch>(owner_);
  search_->SetTextLink(text_link_);
  search_->SetWordsLink(words_link_);
  search_->SetCache(cache_);
}

TIndexSession::~TIndexSession() = default;

void TIndexSession::Open(bool check_lowest) {
  search_->SetSearchFor("");
  search_->SetSearchLogic(TSearchLogic::slAnd);
  const std::string words = words_table_->TableName();
  try {
    search_->Execute();
  } catch (const ELexhound& e) {
    if (e.ErrorCode() == kErrPropertiesNotFound || e.ErrorCode() == kErrInvalidWordsDataSet)
      throw TCliError("table '" + words + "' is not a usable index (" + e.Message() + "); run lexhound make again");
    throw;
  }
  const std::int32_t lowest = text_link_->GetMinIndex();
  if (check_lowest && lowest != TlxTextLink::kUnknownIndex) CheckLowestRecord(*file_, words, lowest);
}

void CheckLowestRecord(TDatabaseFile& file, const std::string& words, std::int32_t lowest) {
  // Every search runs this: one statement straight on the connection, and no row (or no table of
  // stored locations at all) means nothing to compare.
  sqlite3_stmt* find = nullptr;
  const std::string sql =
      std::string("SELECT lowest FROM ") + TlxCustomWordsSQLiteLink::kLocationsTable + " WHERE words = ?1";
  if (sqlite3_prepare_v2(file.Database().Handle(), sql.c_str(), -1, &find, nullptr) != SQLITE_OK) {
    sqlite3_finalize(find);
    return;
  }
  sqlite3_bind_text(find, 1, words.data(), static_cast<int>(words.size()), SQLITE_STATIC);
  const bool stored = sqlite3_step(find) == SQLITE_ROW;
  const std::int64_t built_from = stored ? sqlite3_column_int64(find, 0) : lowest;
  sqlite3_finalize(find);
  if (built_from != lowest)
    throw TCliError("the record with the lowest key (" + std::to_string(built_from) + ") of index '" + words +
                        "' is gone, so the index no longer fits the table; run lexhound make again",
                    kExitFailure);
}

std::string TIndexSession::ToEngine(const std::string& utf8) const {
  return search_->Ansi() ? Utf8ToAnsi(utf8) : utf8;
}

std::string TIndexSession::FromEngine(const std::string& text) const {
  return search_->Ansi() ? AnsiToUtf8(text) : text;
}

std::string TIndexSession::FieldText(const TField& field) {
  if (field.IsNull()) return "";
  // Text is stored as UTF-8: its stored bytes are the terminal's form.
  if (IsTextType(field.DataType())) return field.AsBytes();
  if (field.IsBlob()) return "(BLOB)";
  return field.AsString();
}

// ---------------------------------------------------------------------------------------------
// Ctrl-C

namespace {
TInterruptGuard* g_guard = nullptr;
}

TInterruptGuard::TInterruptGuard(TlxEngine& engine) {
  g_interrupted = 0;
  g_guard = this;
  struct sigaction action {};
  action.sa_handler = OnSigInt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  SetProcessMessagesHook([&engine] {
    if (g_interrupted != 0 && !engine.Aborted()) engine.Abort();
    if (g_guard != nullptr && g_guard->OnBusy) g_guard->OnBusy();
  });
}

TInterruptGuard::~TInterruptGuard() {
  SetProcessMessagesHook({});
  g_guard = nullptr;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool TInterruptGuard::Interrupted() { return g_interrupted != 0; }

}  // namespace lexhound::cli
