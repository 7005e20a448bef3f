/*
 * Backs the link conformance tests with a SQLite table class and reads the database back on its
 * own. A driver registered once gives the library clear, create, exclusive and transaction
 * procedures over TSQLiteTable. The test words and text links map the data-set info codes onto the
 * table's database, table and index properties and position it by key. The engine stores its
 * properties through the words link. The database fixture builds tables on its file and checks
 * rows, columns and indexes through short-lived raw sqlite connections.
 */
#include "links/LinksFixture.h"

#include <cstring>
#include <mutex>

#include "data/Connection.h"
#include "engine/lxBits.h"

namespace lexhound::test {

namespace {

// Any data set that is not a TSQLiteTable raises kErrDataSetNotSupported, so every procedure and
// link method that goes through here fails the same way on other data sets.
TSQLiteTable& AsTable(TDataSet& data_set) {
  auto* table = dynamic_cast<TSQLiteTable*>(&data_set);
  if (table == nullptr) RaiseLexhoundError(kErrDataSetNotSupported);
  return *table;
}

// Returns the first name SplitFieldNames yields, or an empty string when it yields none.
std::string FirstName(const std::string& names) {
  std::vector<std::string> parts = SplitFieldNames(names);
  return parts.empty() ? std::string() : parts.front();
}

}  // namespace

void RegisterSQLiteDriver() {
  // call_once lets many fixtures construct while RegisterDriver receives this driver only once per
  // process.
  static std::once_flag once;
  std::call_once(once, [] {
    TDriverInfo info;
    info.Name = "Lexhound tests TSQLiteTable";
    info.DataSetClass = &TSQLiteTable::StaticClass();
    // The table is closed before any drop, and a failing drop is swallowed. Field and index
    // definitions and the index selection are then cleared, so the next CreateProc builds only
    // what the caller defines afterwards.
    info.ClearProc = [](TDataSet& data_set, bool delete_table) {
      TSQLiteTable& table = AsTable(data_set);
      table.Close();
      if (delete_table) {
        try {
          if (table.Exists()) table.DeleteTable();
        } catch (const std::exception&) {
        }
      }
      table.FieldDefs().Clear();
      table.IndexDefs().Clear();
      table.SetIndexFieldNames("");
      table.SetIndexName("");
    };
    info.CreateProc = [](TDataSet& data_set) { AsTable(data_set).CreateTable(); };
    info.ExclusiveProc = [](TDataSet& data_set, bool exclusive) { AsTable(data_set).SetExclusive(exclusive); };
    // The connection is taken from the table; an action other than start, commit or rollback does
    // nothing.
    info.TransactionProc = [](TDataSet& data_set, std::int32_t action) {
      TCustomConnection* connection = AsTable(data_set).Connection();
      if (action == kTransactionStart) connection->StartTransaction();
      if (action == kTransactionCommit) connection->Commit();
      if (action == kTransactionRollback) connection->Rollback();
    };
    RegisterDriver(std::move(info));
  });
}

// --- Words link -----------------------------------------------------------------------------------

TTestWordsLink::TTestWordsLink(TComponent* owner, bool make) : TlxWordsBaseTableLink(owner) {
  // Every link can take part in transactions; only the build's link also declares the blob, bytes
  // and char capabilities.
  capabilities_ = TCapabilities{TCapability::cpTrans};
  if (make) {
    make_link_ = true;
    capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpBytes, TCapability::cpChar};
  }
}

// A missing table gives an empty string; any code other than these four raises
// kErrInvalidParameter.
std::string TTestWordsLink::GetDataSetInfo(std::int32_t code) {
  TSQLiteTable* table = Table();
  if (table == nullptr) return "";
  switch (code) {
    case diDatabaseName: return table->DatabaseName();
    case diTableName: return table->TableName();
    case diIndexName: return table->IndexName();
    case diIndexFieldNames: return table->IndexFieldNames();
    default: RaiseLexhoundError(kErrInvalidParameter);
  }
}

void TTestWordsLink::SetDataSetInfo(std::int32_t code, const std::string& value) {
  TSQLiteTable* table = Table();
  if (table == nullptr) return;
  switch (code) {
    case diDatabaseName: table->SetDatabaseName(value); break;
    case diTableName: table->SetTableName(value); break;
    case diIndexName: table->SetIndexName(value); break;
    case diIndexFieldNames: table->SetIndexFieldNames(value); break;
    default: RaiseLexhoundError(kErrInvalidParameter);
  }
  // Each accepted selection is logged in order as "code:value", for example "1:words", so tests
  // can check what the engine selected. Unknown codes raise first, and a missing table returns
  // early, so neither is logged.
  index_selections.push_back(std::to_string(code) + ":" + value);
}

// An open or existing table gets a real index at once; otherwise only a definition is added, which
// CreateTable builds later.
void TTestWordsLink::AddIndex(const std::string& name, const std::string& fields, TIndexOptions options) {
  TSQLiteTable& table = AsTable(SafeDataSet());
  if (table.Active() || table.Exists()) {
    table.AddIndex(name, fields, options);
  } else {
    table.IndexDefs().Add(name, fields, options);
  }
}

void TTestWordsLink::AddWordIndex() { AddIndex(word_index_name_, word_index_fields_, {TIndexOption::ixUnique}); }

void TTestWordsLink::AddLikeIndex() {
  // A like index is added only when its field has a positive size; AddReverseIndex below follows
  // the same rule.
  if (like_field_size_ > 0) AddIndex(like_index_name_, like_index_fields_, {});
}

void TTestWordsLink::AddReverseIndex() {
  if (reverse_field_size_ > 0) AddIndex(reverse_index_name_, reverse_index_fields_, {});
}

// The prefix runs up to the first wildcard. For example, "ab*c" with any_char '*' seeks the
// nearest key to "ab". A pattern starting with a wildcard scans from First. Without a key field
// the position is left unchanged.
void TTestWordsLink::PrepareScan(const std::string& pattern, char any_char, char one_char) {
  TSQLiteTable& table = AsTable(ActiveDataSet());
  std::size_t end = 0;
  while (end < pattern.size() && pattern[end] != any_char && pattern[end] != one_char) ++end;
  const std::string prefix = pattern.substr(0, end);
  if (prefix.empty()) {
    First();
    return;
  }
  if (key_field_ == nullptr) return;
  table.SetKey();
  key_field_->SetAsString(prefix);
  table.SetKeyFieldCount(1);
  table.GotoNearest();
  if (!table.Eof() && GetIndexSize() == 0) table.Next();
}

void TTestWordsLink::StartTransactions() {
  TSQLiteTable* table = Table();
  // A connection transaction is started only when transactions are requested, the table is open
  // and none is pending, so starts never nest.
  if (transactions_ > 0 && table != nullptr && table->Active() && !table->Connection()->InTransaction())
    table->Connection()->StartTransaction();
  TlxWordsBaseTableLink::StartTransactions();
}

void TTestWordsLink::CommitTransactions() {
  TSQLiteTable* table = Table();
  // commits counts only commits that really reached the connection.
  if (table != nullptr && table->Active() && table->Connection()->InTransaction()) {
    table->Connection()->Commit();
    ++commits;
  }
  TlxWordsBaseTableLink::CommitTransactions();
}

// The link is opened and its position remembered. A missing properties record, or one with a null
// blob, restores that position and raises kErrPropertiesNotFound. Otherwise the base class reads
// from the located record and the position is restored. An empty bookmark skips the restore.
void TTestWordsLink::ReadProperties(TStream& stream) {
  Open();
  TDataSet& data_set = ActiveDataSet();
  TBookmark mark = data_set.GetBookmark();
  if (!data_set.Locate("lxWord", {TValue(PropertiesWord())}) || blob_field_->IsNull()) {
    if (!mark.empty()) data_set.GotoBookmark(mark);
    RaiseLexhoundError(kErrPropertiesNotFound);
  }
  TlxWordsBaseTableLink::ReadProperties(stream);
  if (!mark.empty()) data_set.GotoBookmark(mark);
}

// Needs an active data set, since nothing opens it here. An existing properties record is edited;
// a new one is appended with size 0 and segment 0. The base class writes the stream into it before
// Post.
void TTestWordsLink::SaveProperties(TStream& stream) {
  TDataSet& data_set = ActiveDataSet();
  if (data_set.Locate("lxWord", {TValue(PropertiesWord())})) {
    data_set.Edit();
  } else {
    data_set.Append();
    SetWord(PropertiesWord());
    size_field_->SetAsInteger(0);
    SetSegment(0);
  }
  TlxWordsBaseTableLink::SaveProperties(stream);
  data_set.Post();
}

// --- Text link ------------------------------------------------------------------------------------

std::string TTestTextLink::GetDataSetInfo(std::int32_t code) {
  TSQLiteTable* table = Table();
  if (table == nullptr) return "";
  switch (code) {
    case diDatabaseName: return table->DatabaseName();
    case diTableName: return table->TableName();
    case diIndexName: return table->IndexName();
    case diIndexFieldNames: return table->IndexFieldNames();
    // Explicit index field names win. Otherwise the definitions are refreshed and the named
    // index's first field is returned; the result is empty when neither is set or found.
    case diFirstIndexField: {
      if (!table->IndexFieldNames().empty()) return FirstName(table->IndexFieldNames());
      if (table->IndexName().empty()) return "";
      table->IndexDefs().Update();
      const TIndexDef* def = table->IndexDefs().Find(table->IndexName());
      return def != nullptr ? FirstName(def->Fields) : "";
    }
    case diIndexDirection: {
      // "D" is returned only when an index over IndexFieldName() is descending; no index found
      // also gives "A".
      table->IndexDefs().Update();
      const TIndexDef* def = table->IndexDefs().GetIndexForFields(IndexFieldName());
      return def != nullptr && def->Options.Contains(TIndexOption::ixDescending) ? "D" : "A";
    }
    default: RaiseLexhoundError(kErrInvalidParameter);
  }
}

void TTestTextLink::SetDataSetInfo(std::int32_t code, const std::string& value) {
  TSQLiteTable* table = Table();
  if (table == nullptr) return;
  switch (code) {
    case diDatabaseName: table->SetDatabaseName(value); break;
    case diTableName: table->SetTableName(value); break;
    case diIndexName: table->SetIndexName(value); break;
    case diIndexFieldNames: {
      // A descending index over the location field keeps its direction when it is selected.
      table->IndexDefs().Update();
      // The definitions are refreshed first so indexes added since the last read are found; an
      // empty value always goes through SetIndexFieldNames.
      const TIndexDef* def = table->IndexDefs().GetIndexForFields(value);
      if (def != nullptr && def->Options.Contains(TIndexOption::ixDescending) && !value.empty()) {
        table->SetIndexName(def->Name);
      } else {
        table->SetIndexFieldNames(value);
      }
      break;
    }
    default: RaiseLexhoundError(kErrInvalidParameter);
  }
}

// Each entry is an index's field list rather than its name, with a null object; `all` is ignored.
void TTestTextLink::GetIndexNames(TStrings& list, bool /*all*/) {
  list.Clear();
  TSQLiteTable& table = AsTable(SafeDataSet());
  table.IndexDefs().Update();
  for (int i = 0; i < table.IndexDefs().Count(); ++i) list.AddObject(table.IndexDefs()[i].Fields, nullptr);
}

// Returns false only without an index field. Otherwise it seeks the nearest key to `location` and
// returns true whether or not that key exists.
bool TTestTextLink::GotoNearestLocation(std::int32_t location) {
  if (index_field_ == nullptr) return false;
  TSQLiteTable& table = AsTable(ActiveDataSet());
  table.SetKey();
  index_field_->SetAsInteger(location);
  table.SetKeyFieldCount(1);
  table.GotoNearest();
  return true;
}

// --- Engine ---------------------------------------------------------------------------------------

void TTestEngine::WriteProperties() {
  TMemoryStream stream;
  WritePropertiesRecord(stream);
  // The stream is rewound so SaveProperties reads the record from its start.
  stream.SetPosition(0);
  WordsLink()->SaveProperties(stream);
}

// --- Database fixture -----------------------------------------------------------------------------

TDatabaseFixture::TDatabaseFixture() { RegisterSQLiteDriver(); }

TDatabaseFixture::~TDatabaseFixture() = default;

// The table is neither created nor opened; the caller owns it.
std::unique_ptr<TSQLiteTable> TDatabaseFixture::NewTable(const std::string& name) {
  auto table = std::make_unique<TSQLiteTable>();
  table->SetDatabaseName(Path());
  table->SetTableName(name);
  return table;
}

namespace {

// Each check opens its own connection apart from the tables'. The 2000 ms busy timeout waits for
// their locks instead of failing at once. The destructor closes the connection even when a check
// throws.
struct TRawDb {
  explicit TRawDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    sqlite3_busy_timeout(db, 2000);
  }
  ~TRawDb() { sqlite3_close(db); }
  sqlite3* db = nullptr;
};

}  // namespace

void TDatabaseFixture::Exec(const std::string& sql) {
  TRawDb raw(Path());
  char* error = nullptr;
  if (sqlite3_exec(raw.db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // SQLite may give no message; "?" stands in then. The message is copied before sqlite3_free
    // releases it.
    std::string message = error != nullptr ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(message + " in " + sql);
  }
}

// Each row joins its columns with '|', NULL as "NULL", blobs as "x" plus hex and others as text.
// For example, (1, NULL, blob 0xAB) gives "1|NULL|xAB".
std::vector<std::string> TDatabaseFixture::Rows(const std::string& sql) {
  TRawDb raw(Path());
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(raw.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sqlite3_errmsg(raw.db)) + " in " + sql);
  std::vector<std::string> rows;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (i > 0) row += "|";
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_NULL: row += "NULL"; break;
        case SQLITE_BLOB:
          row += "x" + Hex(sqlite3_column_blob(stmt, i), static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
          break;
        default: row += reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)); break;
      }
    }
    rows.push_back(row);
  }
  sqlite3_finalize(stmt);
  return rows;
}

std::vector<std::string> TDatabaseFixture::Columns(const std::string& table) {
  std::vector<std::string> result;
  // Each column becomes "name type notnull" with spaces, for example "id INTEGER 1".
  for (const std::string& row : Rows("SELECT name, type, \"notnull\" FROM pragma_table_info('" + table + "')")) {
    std::string r = row;
    for (char& c : r) if (c == '|') c = ' ';
    result.push_back(r);
  }
  return result;
}

std::vector<std::string> TDatabaseFixture::IndexNames(const std::string& table) {
  // Only named indexes, sorted, with the sqlite_ automatic indexes left out.
  return Rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '" + table +
              "' AND name NOT LIKE 'sqlite_%' ORDER BY name");
}

// The buffer holds stored + 4 bytes. Bytes from offset 4 hold (seed + i*7) mod 256, and stamp 0,
// count negated and total size are written through image::WriteInt. For example, stored 3, count 2
// and seed 1 give 7 bytes, with 29, 36 and 43 at offsets 4 to 6, count -2 and size 7.
std::vector<std::uint8_t> FakeImage(std::int32_t stored, std::int32_t count, std::uint8_t seed) {
  std::vector<std::uint8_t> image(static_cast<std::size_t>(stored) + 4);
  for (std::size_t i = 4; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(seed + i * 7);
  image::WriteInt(image.data(), image::kStamp, 0);
  image::WriteInt(image.data(), image::kCount, -count);
  image::WriteInt(image.data(), image::kSize, stored + 4);
  return image;
}

// Uppercase, two digits per byte, high nibble first: {0x0F, 0xA0} gives "0FA0", and size 0 gives
// an empty string.
std::string Hex(const void* data, std::size_t size) {
  static const char digits[] = "0123456789ABCDEF";
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::string s;
  for (std::size_t i = 0; i < size; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

}  // namespace lexhound::test
