/*
 * Runs the words table through an SQL query, together with the statement helpers the SQL links
 * share. Each q* method builds one statement through WriteStatement, which records
 * statement_kind_; GotoWord and Insert reuse a prepared query while the kind matches, and setting
 * changes reset it to wqNone. FieldMode (an open query) sends row operations to the base dataset
 * link, and otherwise they write the parameters of the prepared insert that Post executes. Edits
 * of an open result go through the query's update object, which PrepareUpdates fills with the
 * delete, insert and update statements. The properties row is found by its marker word and read or
 * written by Properties.
 */
#include "links/lxSQL.h"

#include <algorithm>
#include <exception>

#include "data/Fields.h"
#include "engine/lxConst.h"
#include "engine/lxUtils.h"
#include "links/lxSQLInt.h"
#include "platform/Cleanup.h"
#include "platform/Encoding.h"

namespace lexhound {

namespace detail {

// BeginUpdate and EndUpdate bracket the rewrite so listeners see one change. TFinally ends the
// update even when Add throws.
void ReplaceLines(TStrings& sql, const std::vector<std::string>& lines) {
  sql.BeginUpdate();
  TFinally end([&sql] { sql.EndUpdate(); });
  sql.Clear();
  for (const std::string& line : lines) sql.Add(line);
}

std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    // Bytes outside 'a' to 'z' are left alone, so multibyte UTF-8 sequences, whose bytes are all
    // 0x80 or above, survive intact.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void UpperCaseLines(TStrings& sql) {
  sql.BeginUpdate();
  TFinally end([&sql] { sql.EndUpdate(); });
  for (int i = 0; i < sql.Count(); ++i) sql.Put(i, AsciiUpper(sql.Get(i)));
}

}  // namespace detail

using enum TWordsQueries;

TlxWordsSQLLink::TlxWordsSQLLink(TComponent* owner)
    : TlxWordsDataSetLink(owner), update_sql_(std::make_unique<TUpdateSQL>()) {
  field_separator_ = ",";
  SetIndexNames();
}

TlxWordsSQLLink::~TlxWordsSQLLink() {
  TCustomQuery* query = Query();
  // The link's own update object is detached so the query is not left pointing at an object
  // destroyed with the link.
  if (query != nullptr && query->UpdateObject() == update_sql_.get()) query->SetUpdateObject(nullptr);
}

TCustomQuery* TlxWordsSQLLink::Query() const { return dynamic_cast<TCustomQuery*>(data_set_); }

TCustomQuery& TlxWordsSQLLink::SafeQuery() const {
  TCustomQuery* query = Query();
  if (query == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  return *query;
}

bool TlxWordsSQLLink::FieldMode() const {
  const TCustomQuery* query = Query();
  // Field mode is simply an active query. A closed one means parameter mode.
  return query != nullptr && query->Active();
}

void TlxWordsSQLLink::SetDataSet(TDataSet* value) {
  if (value == data_set_) return;
  TCustomQuery* query = Query();
  // The old query gives back the borrowed update object. The kind is cleared because the new
  // query's SQL text is unknown.
  if (query != nullptr && query->UpdateObject() == update_sql_.get()) query->SetUpdateObject(nullptr);
  statement_kind_ = wqNone;
  TlxWordsDataSetLink::SetDataSet(value);
}

void TlxWordsSQLLink::SetParamChar(char value) {
  param_char_ = value;
  // Each setting shapes the statement text, so the next row operation rebuilds it.
  statement_kind_ = wqNone;
}

void TlxWordsSQLLink::SetQuoteChar(char value) {
  quote_char_ = value;
  statement_kind_ = wqNone;
}

void TlxWordsSQLLink::SetUpperCase(bool value) {
  upper_case_ = value;
  statement_kind_ = wqNone;
}

std::string TlxWordsSQLLink::GetDataSetInfo(std::int32_t code) { return code == diTableName ? table_name_ : ""; }

void TlxWordsSQLLink::SetDataSetInfo(std::int32_t code, const std::string& value) {
  if (code == diTableName) SetTableName(value);
}

// Words and patterns pass through this before they reach a parameter or a literal.
std::string TlxWordsSQLLink::StoredText(const std::string& text) const { return ansi_ ? AnsiToUtf8(text) : text; }

// --- Statements ----------------------------------------------------------------------------------

namespace {

// One statement in the making: its kind and lines.
struct TNewStatement {
  TWordsQueries kind;
  std::vector<std::string> lines;
};

}  // namespace

void TlxWordsSQLLink::DoAfterSQL(TStrings& sql) {
  // Upper-casing comes first, so AfterSQL sees the upper-cased text and its own rewrite is not
  // upper-cased.
  if (upper_case_) detail::UpperCaseLines(sql);
  if (AfterSQL) AfterSQL(this, sql);
}

void TlxWordsSQLLink::WriteStatement(TStrings& sql, TWordsQueries kind, const std::vector<std::string>& lines) {
  // The kind is recorded before the lines are written, so it is set even if DoAfterSQL throws.
  statement_kind_ = kind;
  detail::ReplaceLines(sql, lines);
  DoAfterSQL(sql);
}

void TlxWordsSQLLink::qCreateTable(TStrings& sql) {
  std::string null_text = StringParam("Null", "");
  // An empty "Null" parameter adds nothing. A value such as "NULL" is appended with a leading
  // space.
  if (!null_text.empty()) null_text = " " + null_text;
  const std::string var_char = " " + StringParam("VarChar", "VARCHAR") + "(";
  const std::string blob = StringParam("Blob", "BLOB");
  TNewStatement s{wqNone, {"CREATE TABLE " + GetDataSetInfo(diTableName),
                        " (lxWord" + var_char + std::to_string(word_field_size_) + "),"}};
  if (segmented_) s.lines.push_back("  lxSegment INTEGER" + null_text + ",");
  if (reverse_field_size_ > 0) s.lines.push_back("  lxReverse" + var_char + std::to_string(reverse_field_size_) + "),");
  s.lines.push_back("  lxCount INTEGER " + null_text + ",");
  if (like_field_size_ > 0) s.lines.push_back("  lxLike" + var_char + std::to_string(like_field_size_) + ")" + null_text + ",");
  s.lines.push_back("  lxSize INTEGER,");
  if (char_field_size_ > 0) {
    s.lines.push_back("  lxChar" + var_char + std::to_string(char_field_size_) + ")" + null_text + ",");
    // The char column holds three raw bytes per four characters: a field of 400 characters gives
    // 300 bytes, which SaveData fills first.
    char_data_size_ = char_field_size_ * 3 / 4;
  }
  s.lines.push_back("  lxBlob " + blob + null_text + ")");
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::qDropTable(TStrings& sql) {
  WriteStatement(sql, wqNone, {"DROP TABLE " + GetDataSetInfo(diTableName)});
}

namespace {

// An index is named after its table.
std::vector<std::string> IndexLines(const std::string& create, const std::string& name, const std::string& table,
                                    const std::string& fields) {
  // Passing "CREATE INDEX ", "lxLike" and table "Words" gives "CREATE INDEX lxLikeWords", "ON
  // Words" and "(fields)".
  return {create + name + table, "ON " + table, "(" + fields + ")"};
}

}  // namespace

void TlxWordsSQLLink::qAddWordIndex(TStrings& sql) {
  WriteStatement(sql, wqNone, IndexLines("CREATE UNIQUE INDEX ", "lxWord", GetDataSetInfo(diTableName), word_index_fields_));
}

void TlxWordsSQLLink::qAddLikeIndex(TStrings& sql) {
  WriteStatement(sql, wqNone, IndexLines("CREATE INDEX ", "lxLike", GetDataSetInfo(diTableName), like_index_fields_));
}

void TlxWordsSQLLink::qAddReverseIndex(TStrings& sql) {
  WriteStatement(sql, wqNone, IndexLines("CREATE INDEX ", "lxReverse", GetDataSetInfo(diTableName), reverse_index_fields_));
}

void TlxWordsSQLLink::qGotoWord(TStrings& sql, std::int32_t segment) {
  const std::string p(1, param_char_);
  // lxWord is parameter 0 and lxSegment parameter 1. GotoWord sets them by position.
  TNewStatement s{wqGotoWord1, {"SELECT * FROM " + GetDataSetInfo(diTableName), "WHERE lxWord = " + p + "lxWord"}};
  if (segmented_ && segment >= 0) {
    s.lines.push_back(" AND lxSegment = " + p + "lxSegment");
    s.kind = wqGotoWord2;
  }
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::qDelete(TStrings& sql) {
  const std::string p(1, param_char_);
  TNewStatement s{wqDelete, {"DELETE FROM " + GetDataSetInfo(diTableName), "WHERE lxWord = " + p + "lxWord"}};
  // Unlike the find statement, the delete and update always key on the segment when the table is
  // segmented.
  if (segmented_) s.lines.push_back(" AND lxSegment = " + p + "lxSegment");
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::qInsert(TStrings& sql) {
  const std::string p(1, param_char_);
  // The values are positional, so conditional columns appear exactly when qCreateTable created
  // them.
  TNewStatement s{wqInsert, {"INSERT INTO " + GetDataSetInfo(diTableName) + " VALUES (", " " + p + "lxWord,"}};
  if (segmented_) s.lines.push_back(" " + p + "lxSegment,");
  if (reverse_field_size_ > 0) s.lines.push_back(" " + p + "lxReverse,");
  s.lines.push_back(" " + p + "lxCount,");
  if (like_field_size_ > 0) s.lines.push_back(" " + p + "lxLike,");
  s.lines.push_back(" " + p + "lxSize,");
  if (char_field_size_ > 0) s.lines.push_back(" " + p + "lxChar,");
  s.lines.push_back(" " + p + "lxBlob)");
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::qUpdate(TStrings& sql) {
  const std::string p(1, param_char_);
  TNewStatement s{wqUpdate, {"UPDATE " + GetDataSetInfo(diTableName), "SET lxCount = " + p + "lxCount,",
                          " lxSize = " + p + "lxSize,"}};
  if (char_field_size_ > 0) s.lines.push_back(" lxChar = " + p + "lxChar,");
  s.lines.push_back(" lxBlob = " + p + "lxBlob");
  s.lines.push_back("WHERE lxWord = " + p + "lxWord");
  if (segmented_) s.lines.push_back(" AND lxSegment = " + p + "lxSegment");
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::qProperties(TStrings& sql) {
  const std::string p(1, param_char_);
  TNewStatement s{wqProperties, {"INSERT INTO " + GetDataSetInfo(diTableName)}};
  if (segmented_) {
    // Only the key, size and blob columns are named. The other columns of the properties row are
    // left to the table's defaults.
    s.lines.push_back("(lxWord, lxSegment, lxSize, lxBlob)");
    s.lines.push_back("VALUES(" + p + "lxWord, " + p + "lxSegment, " + p + "lxSize ," + p + "lxBlob)");
  } else {
    s.lines.push_back("(lxWord, lxSize, lxBlob)");
    s.lines.push_back("VALUES(" + p + "lxWord, " + p + "lxSize ," + p + "lxBlob)");
  }
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::qPrepareScan(TStrings& sql, const std::string& pattern, char any_char, char one_char) {
  std::string rewritten = pattern;
  std::string op = " = ";
  // Only a wildcard selects LIKE. The pattern "ab*" with '*' as any_char becomes "ab%", while
  // "abc" is compared with "=".
  if (pattern.find(any_char) != std::string::npos || pattern.find(one_char) != std::string::npos) {
    op = " LIKE ";
    std::replace(rewritten.begin(), rewritten.end(), one_char, '_');
    std::replace(rewritten.begin(), rewritten.end(), any_char, '%');
  }
  std::string literal(1, quote_char_);
  for (char c : rewritten) {
    literal += c;
    // A quote inside the pattern is doubled: O'Neil becomes 'O''Neil' with the default quote.
    if (c == quote_char_) literal += c;
  }
  literal += quote_char_;

  TNewStatement s{wqPrepareScan, {"SELECT * FROM " + GetDataSetInfo(diTableName)}};
  switch (order_) {
    case TOrder::orWord:
      // Only word order drops the WHERE for a lone "%". Like and reverse orders still filter with
      // LIKE '%'.
      if (rewritten != "%") s.lines.push_back("WHERE lxWord" + op + literal);
      s.lines.push_back("ORDER BY lxWord");
      break;
    case TOrder::orLike:
      s.lines.push_back("WHERE lxLike" + op + literal);
      s.lines.push_back("ORDER BY " + like_index_fields_);
      break;
    case TOrder::orReverse:
      s.lines.push_back("WHERE lxReverse" + op + literal);
      s.lines.push_back("ORDER BY " + reverse_index_fields_);
      break;
    // Without an order the statement selects every row, unsorted.
    case TOrder::orNone:
      break;
  }
  WriteStatement(sql, s.kind, s.lines);
}

void TlxWordsSQLLink::PropertiesLookup(TStrings& sql) {
  std::string select = "SELECT * FROM " + GetDataSetInfo(diTableName) + " WHERE lxWord = ";
  // Only the select is upper-cased, never the marker literal. This statement bypasses
  // WriteStatement, so AfterSQL is not fired.
  if (upper_case_) select = detail::AsciiUpper(select);
  std::string literal(1, quote_char_);
  literal += PropertiesMarker() + quote_char_;
  detail::ReplaceLines(sql, {select, literal});
}

// --- Running statements --------------------------------------------------------------------------

void TlxWordsSQLLink::Execute(void (TlxWordsSQLLink::*build)(TStrings&)) {
  TCustomQuery& query = SafeQuery();
  // The result is closed before its SQL text is replaced.
  Close();
  (this->*build)(query.SQL());
  query.ExecSQL();
}

void TlxWordsSQLLink::OpenResult() {
  SafeQuery().Open();
  CheckDataSet();
}

void TlxWordsSQLLink::PrepareUpdates() {
  TCustomQuery& query = SafeQuery();
  TUpdateSQL* updates = query.UpdateObject();
  // A query without an update object borrows the link's own.
  if (updates == nullptr) {
    updates = update_sql_.get();
    query.SetUpdateObject(updates);
  }
  // An update object of the application's that holds statements is its own business.
  if (updates != update_sql_.get() && updates->ModifySQL().Count() > 0) return;
  // The link's statements are rewritten on every call, so they follow the current settings.
  qDelete(updates->DeleteSQL());
  qInsert(updates->InsertSQL());
  qUpdate(updates->ModifySQL());
}

void TlxWordsSQLLink::CreateDataSet() {
  try {
    Execute(&TlxWordsSQLLink::qDropTable);
  } catch (const std::exception&) {
    // The table need not exist.
  }
  Execute(&TlxWordsSQLLink::qCreateTable);
}

void TlxWordsSQLLink::AddWordIndex() { Execute(&TlxWordsSQLLink::qAddWordIndex); }

void TlxWordsSQLLink::AddLikeIndex() {
  // Index statements run only for columns that qCreateTable created.
  if (like_field_size_ > 0) Execute(&TlxWordsSQLLink::qAddLikeIndex);
}

void TlxWordsSQLLink::AddReverseIndex() {
  if (reverse_field_size_ > 0) Execute(&TlxWordsSQLLink::qAddReverseIndex);
}

void TlxWordsSQLLink::StartTransactions() {
  TCustomQuery* query = Query();
  TCustomConnection* connection = query != nullptr ? query->QueryConnection() : nullptr;
  // An already active transaction is left alone and not marked as the link's. Only one this call
  // starts is committed by CommitTransactions.
  if (capabilities_.Contains(TCapability::cpTrans) && transactions_ > 0 && connection != nullptr &&
      !connection->InTransaction()) {
    connection->StartWriteTransaction();
    owns_transaction_ = true;
  }
  TlxWordsDataSetLink::StartTransactions();
}

void TlxWordsSQLLink::CommitTransactions() {
  if (owns_transaction_) {
    // The flag is cleared before committing, so a failing commit is not tried again by a later
    // call.
    owns_transaction_ = false;
    TCustomQuery* query = Query();
    TCustomConnection* connection = query != nullptr ? query->QueryConnection() : nullptr;
    if (connection != nullptr && connection->InTransaction()) connection->Commit();
  }
  TlxWordsDataSetLink::CommitTransactions();
}

bool TlxWordsSQLLink::GotoWord(const std::string& word, std::int32_t segment, bool /*read_only*/) {
  TCustomQuery& query = SafeQuery();
  Close();
  const bool by_segment = segmented_ && segment >= 0;
  // A prepared find is reused only for the same form, word alone or word with segment. A switch
  // between them rebuilds and prepares again.
  if (statement_kind_ != (by_segment ? wqGotoWord2 : wqGotoWord1)) {
    // The update object is set up before the find, since the found row may be edited and posted.
    PrepareUpdates();
    qGotoWord(query.SQL(), segment);
    query.Prepare();
  }
  query.Params()[0].SetAsString(StoredText(word));
  // The segment is set only for the two-parameter form. Otherwise parameter 1 does not exist.
  if (by_segment) query.Params()[1].SetAsInteger(segment);
  OpenResult();
  return !query.IsEmpty();
}

void TlxWordsSQLLink::PrepareScan(const std::string& pattern, char any_char, char one_char) {
  TCustomQuery& query = SafeQuery();
  Close();
  // A walk may change the rows it passes (an update clearing many locations).
  PrepareUpdates();
  // The pattern is converted like stored words, so the literal matches the table's encoding.
  qPrepareScan(query.SQL(), StoredText(pattern), any_char, one_char);
  OpenResult();
  // An index size of 0 marks the first row of the result as the properties row, and it is passed
  // over.
  if (!query.Eof() && GetIndexSize() == 0) query.Next();
}

void TlxWordsSQLLink::HintList(const std::string& /*word*/, std::int32_t /*before*/, std::int32_t /*after*/,
                               TStrings& /*list*/) {
  // This always throws.
  throw Exception("Word hints need a words table with keyed access: an SQL words link cannot list them");
}

void TlxWordsSQLLink::Open() {
  if (FieldMode()) {
    CheckDataSet();
  } else if (statement_kind_ == wqPrepareScan) {
    OpenResult();
  } else {
    // The pattern "*" with '*' as any_char becomes "%", which in word order lists every word.
    PrepareScan("*", '*', '?');
  }
}

void TlxWordsSQLLink::First() {
  // An open scan is reused. Any other state starts a fresh scan of every word.
  if (FieldMode() && statement_kind_ == wqPrepareScan) {
    TlxWordsDataSetLink::First();
  } else {
    PrepareScan("*", '*', '?');
  }
}

void TlxWordsSQLLink::Insert() {
  if (FieldMode()) {
    TlxWordsDataSetLink::Insert();
    return;
  }
  TCustomQuery& query = SafeQuery();
  if (statement_kind_ != wqInsert) {
    qInsert(query.SQL());
    // Parameter types are set once per preparation. Each row then only assigns values through the
    // setters below.
    query.ParamByName("lxWord").SetDataType(TFieldType::ftString);
    query.ParamByName("lxCount").SetDataType(TFieldType::ftInteger);
    query.ParamByName("lxSize").SetDataType(TFieldType::ftInteger);
    query.ParamByName("lxBlob").SetDataType(TFieldType::ftBlob);
    if (segmented_) query.ParamByName("lxSegment").SetDataType(TFieldType::ftSmallint);
    if (char_field_size_ > 0) query.ParamByName("lxChar").SetDataType(TFieldType::ftString);
    query.Prepare();
  }
  // Every parameter-mode Insert counts one insert, whether or not the statement was rebuilt.
  ++inserts_;
}

void TlxWordsSQLLink::Post() {
  // The insert kind means parameter mode. Any other kind posts the open result's current row.
  if (statement_kind_ == wqInsert) {
    SafeQuery().ExecSQL();
  } else {
    ActiveDataSet().Post();
    // A scan walks on from the posted row (an update clearing many locations edits as it walks);
    // a found row has served its purpose.
    if (statement_kind_ != wqPrepareScan) Close();
  }
  // Both paths count the row toward the transaction batch before AfterPost fires.
  CheckTransactions();
  if (AfterPost) AfterPost(this);
}

// --- Parameter mode ------------------------------------------------------------------------------

void TlxWordsSQLLink::SetWord(const std::string& value) {
  if (FieldMode()) {
    TlxWordsDataSetLink::SetWord(value);
    return;
  }
  TCustomQuery& query = SafeQuery();
  query.ParamByName("lxWord").SetAsString(StoredText(value));
  // The reverse key is derived from the same word, so the two columns always agree.
  if (reverse_field_size_ > 0) query.ParamByName("lxReverse").SetAsString(StoredText(ReverseKey(value)));
}

void TlxWordsSQLLink::SetLike(const std::string& value) {
  if (FieldMode()) {
    TlxWordsDataSetLink::SetLike(value);
  } else if (like_field_size_ > 0) {
    SafeQuery().ParamByName("lxLike").SetAsString(StoredText(value));
  }
}

void TlxWordsSQLLink::SetSegment(std::int32_t value) {
  if (FieldMode()) {
    TlxWordsDataSetLink::SetSegment(value);
  } else if (segmented_) {
    SafeQuery().ParamByName("lxSegment").SetAsInteger(value);
  }
}

void TlxWordsSQLLink::SetWordCount(std::int32_t value) {
  if (FieldMode()) {
    TlxWordsDataSetLink::SetWordCount(value);
  } else {
    // lxCount always exists in the insert, so the count is never dropped.
    SafeQuery().ParamByName("lxCount").SetAsInteger(value);
  }
}

void TlxWordsSQLLink::SaveData(const void* image) {
  if (FieldMode()) {
    TlxWordsDataSetLink::SaveData(image);
    return;
  }
  TCustomQuery& query = SafeQuery();
  const TStoredSet set = StoredSet(image);
  // The link is outside field mode here, so this writes the lxCount parameter.
  SetWordCount(set.count);
  query.ParamByName("lxSize").SetAsInteger(set.length);
  std::int32_t done = 0;
  if (char_field_size_ > 0) {
    // Bytes fill lxChar first and the blob takes the rest. A 500-byte set with 300 char bytes puts
    // 200 in the blob, and a 120-byte set clears the blob.
    done = std::min(char_data_size_, set.length);
    std::string text;
    UUEncodeEx(set.bytes, done, text);
    query.ParamByName("lxChar").SetAsString(text);
  }
  TParam& blob = query.ParamByName("lxBlob");
  if (done < set.length) {
    blob.SetBlobData(set.bytes + done, static_cast<std::size_t>(set.length - done));
  } else {
    blob.Clear();
  }
  bytes_written_ += set.length;
}

// --- Properties row ------------------------------------------------------------------------------

void TlxWordsSQLLink::Properties(TStream& stream, bool write) {
  TCustomQuery& query = SafeQuery();
  // The query is always closed and its text emptied, so the next find or insert sees an empty
  // query and rebuilds its statement.
  TFinally finish([this, &query] {
    Close();
    query.SQL().Clear();
  });
  Close();
  // Writing may edit the found row, which needs the update statements.
  if (write) PrepareUpdates();
  // The kind is set by hand because PropertiesLookup does not go through WriteStatement.
  statement_kind_ = wqProperties;
  PropertiesLookup(query.SQL());
  OpenResult();
  if (!write) {
    // A missing row and a row with an empty blob both count as not found.
    if (query.IsEmpty() || blob_field_->IsNull()) RaiseLexhoundError(kErrPropertiesNotFound);
    TlxWordsDataSetLink::ReadProperties(stream);
    return;
  }
  if (query.IsEmpty()) {
    // The lookup result is closed before the query's text is replaced by the properties insert.
    Close();
    qProperties(query.SQL());
    query.ParamByName("lxWord").SetAsString(StoredText(PropertiesMarker()));
    query.ParamByName("lxSize").SetAsInteger(0);
    // The stream is rewound so the whole record goes into the blob, whatever position the caller
    // left.
    stream.SetPosition(0);
    query.ParamByName("lxBlob").LoadFromStream(stream);
    // The properties row takes segment 0 in a segmented table.
    if (segmented_) query.ParamByName("lxSegment").SetAsInteger(0);
    query.ExecSQL();
  } else {
    // An existing row is edited in place: the base class writes the stream into its fields, and
    // the update object carries the post.
    query.Edit();
    TlxWordsDataSetLink::SaveProperties(stream);
    query.Post();
  }
  CheckTransactions();
}

void TlxWordsSQLLink::ReadProperties(TStream& stream) { Properties(stream, false); }

void TlxWordsSQLLink::SaveProperties(TStream& stream) {
  // The parameter defaults to true, so only an explicit false skips the write.
  if (BooleanParam("SaveProperties", true)) Properties(stream, true);
}

// --- States --------------------------------------------------------------------------------------

void TlxWordsSQLLink::BeforeState(TlxEngine& engine, TEngineState state) {
  // Every state needs the table name, since every statement names it.
  if (GetDataSetInfo(diTableName).empty()) RaiseLexhoundError(kErrMissingTableName);
  if (data_set_ != nullptr) {
    if (state == TEngineState::esMake) statement_kind_ = wqNone;
    // Update and search look words up by word, so they switch to word order.
    if (state == TEngineState::esUpdate || state == TEngineState::esSearch) SetOrder(TOrder::orWord);
  }
  TlxWordsDataSetLink::BeforeState(engine, state);
}

void TlxWordsSQLLink::Reset() {
  // The base reset runs first, then the link's own defaults, including the field separator, are
  // restored.
  TlxWordsDataSetLink::Reset();
  statement_kind_ = wqNone;
  param_char_ = ':';
  quote_char_ = '\'';
  field_separator_ = ",";
  upper_case_ = false;
}

}  // namespace lexhound
