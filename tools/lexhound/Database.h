#pragma once

// The database a command works on, whichever engine holds it: an SQLite file (--db) or a
// PostgreSQL server (--dsn). The commands ask it about tables and columns, run their statements
// and transactions through it, and get their links and tables from it, so that nothing else in the
// program depends on the engine.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "data/Query.h"
#include "links/lxDS.h"

namespace lexhound::cli {

// "T_words" for table "T".
std::string DefaultWordsTable(const std::string& table);
// Whether two table or column names are the same without regard to ASCII case.
bool SameName(const std::string& a, const std::string& b);
// TCliError naming `option` unless IsPlainIdentifier(name); `kind` ("table", "field") says what it names.
void CheckPlainName(const std::string& name, const std::string& option, const std::string& kind);

struct TColumn {
  std::string name;
  std::string type;  // as declared
};

// The table in which builds store the locations of their records, one row per words table
// (words, lowest, highest, locations), beside the words tables of the same database.
inline constexpr const char* kLocationsTable = "lexhound_locations";
// The result tables that lexhound search --into wrote, one row (name) each.
inline constexpr const char* kResultsTable = "lexhound_results";

class TIndexDatabase {
 public:
  virtual ~TIndexDatabase() = default;
  TIndexDatabase(const TIndexDatabase&) = delete;
  TIndexDatabase& operator=(const TIndexDatabase&) = delete;

  virtual TCustomConnection& Connection() = 0;
  // How messages name the database: the file's path, or the connection string without its
  // password.
  virtual const std::string& Name() const = 0;
  // The prefix of the engine's own table names, which no command may take ("sqlite_", "pg_").
  virtual const char* SystemPrefix() const = 0;
  // TCliError naming `option` when `name`, a table or field name (`kind`) from the command line,
  // cannot be used on this engine. Nothing by default: names are used only quoted.
  virtual void CheckName(const std::string& name, const std::string& option, const std::string& kind) const;
  // A table or field name (accepted by CheckName) as it is written into SQL text.
  virtual std::string SqlName(const std::string& name) const { return QuoteIdentifier(name); }

  // --- Catalog.
  virtual bool TableExists(const std::string& table) = 0;
  // Whether the table exists and this login may read it (on a file: whether it exists).
  virtual bool TableReadable(const std::string& table) { return TableExists(table); }
  // The table's columns in order; empty when the table does not exist.
  virtual std::vector<TColumn> Columns(const std::string& table) = 0;
  // Whether the rowid or an index of `table` (not a partial one) starts with `column`.
  virtual bool HasIndexOn(const std::string& table, const std::string& column) = 0;
  // Bytes the table and its indexes take, or -1 when the engine cannot tell.
  virtual std::int64_t TableBytes(const std::string& table) = 0;
  // The column of `table` named `name` (case-insensitive), or TCliError naming both.
  TColumn Column(const std::string& table, const std::string& name);
  // Whether `table` has the columns of a words table.
  bool IsWordsTable(const std::string& table);
  // TCliError unless `table` exists.
  void RequireTable(const std::string& table);
  // TCliError unless `words` exists and is a words table.
  void RequireIndex(const std::string& words, const std::string& table);

  // --- Statements: names in `sql` are quoted by the caller; values are bound to :p1, :p2, ...
  void Execute(const std::string& sql) { Connection().ExecuteDirect(sql); }
  std::int64_t Execute(const std::string& sql, const std::vector<TValue>& params);
  void Select(const std::string& sql, const std::vector<TValue>& params,
              const std::function<void(TCustomQuery&)>& on_row);

  // --- Transactions.
  // For commands that only read: one read transaction (one snapshot) until the database is
  // closed, so that the statements of the command share it.
  virtual void BeginReading();
  // Runs `work` in one write transaction, committed when it returns and rolled back when it
  // raises. SQLite tries again while other connections keep the file busy.
  virtual void WriteTransaction(const std::function<void()>& work);
  // A build is about to write far more than it reads, or an append to rewrite much of a words table.
  virtual void PrepareForBulkWrites() {}
  // Several programs are about to read and write the database at once (a queue and its server).
  virtual void PrepareForSharing() {}
  // Inside a write transaction: keeps other connections from changing the record of `table` whose
  // `key_field` is `key` until the transaction ends, so that what is read of it stays true. Nothing
  // where a write transaction holds the whole database.
  virtual void LockRecord(const std::string& /*table*/, const std::string& /*key_field*/,
                          std::int64_t /*key*/) {}

  // --- Tables of lexhound.
  // The lowest record key that the build of `words` stored, when it stored one.
  std::optional<std::int64_t> StoredLowest(const std::string& words);
  // The stored record locations of `words` (lowest, highest and the set's image), empty when
  // none are stored.
  std::string StoredLocations(const std::string& words);
  // Result tables that lexhound wrote (search --into) are listed in kResultsTable; only those may
  // be dropped and written again without --replace.
  bool IsResultTable(const std::string& table);
  virtual void MarkResultTable(const std::string& table) = 0;
  // Swaps the finished `build` table in place of `words` in one transaction: the old words table
  // is dropped, the build table and its indexes take its name, and the record locations stored
  // for the build go with it.
  virtual void SwapIn(const std::string& build, const std::string& words) = 0;
  // Drops `table` when it exists, with the record locations stored for it.
  void DropTable(const std::string& table);

  // --- Links and tables over this database, owned by `owner`. A make-side link may set the
  // layout of the table it builds (words) or the fields it reads (text).
  virtual TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make_side) = 0;
  virtual TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make_side) = 0;
  // A whole table as an editable dataset (result tables, queues, the text table of client-edit).
  virtual TDataSet* NewTable(TComponent& owner, const std::string& table) = 0;

 protected:
  TIndexDatabase() = default;
  virtual std::unique_ptr<TCustomQuery> NewQuery() = 0;
  // Ends the read transaction of BeginReading; the implementations' destructors call it.
  void EndReading();
  // Moves the stored record locations of `from` to `to` (dropping those of `to`), inside the
  // caller's transaction.
  void MoveLocations(const std::string& from, const std::string& to);

 private:
  void Bind(TCustomQuery& query, const std::vector<TValue>& params);

  bool reading_ = false;
};

// The database that the command line names: --db FILE or --dsn CONNECTION (exactly one); every
// table and column name among `args` is checked with CheckName.
std::unique_ptr<TIndexDatabase> OpenDatabase(const TArgs& args);
// `syntax` with the options --db and --dsn in front; `what` follows "SQLite database file" in the
// help of --db.
TCommandSyntax WithDatabaseOptions(TCommandSyntax syntax, const std::string& what);

// The program's command line as main received it (argv[0] to argv[argc - 1]).
void SetCommandLine(int argc, char** argv);
const std::vector<char*>& CommandLine();

// Opens a PostgreSQL server from its connection string (a libpq keyword/value string or a
// postgresql:// URI): TCliError (status 2) when it cannot be reached.
std::unique_ptr<TIndexDatabase> OpenServerDatabase(const std::string& dsn);

// A command's changes to an index as one write transaction of its database: what is not committed
// by Commit is rolled back when the guard goes, so a command that fails or is interrupted before its
// end leaves the index as it was. Words links commit only transactions they begin themselves.
class TIndexTransaction {
 public:
  explicit TIndexTransaction(TIndexDatabase& database);
  ~TIndexTransaction();
  TIndexTransaction(const TIndexTransaction&) = delete;
  TIndexTransaction& operator=(const TIndexTransaction&) = delete;
  void Commit();

 private:
  TCustomConnection& connection_;
  bool committed_ = false;
};

}  // namespace lexhound::cli
