/*
 * Implements the part of TIndexDatabase that does not depend on the engine, building everything
 * from its virtual calls (Connection, TableExists, Columns, NewQuery). It covers checks of the
 * table and field names given as options, catalog questions, statements with values bound to :p1,
 * :p2, ..., read and write transactions, and the rows kept in the locations and results tables.
 * OpenDatabase picks an SQLite file or a PostgreSQL server from --db or --dsn, and then checks the
 * names against that engine.
 */
#include "Database.h"

#include <cctype>

#include "SQLiteDatabaseFile.h"

namespace lexhound::cli {

namespace {

std::string AsciiLower(std::string name) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The options whose values name tables, and those that name fields (make's --key, a field too,
// is checked by make: elsewhere --key is a record's key).
constexpr const char* kTableOptions[] = {"table", "words", "into", "queue", "to-words"};
constexpr const char* kFieldListOptions[] = {"fields", "show"};

void CheckNames(const TIndexDatabase& database, const TArgs& args) {
  for (const char* option : kTableOptions)
    if (args.Has(option)) database.CheckName(args.Get(option), option, "table");
  for (const char* option : kFieldListOptions)
    for (const std::string& name : args.List(option)) database.CheckName(name, option, "field");
  for (const std::string& assignment : args.All("set"))
    database.CheckName(assignment.substr(0, assignment.find('=')), "set", "field");
}

}  // namespace

std::string DefaultWordsTable(const std::string& table) { return table + "_words"; }

// "Words" and "WORDS" are the same name; bytes outside ASCII must match exactly.
bool SameName(const std::string& a, const std::string& b) { return AsciiLower(a) == AsciiLower(b); }

void CheckPlainName(const std::string& name, const std::string& option, const std::string& kind) {
  if (!IsPlainIdentifier(name))
    throw TCliError("--" + option + " needs a plain " + kind +
                    " name (letters, digits, _ and $, not first a digit or $), not '" + name + "'");
}

void TIndexDatabase::CheckName(const std::string&, const std::string&, const std::string&) const {}

// ---------------------------------------------------------------------------------------------
// Catalog

TColumn TIndexDatabase::Column(const std::string& table, const std::string& name) {
  // The first column whose name matches without regard to case is returned.
  for (const TColumn& column : Columns(table))
    if (SameName(column.name, name)) return column;
  throw TCliError("field '" + name + "' not found in table '" + table + "'");
}

namespace {
bool HasWordsColumns(const std::vector<TColumn>& columns) {
  int found = 0;
  for (const TColumn& column : columns)
    for (const char* name : {"lxWord", "lxCount", "lxSize", "lxBlob"}) found += SameName(column.name, name);
  return found == 4;
}
}  // namespace

// A table that does not exist has no columns, so it is not a words table; this is why
// CheckBuildTarget lets missing tables pass.
bool TIndexDatabase::IsWordsTable(const std::string& table) { return HasWordsColumns(Columns(table)); }

void TIndexDatabase::RequireTable(const std::string& table) {
  // An empty name means --table was not given.
  if (table.empty()) throw TCliError("missing option --table");
  if (!TableExists(table)) throw TCliError("table '" + table + "' not found in " + Name());
}

void TIndexDatabase::RequireIndex(const std::string& words, const std::string& table) {
  // One look at the catalog: a table that does not exist has no columns.
  const std::vector<TColumn> columns = Columns(words);
  if (columns.empty())
    throw TCliError("table '" + table + "' has no index: words table '" + words +
                    "' not found (run lexhound make)");
  if (!HasWordsColumns(columns)) throw TCliError("table '" + words + "' is not a Lexhound words table");
}

// ---------------------------------------------------------------------------------------------
// Statements and transactions

void TIndexDatabase::Bind(TCustomQuery& query, const std::vector<TValue>& params) {
  // params[0] is bound to :p1, params[1] to :p2, and so on.
  for (std::size_t i = 0; i < params.size(); ++i)
    query.ParamByName("p" + std::to_string(i + 1)).SetValue(params[i]);
}

std::int64_t TIndexDatabase::Execute(const std::string& sql, const std::vector<TValue>& params) {
  const std::unique_ptr<TCustomQuery> query = NewQuery();
  query->SQL().SetText(sql);
  Bind(*query, params);
  return query->ExecSQL();
}

void TIndexDatabase::Select(const std::string& sql, const std::vector<TValue>& params,
                            const std::function<void(TCustomQuery&)>& on_row) {
  const std::unique_ptr<TCustomQuery> query = NewQuery();
  query->SQL().SetText(sql);
  Bind(*query, params);
  query->Open();
  // on_row is called once for each row, and the query is closed after the last one.
  for (; !query->Eof(); query->Next()) on_row(*query);
  query->Close();
}

void TIndexDatabase::BeginReading() {
  Connection().StartTransaction();
  // reading_ lets EndReading commit only a transaction that BeginReading started.
  reading_ = true;
}

void TIndexDatabase::EndReading() {
  // Nothing is done when BeginReading was never called or the transaction has already ended.
  if (!reading_ || !Connection().InTransaction()) return;
  try {
    Connection().Commit();
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): nothing was written; closing ends it
  }
}

void TIndexDatabase::WriteTransaction(const std::function<void()>& work) {
  TIndexTransaction transaction(*this);
  work();
  transaction.Commit();
}

TIndexTransaction::TIndexTransaction(TIndexDatabase& database) : connection_(database.Connection()) {
  // The write transaction begins on construction; a guard destroyed without Commit rolls it back.
  connection_.StartWriteTransaction();
}

TIndexTransaction::~TIndexTransaction() {
  // Errors of the rollback are swallowed because a destructor that throws during unwinding would
  // end the program.
  if (committed_ || !connection_.InTransaction()) return;
  try {
    connection_.Rollback();
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): closing the connection rolls back all
                                     // the same
  }
}

void TIndexTransaction::Commit() {
  connection_.Commit();
  // committed_ is set only after Commit returns, so if the commit fails, the destructor still
  // rolls back.
  committed_ = true;
}

// ---------------------------------------------------------------------------------------------
// Tables of lexhound

std::optional<std::int64_t> TIndexDatabase::StoredLowest(const std::string& words) {
  // Every search runs this: one statement straight on the connection, without a dataset. A login
  // that may read the words table but not the locations table still searches.
  if (!TableReadable(kLocationsTable)) return std::nullopt;
  TCustomConnection& connection = Connection();
  const std::unique_ptr<detail::TStatement> find = connection.PrepareStatement(
      std::string("SELECT lowest FROM ") + kLocationsTable + " WHERE words = " + connection.Placeholder(0),
      1);
  find->Bind(0, TValue(words), TFieldType::ftString);
  const std::unique_ptr<detail::TRowSource> rows = find->Open(TCursorLocation::clUseClient);
  std::vector<TValue> cells;
  // No row for `words` gives nullopt, just as an unreadable locations table does.
  if (rows->Fetch(0, 1, cells) == 0) return std::nullopt;
  return cells[0].ToInteger();
}

std::string TIndexDatabase::StoredLocations(const std::string& words) {
  if (!TableExists(kLocationsTable)) return {};
  std::string stored;
  Select(std::string("SELECT lowest, highest, locations FROM ") + kLocationsTable + " WHERE words = :p1",
         {TValue(words)}, [&](TCustomQuery& q) {
           // lowest, highest and the image are joined with ':' into one string, so two words
           // tables' locations compare with ==. If several rows match, the last one read wins; no
           // row leaves the string empty.
           stored = q.Fields(0)->AsString() + ":" + q.Fields(1)->AsString() + ":" + q.Fields(2)->AsBytes();
         });
  return stored;
}

bool TIndexDatabase::IsResultTable(const std::string& table) {
  if (!TableExists(kResultsTable)) return false;
  bool found = false;
  // Any row at all sets found.
  Select(std::string("SELECT 1 AS found FROM ") + kResultsTable + " WHERE name = :p1", {TValue(table)},
         [&](TCustomQuery&) { found = true; });
  return found;
}

void TIndexDatabase::MoveLocations(const std::string& from, const std::string& to) {
  if (!TableExists(kLocationsTable)) return;
  // The row of `to` is deleted first, so at most one row carries `to` after the rename.
  Execute(std::string("DELETE FROM ") + kLocationsTable + " WHERE words = :p1", {TValue(to)});
  Execute(std::string("UPDATE ") + kLocationsTable + " SET words = :p1 WHERE words = :p2",
          {TValue(to), TValue(from)});
}

void TIndexDatabase::DropTable(const std::string& table) {
  if (TableExists(table)) Execute("DROP TABLE " + SqlName(table));
  // The table's row in the locations table is deleted even when the table itself was not there.
  if (TableExists(kLocationsTable))
    Execute(std::string("DELETE FROM ") + kLocationsTable + " WHERE words = :p1", {TValue(table)});
}

// ---------------------------------------------------------------------------------------------
// Opening

TCommandSyntax WithDatabaseOptions(TCommandSyntax syntax, const std::string& what) {
  // The two options are inserted at the front, so --db and --dsn lead the option list in the help.
  syntax.options.insert(
      syntax.options.begin(),
      {{"db", "FILE", "SQLite database file" + (what.empty() ? "" : " " + what)},
       {"dsn", "CONN",
        "PostgreSQL database instead of --db: postgresql://... or a libpq connection string"}});
  return syntax;
}

namespace {
// Only argv's pointers are stored, so they point into main's argv.
std::vector<char*> g_command_line;
}

void SetCommandLine(int argc, char** argv) { g_command_line.assign(argv, argv + argc); }

const std::vector<char*>& CommandLine() { return g_command_line; }

std::unique_ptr<TIndexDatabase> OpenDatabase(const TArgs& args) {
  if (args.Has("db") && args.Has("dsn")) throw TCliError("give --db or --dsn, not both");
  std::unique_ptr<TIndexDatabase> database;
  if (args.Has("dsn")) {
    database = OpenServerDatabase(args.Required("dsn"));
  } else {
    if (!args.Has("db")) throw TCliError("missing option --db (or --dsn)");
    database = std::make_unique<TSQLiteDatabaseFile>(args.Required("db"));
  }
  // Names are checked only once the engine is known, since CheckName belongs to that engine.
  CheckNames(*database, args);
  return database;
}

}  // namespace lexhound::cli
