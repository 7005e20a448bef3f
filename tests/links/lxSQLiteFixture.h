#pragma once

// A build rig over a real SQLite file: a text table docs(id, title, body) filled through SQL, the
// SQLite driver's make links, a word cache and a make engine. The words table is read back with
// plain SQL on the same connection, independently of the links under test.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "support/TestSupport.h"

namespace lexhound::test {

// Bytes as "03 98 08 ..." so that a failing comparison shows the first differing byte.
inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) s += ' ';
    s += digits[static_cast<unsigned char>(bytes[i]) >> 4];
    s += digits[static_cast<unsigned char>(bytes[i]) & 15];
  }
  return s;
}

// One row of a words table as stored.
struct StoredRow {
  std::string word;
  std::int32_t segment = -1;  // -1: the table has no lxSegment column
  std::string like;
  std::string reverse;
  std::int64_t count = -1;  // -1: null
  std::int64_t size = -1;
  std::string bytes;  // lxBytes as stored (null: empty)
  std::string blob;   // lxBlob as stored
  bool blob_null = true;

  bool operator==(const StoredRow&) const = default;

  // The stored set: the compressed image from its fifth byte.
  std::string Stored(std::int32_t bytes_field_size) const {
    const auto n = static_cast<std::size_t>(size);
    const std::size_t head = std::min(n, static_cast<std::size_t>(bytes_field_size));
    std::string s = bytes.substr(0, head);
    s += blob;
    return s;
  }
};

// The locations of a stored set, offsets turned into locations with `base`.
inline std::vector<std::int32_t> DecodeLocations(const std::string& stored, std::int32_t base) {
  std::string image(4, '\0');
  image += stored;
  TcvBits bits(0);
  bits.DecompressFromEx(image.data());
  std::vector<std::int32_t> result;
  for (std::int32_t b = bits.FirstSet(); b >= 0; b = bits.NextSet(b)) result.push_back(base + b);
  EXPECT_EQ(static_cast<std::int32_t>(result.size()), bits.Count());
  return result;
}

// Expects `f` to raise ELexhound with `code` and the message table's text for it.
template <typename F>
void ExpectLexhoundError(F&& f, int code) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << code;
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), code) << e.what();
    EXPECT_EQ(e.what(), LexhoundMessage(code));
  }
}

class SQLiteRig {
 public:
  struct Doc {
    std::int32_t id;
    std::string title;
    std::string body;
  };

  explicit SQLiteRig(const std::vector<Doc>& docs = {}, const std::string& text_table = "docs",
                     const std::string& words_table = "words")
      : path_(dir_.File("index.db")) {
    db_ = MakeOwned<TSQLiteDatabase>(root_);
    db_->SetDatabaseName(path_);
    Exec("CREATE TABLE " + text_table + " (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
    Exec("BEGIN");
    for (const Doc& d : docs) {
      Exec("INSERT INTO " + text_table + " VALUES (" + std::to_string(d.id) + ", " + Quote(d.title) + ", " +
           Quote(d.body) + ")");
    }
    Exec("COMMIT");

    text_table_ = MakeOwned<TSQLiteTable>(root_);
    text_table_->SetDatabase(db_);
    text_table_->SetTableName(text_table);
    words_table_ = MakeOwned<TSQLiteTable>(root_);
    words_table_->SetDatabase(db_);
    words_table_->SetTableName(words_table);

    text_ = MakeOwned<TlxMakeTextSQLiteLink>(root_);
    text_->SetSQLiteTable(text_table_);
    TStringList fields;
    fields.Add("TITLE");
    fields.Add("BODY");
    text_->SetFieldNames(fields);
    text_->SetIndexFieldName("ID");

    words_ = MakeOwned<TlxMakeWordsSQLiteLink>(root_);
    words_->SetSQLiteTable(words_table_);
    words_->SetTransactions(1000);

    cache_ = MakeOwned<TlxCache>(root_);
    make_ = MakeOwned<TlxMake>(root_);
    make_->SetTextLink(text_);
    make_->SetWordsLink(words_);
    make_->SetCache(cache_);
  }

  static std::string Quote(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
  }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_->Handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error != nullptr ? error : "?";
      sqlite3_free(error);
      ADD_FAILURE() << sql << ": " << message;
    }
  }

  // Rows of `sql`, each column as text ("<null>" for null).
  std::vector<std::vector<std::string>> Select(const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_->Handle(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_->Handle());
      return rows;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_blob(stmt, i));
        row.push_back(sqlite3_column_type(stmt, i) == SQLITE_NULL
                          ? std::string("<null>")
                          : std::string(text == nullptr ? "" : text,
                                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
  }

  bool TableExists(const std::string& name) {
    return !Select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = " + Quote(name)).empty();
  }
  bool HasColumn(const std::string& table, const std::string& column) {
    return !Select("SELECT 1 FROM pragma_table_info(" + Quote(table) + ") WHERE name = " + Quote(column))
                .empty();
  }
  // Index names of `table` as stored (the data layer prefixes them with the table name).
  std::set<std::string> Indexes(const std::string& table) {
    std::set<std::string> names;
    for (auto& row : Select("SELECT name FROM pragma_index_list(" + Quote(table) + ")")) names.insert(row[0]);
    return names;
  }

  // Every row of a words table (by default the make's) in word and segment order, the properties row
  // included.
  std::vector<StoredRow> WordRows(const std::string& table = "words") {
    const bool segmented = HasColumn(table, "lxSegment");
    const bool reverse = HasColumn(table, "lxReverse");
    const bool like = HasColumn(table, "lxLike");
    const std::string sql = std::string("SELECT lxWord, ") + (segmented ? "lxSegment" : "-1") + ", " +
                            (like ? "lxLike" : "''") + ", " + (reverse ? "lxReverse" : "''") +
                            ", lxCount, lxSize, " + (HasColumn(table, "lxBytes") ? "lxBytes" : "NULL") +
                            ", lxBlob FROM \"" + table + "\" ORDER BY lxWord" +
                            (segmented ? ", lxSegment" : "");
    std::vector<StoredRow> rows;
    for (auto& r : Select(sql)) {
      StoredRow row;
      row.word = r[0];
      row.segment = std::stoi(r[1]);
      row.like = r[2];
      row.reverse = r[3] == "<null>" ? "" : r[3];
      row.count = r[4] == "<null>" ? -1 : std::stoll(r[4]);
      row.size = r[5] == "<null>" ? -1 : std::stoll(r[5]);
      row.bytes = r[6] == "<null>" ? "" : r[6];
      row.blob_null = r[7] == "<null>";
      row.blob = row.blob_null ? "" : r[7];
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // word -> segment -> locations, decoded from every row but the properties row.
  std::map<std::string, std::map<std::int32_t, std::vector<std::int32_t>>> Index(std::int32_t min_location) {
    std::map<std::string, std::map<std::int32_t, std::vector<std::int32_t>>> index;
    for (const StoredRow& row : WordRows()) {
      if (row.size == 0) continue;
      const std::int32_t segment = row.segment < 0 ? 0 : row.segment;
      const std::int32_t base = min_location + segment * (row.segment < 0 ? 0 : make_->SegmentSize());
      index[row.word][segment] = DecodeLocations(row.Stored(words_->BytesFieldSize()), base);
    }
    return index;
  }

  // A build of the text table as it stands now into words table `table`, with the settings that
  // `configure` gives the make engine.
  void MakeFresh(const std::string& table, const std::function<void(TlxMake&)>& configure) {
    TComponent owner;
    auto* fresh_table = MakeOwned<TSQLiteTable>(owner);
    fresh_table->SetDatabase(db_);
    fresh_table->SetTableName(table);
    auto* fresh_words = MakeOwned<TlxMakeWordsSQLiteLink>(owner);
    fresh_words->SetSQLiteTable(fresh_table);
    auto* make = MakeOwned<TlxMake>(owner);
    make->SetTextLink(text_);
    make->SetWordsLink(fresh_words);
    make->SetCache(MakeOwned<TlxCache>(owner));
    configure(*make);
    // The build's text link caches the range of the table it last read.
    text_->Reset();
    make->Execute();
  }

  // The properties record as stored.
  std::string PropertiesBlob() {
    for (const StoredRow& row : WordRows())
      if (row.size == 0) return row.blob;
    return {};
  }

  const std::string& Path() const { return path_; }
  TSQLiteDatabase& Db() { return *db_; }
  TSQLiteTable& TextTable() { return *text_table_; }
  TSQLiteTable& WordsTable() { return *words_table_; }
  TlxMakeTextSQLiteLink& Text() { return *text_; }
  TlxMakeWordsSQLiteLink& Words() { return *words_; }
  TlxCache& Cache() { return *cache_; }
  TlxMake& Make() { return *make_; }
  TComponent& Root() { return root_; }

 private:
  TempDir dir_;
  std::string path_;
  TComponent root_;
  TSQLiteDatabase* db_ = nullptr;
  TSQLiteTable* text_table_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxMakeTextSQLiteLink* text_ = nullptr;
  TlxMakeWordsSQLiteLink* words_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxMake* make_ = nullptr;
};

// Record changes of a text table docs(id, title, body) as a dataset that reports them to an
// updater performs them; without an updater, the table tells one itself.
class RecordEditor {
 public:
  RecordEditor(TSQLiteTable& table, TlxBaseUpdate* update) : table_(table), update_(update) {}

  bool Goto(std::int32_t id) { return table_.Locate("id", {TValue(static_cast<std::int64_t>(id))}); }
  void Insert(std::int32_t id, const std::string& title, const std::string& body) {
    Tell(&TlxBaseUpdate::BeforeInsert);
    table_.Append();
    table_.FieldByName("id")->SetAsInteger(id);
    table_.FieldByName("title")->SetAsString(title);
    table_.FieldByName("body")->SetAsString(body);
    table_.Post();
    Tell(&TlxBaseUpdate::AfterPost);
  }
  void Edit(std::int32_t id, const std::string& title, const std::string& body) {
    ASSERT_TRUE(Goto(id));
    Tell(&TlxBaseUpdate::BeforeEdit);
    table_.Edit();
    table_.FieldByName("title")->SetAsString(title);
    table_.FieldByName("body")->SetAsString(body);
    table_.Post();
    Tell(&TlxBaseUpdate::AfterPost);
  }
  void Delete(std::int32_t id) {
    ASSERT_TRUE(Goto(id));
    Tell(&TlxBaseUpdate::BeforeDelete);
    table_.Delete();
    Tell(&TlxBaseUpdate::AfterDelete);
  }

 private:
  void Tell(void (TlxBaseUpdate::*event)()) {
    if (update_ != nullptr) (update_->*event)();
  }

  TSQLiteTable& table_;
  TlxBaseUpdate* update_;
};

// Every row of a words table but the properties row, in word and segment order, as stored. A set
// that shrank into lxBytes leaves lxBlob as it was: only the part of lxBlob that is read counts.
inline std::vector<std::vector<std::string>> StoredRows(SQLiteRig& rig, const std::string& table) {
  const bool segmented = rig.HasColumn(table, "lxSegment");
  return rig.Select("SELECT lxWord, " + std::string(segmented ? "lxSegment" : "0") +
                    ", lxLike, lxCount, lxSize, quote(lxBytes), "
                    "CASE WHEN lxSize > length(lxBytes) THEN quote(lxBlob) END FROM " +
                    table + " WHERE lxSize <> 0 ORDER BY lxWord" + (segmented ? ", lxSegment" : ""));
}

// The record locations stored for words table `words`.
inline std::vector<std::vector<std::string>> StoredLocations(SQLiteRig& rig, const std::string& words) {
  return rig.Select("SELECT lowest, highest, quote(locations) FROM lexhound_locations WHERE words = '" +
                    words + "'");
}

// Compares words table `table` with a fresh build of the rig's text table as it stands now (a make
// with the settings `configure` gives it, into a table of its own): every row but the properties
// row, byte for byte, and the record locations a search takes as existing.
inline void ExpectAsFreshBuild(SQLiteRig& rig, const std::string& table, const std::string& context,
                               const std::function<void(TlxMake&)>& configure) {
  rig.MakeFresh("fresh", configure);
  EXPECT_EQ(StoredRows(rig, table), StoredRows(rig, "fresh")) << context;
  EXPECT_EQ(StoredLocations(rig, table), StoredLocations(rig, "fresh")) << context;
  rig.Exec("DROP TABLE fresh");
}

// Four small records, the text table of the update and append tests.
inline std::vector<SQLiteRig::Doc> Fruit() {
  return {{1, "Red apple", "The apple is red"},
          {2, "Green pear", "A pear, green and ripe"},
          {4, "Plum", "The plum the plum"},
          {5, "Yellow banana", "Bananas are yellow"}};
}

}  // namespace lexhound::test
