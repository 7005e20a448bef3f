#pragma once

// Links over SQL queries: the words link and the text link for a words table and a text table that
// an application reaches through a query (SQL text, parameters, prepare, execute, open) instead of a
// keyed table. They write their statements into the query's SQL text, one line per statement line,
// and keep the statement they last built, so that a query stays prepared across many calls (every
// insert of a build reuses one prepared insert).
//
// The links work on the data layer's TCustomQuery, whatever engine serves it; a driver names its own
// link classes and dataset property, sets capabilities and answers what only its engine knows (the
// database name, the field and index lists of a table).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Query.h"
#include "links/lxDS.h"

namespace lexhound {

// The statement a words SQL link's query holds.
enum class TWordsQueries : std::uint8_t {
  wqNone,
  wqDelete,
  wqEdit,
  wqGotoWord1,
  wqGotoWord2,
  wqInsert,
  wqPrepareScan,
  wqProperties,
  wqUpdate,
};

// The statement a text SQL link's query holds.
enum class TTextQueries : std::uint8_t { tqNone, tqMin, tqMax, tqBlock, tqGoto };

// The Params keys of the text statement templates, by TTextQueries.
inline constexpr std::array<const char*, 5> TQTStr = {"", "QryMin", "QryMax", "QryBlock", "QryGoto"};

// Called with every statement a link has built; the handler may rewrite it for its server.
using TAfterSQLEvent = std::function<void(TObject* sender, TStrings& sql)>;

// ---------------------------------------------------------------------------------------------
// Words link over an SQL query
//
// The link works in one of two modes. Field mode: the query is open on a result (a word found, a
// scan, the properties row) and the dataset operations of the words link apply to its fields.
// Parameter mode: the query is closed, and SetWord, SetLike, SetSegment, SetWordCount and SaveData
// write the named parameters of the prepared insert statement, which Post executes.
//
// Edits and inserts into an open result reach the table through the query's update object: the
// link gives a query without one its own, holding the delete, insert and update statements below.
class TlxWordsSQLLink : public TlxWordsDataSetLink {
  LEXHOUND_CLASS(TlxWordsSQLLink, TlxWordsDataSetLink)

 public:
  explicit TlxWordsSQLLink(TComponent* owner = nullptr);
  ~TlxWordsSQLLink() override;

  // --- Statements. Each clears `sql`, sets the statement kind, adds the statement's lines and ends
  // with DoAfterSQL. T below is GetDataSetInfo(diTableName).
  // Upper-cases the whole text when the upper-case flag is set, then fires AfterSQL.
  virtual void DoAfterSQL(TStrings& sql);
  virtual void qAddLikeIndex(TStrings& sql);
  virtual void qAddReverseIndex(TStrings& sql);
  virtual void qAddWordIndex(TStrings& sql);
  virtual void qCreateTable(TStrings& sql);
  virtual void qDelete(TStrings& sql);
  virtual void qDropTable(TStrings& sql);
  // The find statement: kind wqGotoWord2 (word and segment) when segmented and segment >= 0, else
  // wqGotoWord1 (word alone).
  virtual void qGotoWord(TStrings& sql, std::int32_t segment);
  virtual void qInsert(TStrings& sql);
  // The scan of the words matching `pattern` in the current order. A pattern holding `any_char`
  // or `one_char` is compared with LIKE (one_char as "_", any_char as "%"), any other with "=";
  // quote characters inside the pattern are doubled. A pattern of only any_char lists every word.
  virtual void qPrepareScan(TStrings& sql, const std::string& pattern, char any_char, char one_char);
  virtual void qProperties(TStrings& sql);
  virtual void qUpdate(TStrings& sql);

  // --- Dataset information: code diTableName is TableName; diDatabaseName is the driver's; other
  // codes give "" and are ignored when set.
  std::string GetDataSetInfo(std::int32_t code) override;
  void SetDataSetInfo(std::int32_t code, const std::string& value) override;
  const std::string& TableName() const { return table_name_; }
  virtual void SetTableName(const std::string& value) { table_name_ = value; }

  // --- Protocol.
  // Runs the drop statement, ignoring its failure, then the create statement.
  void CreateDataSet() override;
  // Each runs its index statement; the like and reverse ones only when their field exists.
  void AddWordIndex() override;
  void AddLikeIndex() override;
  void AddReverseIndex() override;
  // With cpTrans and Transactions > 0, a write transaction on the query's connection (when none is
  // active), committed by CommitTransactions.
  void StartTransactions() override;
  void CommitTransactions() override;
  // SetOrder (of the base) only records the order; it takes effect in the scan statement.
  // Opens the find statement (built and prepared only when the query holds another statement).
  // `read_only` is not needed: the result can be edited either way.
  bool GotoWord(const std::string& word, std::int32_t segment, bool read_only) override;
  // Opens the scan statement and steps over a leading properties row.
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override;
  // Not available on an SQL words link: raises. Virtual so that a driver whose server can walk
  // words around a position supplies it.
  void HintList(const std::string& word, std::int32_t before, std::int32_t after, TStrings& list) override;
  // The query as it stands, or, without a statement, the scan of every word in the current order.
  void Open() override;
  // First row of the current scan; without one open, of a scan of every word.
  void First() override;
  // In field mode an insert into the open result; otherwise the prepared insert statement.
  void Insert() override;
  // Executes the insert statement, or posts the open result's row (closing a find result); then
  // counts the row for the transaction batch and fires AfterPost.
  void Post() override;
  void SetLike(const std::string& value) override;
  void SetSegment(std::int32_t value) override;
  void SetWord(const std::string& value) override;
  void SetWordCount(std::int32_t value) override;
  void SaveData(const void* image) override;
  // "Properties not found" without the properties row. The query is closed and its SQL text
  // emptied afterwards, also on failure.
  void ReadProperties(TStream& stream) override;
  // Writes the properties row (unless the parameter SaveProperties is false): inserted when
  // missing, else edited.
  void SaveProperties(TStream& stream) override;
  void SetDataSet(TDataSet* value) override;

  // "Missing TableName" without a table name.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void Reset() override;

  // --- Statement settings.
  TWordsQueries StatementKind() const { return statement_kind_; }
  // The three settings shape every statement: changing one makes the next row operation build
  // its statement again.
  char ParamChar() const { return param_char_; }
  void SetParamChar(char value);
  char QuoteChar() const { return quote_char_; }
  void SetQuoteChar(char value);
  bool UpperCase() const { return upper_case_; }
  void SetUpperCase(bool value);

  // The dataset as a query (null without one or for another kind of dataset).
  TCustomQuery* Query() const;

  TAfterSQLEvent AfterSQL;

 protected:
  // The query, or "Invalid Words DataSet".
  TCustomQuery& SafeQuery() const;
  // The select of the properties row into `sql` (SELECT * FROM T WHERE lxWord = 'marker'); the
  // first line is upper-cased when the flag is set.
  virtual void PropertiesLookup(TStrings& sql);
  // The query's update object, given the delete, insert and update statements when it is the
  // link's own or has none of its own.
  void PrepareUpdates();
  // Field mode: the query is open on a result.
  bool FieldMode() const;
  // A text as the table stores it: Windows-1252 from the engine becomes UTF-8 while Ansi is on.
  std::string StoredText(const std::string& text) const;
  // Runs `build`'s statement on the query (closing it first).
  void Execute(void (TlxWordsSQLLink::*build)(TStrings&));

  TWordsQueries statement_kind_ = TWordsQueries::wqNone;
  char param_char_ = ':';
  char quote_char_ = '\'';
  bool upper_case_ = false;

 private:
  // Sets the statement kind, replaces the lines of `sql` by `lines`, then DoAfterSQL.
  void WriteStatement(TStrings& sql, TWordsQueries kind, const std::vector<std::string>& lines);
  // Opens the query and resolves the fields of its result.
  void OpenResult();
  // Finds the properties row and reads or writes the record in `stream`; closes the query and
  // empties its text afterwards, also on failure.
  void Properties(TStream& stream, bool write);

  std::string table_name_;
  std::unique_ptr<TUpdateSQL> update_sql_;
  // Whether the open transaction is this link's to commit.
  bool owns_transaction_ = false;
};

// ---------------------------------------------------------------------------------------------
// Text link over an SQL query
//
// The text table is read in blocks of consecutive locations: a make walks block after block, and
// gaps wider than a block are passed over block by block. The statements are templates in Params
// (keys TQTStr), in which "*" stands for the select list, "%T" for TableName and "%I" for
// IndexFieldName.
class TlxTextSQLLink : public TlxTextDataSetLink {
  LEXHOUND_CLASS(TlxTextSQLLink, TlxTextDataSetLink)

 public:
  static constexpr std::int32_t kDefaultBlockSize = 100;

  explicit TlxTextSQLLink(TComponent* owner = nullptr);
  ~TlxTextSQLLink() override;

  // Upper-cases the whole text when the upper-case flag is set.
  virtual void DoAfterSQL(TStrings& sql);

  // Puts the statement of `kind` into `sql` unless it holds it already.
  void PrepareQuery(TStrings& sql, TTextQueries kind);
  // "*" with SelectAll; otherwise IndexFieldName and every entry of FieldNames, comma-separated.
  std::string SelectFieldNames() const;

  // --- Dataset information: codes diDatabaseName (the driver's) and diTableName; others "".
  std::string GetDataSetInfo(std::int32_t code) override;
  void SetDataSetInfo(std::int32_t code, const std::string& value) override;
  // Also forgets the prepared statement, which names the field. The open result, which may lack
  // the field, is closed first.
  void SetIndexFieldName(const std::string& name) override;
  // Closes the open result first, whose columns need not be the fields read.
  void ReadStream(TlxEngine& engine, TReader& reader) override;

  // --- Block walk.
  bool GotoLocation(std::int32_t location) override;
  // Where the query's connection reads ahead (a server), the lookups of the locations expected run
  // together now, in one exchange, and the GotoLocation calls that follow read their results.
  bool ReadsAhead() override;
  void ExpectLocations(const std::vector<std::int32_t>& locations) override;
  // Opens the block from `location` to location + BlockSize; false when it holds no record.
  bool GotoNearestLocation(std::int32_t location) override;
  // At the end of a block, moves on to the next block that holds records, up to GetMaxIndex.
  bool Eof() override;
  void Highest() override;
  // With OnMinIndex, the nearest record from the location it gives ("BlockSize too small" when the
  // block holds none); without it, the lowest record.
  void Lowest() override;
  // Without an open result, goes to the lowest record.
  void Open() override;
  // One statement over the whole location range that selects the location field alone.
  void ExistingLocations(TStBits& locations) override;
  // A query re-run block by block keeps no bookmarks: the outermost pair remembers the current
  // record's location and goes back to it when a lookup in between (of the lowest or highest
  // location) ran statements of its own.
  void PlaceBookmark() override;
  void RestoreBookmark() override;
  void Reset() override;
  // A build whose segments are smaller than a block is refused before anything is written.
  void CheckMake(TlxEngine& engine) override;
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

  // --- Settings.
  std::int32_t BlockSize() const { return block_size_; }
  // Values <= 0 are ignored.
  void SetBlockSize(std::int32_t value);
  bool SelectAll() const { return select_all_; }
  void SetSelectAll(bool value);
  const std::string& TableName() const { return table_name_; }
  void SetTableName(const std::string& value);
  bool Filtered() const { return filtered_; }
  // Changing it forgets the prepared statement.
  void SetFiltered(bool value);
  TTextQueries PreparedKind() const { return prepared_kind_; }
  char ParamChar() const { return param_char_; }
  void SetParamChar(char value);
  bool UpperCase() const { return upper_case_; }
  void SetUpperCase(bool value);

  // The dataset as a query (null without one or for another kind of dataset).
  TCustomQuery* Query() const;

 protected:
  // The query, or "Invalid Text DataSet".
  TCustomQuery& SafeQuery() const;

  TTextQueries prepared_kind_ = TTextQueries::tqNone;
  char param_char_ = ':';
  bool upper_case_ = false;

 private:
  // Closes the query and forgets the fields of its result.
  void CloseResult();
  // Opens the query and resolves the fields of its result; true when it holds a record.
  bool OpenResult();
  // Closes the open result and puts the goto statement into the query unless it holds it already.
  void PrepareGoto(TCustomQuery& query);
  // Opens the block of the locations above `lowest` up to `highest`; true when it holds a record.
  bool OpenBlock(std::int64_t lowest, std::int64_t highest);
  // The template of `kind` with "*" replaced by `select_list`, "%T" and "%I" by the names.
  std::string Statement(TTextQueries kind, const std::string& select_list) const;
  // The value of the min or max statement (kUnknownIndex for an empty table).
  std::int32_t Boundary(TTextQueries kind);
  void DisableQueryControls();
  void EnableQueryControls();

  std::int32_t block_size_ = kDefaultBlockSize;
  bool select_all_ = false;
  std::string table_name_;
  bool filtered_ = false;
  // The highest location the open result covers: the bound of a block, the location of a goto.
  std::int64_t covered_to_ = 0;
  int controls_off_ = 0;
  // The location PlaceBookmark found current, when there was one.
  std::optional<std::int32_t> held_location_;
};

}  // namespace lexhound
