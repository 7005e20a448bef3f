#pragma once

// An index on disk for the fuzz targets that feed stored data to the program: a small text table
// indexed by the program's own make, once per process, in a temporary folder removed at exit; a
// second words table holds the same sets with their first part uuencoded in lxChar instead of raw
// in lxBytes. A target overwrites stored values through its own connection (Db), runs the
// program's reading commands in this process (Run), and puts the tables back (Restore).

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "engine/lxUtils.h"

namespace lexhound::fuzz {

inline const char* const kWords[] = {"horse", "ship", "sail", "water", "grey", "barn", "river", "stone",
                                     "wind",  "field", "cart", "road"};
inline constexpr int kWordCount = 12;
// Both words tables, with the size of the field beside lxBlob.
inline constexpr const char* kBytesTable = "docs_words";
inline constexpr const char* kCharTable = "docs_wchar";
inline constexpr int kBytesFieldSize = 28;
inline constexpr int kCharFieldSize = 40;  // 30 bytes uuencoded
// The word of the row that holds the index's properties record.
inline constexpr const char* kPropertiesWord = "\x7F\x7FProperties\x7F\x7F";

class TIndexRig {
 public:
  static TIndexRig& Get() {
    static TIndexRig rig;
    return rig;
  }

  sqlite3* Db() const { return db_; }
  const std::string& Path() const { return path_; }

  void Exec(const std::string& sql) const {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::cerr << "fixture: " << (error != nullptr ? error : "") << " in " << sql << "\n";
      std::abort();
    }
  }

  // Runs `command` of the program with `args` (after --db PATH --table docs), its output dropped;
  // any error it raises is the program's clean refusal of the damaged data.
  void Run(cli::TCommandRun command, std::vector<std::string> args) const {
    args.insert(args.begin(), {"--db", path_, "--table", "docs"});
    std::ostringstream out;
    std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
    try {
      command(args);
    } catch (const std::exception&) {
    }
    std::cout.rdbuf(saved);
  }

  // Puts both words tables back as the make left them.
  void Restore() const {
    Exec(std::string("BEGIN; DELETE FROM ") + kBytesTable + "; INSERT INTO " + kBytesTable +
         " SELECT * FROM pristine_bytes; DELETE FROM " + kCharTable + "; INSERT INTO " + kCharTable +
         " SELECT * FROM pristine_char; COMMIT");
  }


 private:
  ~TIndexRig() {
    sqlite3_close(db_);
    std::filesystem::remove_all(dir_);
  }

  TIndexRig() {
    char folder[] = "/tmp/lexhound-fuzz.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    dir_ = folder;
    path_ = dir_ + "/index.db";
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) std::abort();
    // Each input rewrites rows twice: no waiting for the disk.
    Exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
    std::string sql = "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT); BEGIN;";
    // Irregular enough that most sets outgrow lxBytes and lxChar and go on in lxBlob.
    for (int key = 1; key <= 300; ++key) {
      std::string body;
      for (int k = 0; k < 4; ++k) body += std::string(k ? " " : "") + kWords[(key * key * 31 + k * 17) % kWordCount];
      sql += "INSERT INTO docs VALUES (" + std::to_string(key) + ", '" + kWords[key % kWordCount] + "', '" + body +
             "');";
    }
    Exec(sql + "COMMIT;");
    Run(cli::RunMake, {"--key", "id", "--fields", "title,body", "--bytes-size", std::to_string(kBytesFieldSize)});
    MakeCharTable();
    Exec("CREATE TABLE pristine_bytes AS SELECT * FROM " + std::string(kBytesTable) +
         "; CREATE TABLE pristine_char AS SELECT * FROM " + kCharTable);
  }

  // The same sets with their first part uuencoded in lxChar: the rows are read through SQLite and
  // split again; the indexes are those of the first table under this table's names.
  void MakeCharTable() {
    const std::string bytes_table = kBytesTable, char_table = kCharTable;
    std::string columns;
    ForEachRow("SELECT name, type FROM pragma_table_info('" + bytes_table + "') ORDER BY cid", [&](sqlite3_stmt* s) {
      std::string name = Text(s, 0), type = Text(s, 1);
      if (name == "lxBytes") {
        name = "lxChar";
        type = "VARCHAR(" + std::to_string(kCharFieldSize) + ")";
      }
      columns += (columns.empty() ? "" : ", ") + name + " " + type;
    });
    Exec("CREATE TABLE " + char_table + " (" + columns + ")");
    ForEachRow("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + bytes_table + "'",
               [&](sqlite3_stmt* s) {
                 std::string sql = Text(s, 0);
                 for (std::size_t at; (at = sql.find(bytes_table)) != std::string::npos;)
                   sql.replace(at, bytes_table.size(), char_table);
                 Exec(sql);
               });
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, ("INSERT INTO " + char_table + " SELECT * FROM " + bytes_table + " WHERE rowid = ?1").c_str(),
                       -1, &insert, nullptr);
    sqlite3_stmt* split = nullptr;
    sqlite3_prepare_v2(db_, ("UPDATE " + char_table + " SET lxChar = ?2, lxBlob = ?3 WHERE rowid = ?1").c_str(), -1,
                       &split, nullptr);
    ForEachRow("SELECT rowid, lxSize, lxBytes, lxBlob, lxWord FROM " + bytes_table, [&](sqlite3_stmt* s) {
      const std::int64_t rowid = sqlite3_column_int64(s, 0);
      sqlite3_bind_int64(insert, 1, rowid);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      if (Text(s, 4) == kPropertiesWord) return;
      const auto size = static_cast<std::size_t>(sqlite3_column_int64(s, 1));
      std::string stored = Blob(s, 2).substr(0, std::min<std::size_t>(size, kBytesFieldSize)) + Blob(s, 3);
      const std::size_t head = std::min<std::size_t>(stored.size(), kCharFieldSize * 3 / 4);
      std::string chars;
      UUEncodeEx(stored.data(), static_cast<int>(head), chars);
      const std::string rest = stored.substr(head);
      sqlite3_bind_int64(split, 1, rowid);
      sqlite3_bind_text(split, 2, chars.data(), static_cast<int>(chars.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(split, 3, rest.data(), static_cast<int>(rest.size()), SQLITE_TRANSIENT);
      sqlite3_step(split);
      sqlite3_reset(split);
    });
    sqlite3_finalize(insert);
    sqlite3_finalize(split);
  }

  void ForEachRow(const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      std::cerr << "fixture: " << sqlite3_errmsg(db_) << " in " << sql << "\n";
      std::abort();
    }
    while (sqlite3_step(s) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
  }

  static std::string Text(sqlite3_stmt* s, int col) {
    const unsigned char* p = sqlite3_column_text(s, col);
    return p != nullptr ? reinterpret_cast<const char*>(p) : "";
  }
  static std::string Blob(sqlite3_stmt* s, int col) {
    const void* p = sqlite3_column_blob(s, col);
    return p != nullptr ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
                        : std::string();
  }

  std::string dir_;
  std::string path_;
  sqlite3* db_ = nullptr;
};

}  // namespace lexhound::fuzz
