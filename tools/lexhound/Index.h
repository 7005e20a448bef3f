#pragma once

// What the commands share: opening an existing database file (never creating one), checking tables
// and columns before any engine runs, the wiring of a search over an existing index, converting
// between the terminal's UTF-8 and the engine's code page, and Ctrl-C.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Options.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "search/lxRank.h"

namespace lexhound::cli {

// "T_words" for table "T".
std::string DefaultWordsTable(const std::string& table);
// Whether two table or column names are the same to SQLite (ASCII case ignored).
bool SameName(const std::string& a, const std::string& b);

struct TColumn {
  std::string name;
  std::string type;  // as declared
};

// An existing SQLite database file. TCliError when the file does not exist (nothing is created).
class TDatabaseFile {
 public:
  explicit TDatabaseFile(const std::string& path);
  ~TDatabaseFile();

  TSQLiteDatabase& Database() { return *database_; }
  // For commands that only read: one read transaction until the file is closed, so that the
  // statements of the command share one lock instead of taking and dropping it each.
  void BeginReading();
  const std::string& Path() const { return path_; }

  bool TableExists(const std::string& table);
  // The table's columns in order; empty when the table does not exist.
  std::vector<TColumn> Columns(const std::string& table);
  // The column of `table` named `name` (case-insensitive), or TCliError naming both.
  TColumn Column(const std::string& table, const std::string& name);
  // Whether `table` has the columns of a words table.
  bool IsWordsTable(const std::string& table);
  // Whether the rowid or an index of `table` starts with `column`.
  bool HasIndexOn(const std::string& table, const std::string& column);
  // TCliError unless `table` exists.
  void RequireTable(const std::string& table);
  // TCliError unless `words` exists and is a words table.
  void RequireIndex(const std::string& words, const std::string& table);
  // Bytes of database pages the table and its indexes take, or -1 when the engine cannot tell.
  std::int64_t TableBytes(const std::string& table);

  void Execute(const std::string& sql);

  // Result tables that lexhound wrote (search --into) are listed in the table lexhound_results of
  // their database; only those may be dropped and written again without --replace.
  bool IsResultTable(const std::string& table);
  void MarkResultTable(const std::string& table);

 private:
  std::string path_;
  TComponent owner_;
  TSQLiteDatabase* database_ = nullptr;
  bool reading_ = false;
  // Table names in ASCII lower case (SQLite compares names without ASCII case), as of the schema
  // version beside them.
  std::set<std::string> table_names_;
  std::int64_t table_names_version_ = -1;
};

// Every location of an index counts from the lowest key of the records it was built from: when that
// record is gone the index no longer fits its table. TCliError (status 1) when the build stored its
// lowest key and the table's lowest key `lowest` differs from it.
void CheckLowestRecord(TDatabaseFile& file, const std::string& words, std::int32_t lowest);

// "name" with quotes doubled: a table or column name inside SQL text.
std::string QuoteName(const std::string& name);

// Statistics of a words table.
struct TWordsTableStats {
  std::int64_t words = 0;         // distinct words
  std::int64_t rows = 0;          // rows without the properties row
  std::int64_t stored_bytes = 0;  // bytes of the stored location sets (-1: not counted)
};
TWordsTableStats WordsTableStats(TDatabaseFile& file, const std::string& words);
// The words and rows of a table that a make has just written, without the stored bytes: every row
// but the properties row holds a set, and without segments each word has one row, so only a
// segmented table needs its rows read.
TWordsTableStats MadeTableStats(TDatabaseFile& file, const std::string& words, bool segmented);

// A search wired to an existing index: text link, words link and word cache over the two tables.
// Open() runs an empty search so that the index's stored settings (fields, key, word rules) are
// loaded; afterwards they are readable on the search and the links.
class TIndexSession {
 public:
  TIndexSession(TDatabaseFile& file, const std::string& table, const std::string& words);
  ~TIndexSession();

  // Unless `check_lowest` is false, TCliError when the index's lowest record is gone (see
  // CheckLowestRecord).
  void Open(bool check_lowest = true);
  TlxSearch& Search() { return *search_; }
  TlxTextSQLiteLink& TextLink() { return *text_link_; }
  TlxWordsSQLiteLink& WordsLink() { return *words_link_; }
  TSQLiteTable& TextTable() { return *text_table_; }

  // The engine's form of a UTF-8 text (Windows-1252 when the index is built with Ansi on) and back.
  std::string ToEngine(const std::string& utf8) const;
  std::string FromEngine(const std::string& text) const;
  // A text field's value as UTF-8.
  static std::string FieldText(const TField& field);

 private:
  TDatabaseFile* file_;
  TComponent owner_;
  TSQLiteTable* text_table_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxTextSQLiteLink* text_link_ = nullptr;
  TlxWordsSQLiteLink* words_link_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxSearch* search_ = nullptr;
};

// A command's changes to an index as one write transaction of its database: what is not committed
// by Commit is rolled back when the guard goes, so a command that fails or is interrupted before its
// end leaves the index as it was. Words links commit only transactions they begin themselves.
class TIndexTransaction {
 public:
  explicit TIndexTransaction(TDatabaseFile& file);
  ~TIndexTransaction();
  TIndexTransaction(const TIndexTransaction&) = delete;
  TIndexTransaction& operator=(const TIndexTransaction&) = delete;
  void Commit();

 private:
  TSQLiteDatabase& database_;
  bool committed_ = false;
};

// Ctrl-C: while installed, the first SIGINT only sets a flag, which the engine's Busy hook turns into
// `engine.Abort()`; a second SIGINT ends the program the usual way.
class TInterruptGuard {
 public:
  explicit TInterruptGuard(TlxEngine& engine);
  ~TInterruptGuard();
  static bool Interrupted();
  // Called from the engine's Busy (the message-pump hook) in addition to the abort check.
  std::function<void()> OnBusy;
};

}  // namespace lexhound::cli
