/*
 * Reads a text table through an SQL query, one block of consecutive locations at a time, using
 * statements built from the templates in Params by replacing their placeholders. prepared_kind_
 * records which template the query's SQL text holds, so the block and goto statements are rebuilt
 * only when the kind changes or a setting resets it to tqNone. GotoLocation and OpenBlock record
 * in covered_to_ how far the open result reaches, and Eof walks on from there block by block up to
 * GetMaxIndex. Bookmarks are kept as a remembered location. During make and search the dataset's
 * controls are switched off, and a counter switches them back on.
 */
#include "links/lxSQL.h"

#include <exception>
#include <utility>

#include "data/Fields.h"
#include "engine/lxConst.h"
#include "engine/lxUtils.h"
#include "links/lxSQLInt.h"

namespace lexhound {

using enum TTextQueries;

// The templates take the parameter character current at construction, which is ':'. A later
// SetParamChar only resets prepared_kind_ and leaves these texts as they are.
TlxTextSQLLink::TlxTextSQLLink(TComponent* owner) : TlxTextDataSetLink(owner) {
  const std::string p(1, param_char_);
  TStringList& params = Params();
  params.SetValues("IsQuery", "1");
  params.SetValues(TQTStr[static_cast<std::size_t>(tqMin)], "SELECT MIN(%I) AS MININDEX FROM %T");
  params.SetValues(TQTStr[static_cast<std::size_t>(tqMax)], "SELECT MAX(%I) AS MAXINDEX FROM %T");
  // The range is open below and closed above: Lowest 9 and Highest 109 select locations 10 to 109,
  // in location order.
  params.SetValues(TQTStr[static_cast<std::size_t>(tqBlock)],
                   "SELECT * FROM %T WHERE %I > " + p + "Lowest AND %I <= " + p + "Highest ORDER BY %I");
  params.SetValues(TQTStr[static_cast<std::size_t>(tqGoto)], "SELECT * FROM %T WHERE %I = " + p + "Location");
}

TlxTextSQLLink::~TlxTextSQLLink() = default;

TCustomQuery* TlxTextSQLLink::Query() const { return dynamic_cast<TCustomQuery*>(data_set_); }

TCustomQuery& TlxTextSQLLink::SafeQuery() const {
  TCustomQuery* query = Query();
  if (query == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  return *query;
}

// --- Settings ------------------------------------------------------------------------------------

void TlxTextSQLLink::SetBlockSize(std::int32_t value) {
  // Zero and negative sizes would stop the block walk in Eof from advancing, so they are ignored.
  if (value > 0) block_size_ = value;
}

void TlxTextSQLLink::SetSelectAll(bool value) {
  if (value == select_all_) return;
  select_all_ = value;
  // The select list is part of every prepared statement, so the next PrepareQuery must build it
  // again.
  prepared_kind_ = tqNone;
}

void TlxTextSQLLink::SetTableName(const std::string& value) {
  table_name_ = value;
  prepared_kind_ = tqNone;
}

void TlxTextSQLLink::SetFiltered(bool value) {
  if (value == filtered_) return;
  filtered_ = value;
  prepared_kind_ = tqNone;
}

void TlxTextSQLLink::SetParamChar(char value) {
  param_char_ = value;
  prepared_kind_ = tqNone;
}

void TlxTextSQLLink::SetUpperCase(bool value) {
  upper_case_ = value;
  prepared_kind_ = tqNone;
}

std::string TlxTextSQLLink::GetDataSetInfo(std::int32_t code) { return code == diTableName ? table_name_ : ""; }

void TlxTextSQLLink::SetDataSetInfo(std::int32_t code, const std::string& value) {
  if (code == diTableName) SetTableName(value);
}

void TlxTextSQLLink::SetIndexFieldName(const std::string& name) {
  // The result is closed while the old field handles still match it, before the base class changes
  // the name.
  CloseResult();
  TlxTextDataSetLink::SetIndexFieldName(name);
  prepared_kind_ = tqNone;
}

void TlxTextSQLLink::ReadStream(TlxEngine& engine, TReader& reader) {
  CloseResult();
  TlxTextDataSetLink::ReadStream(engine, reader);
}

// --- Statements ----------------------------------------------------------------------------------

void TlxTextSQLLink::DoAfterSQL(TStrings& sql) {
  if (upper_case_) detail::UpperCaseLines(sql);
}

std::string TlxTextSQLLink::SelectFieldNames() const {
  if (select_all_) return "*";
  std::string names = index_field_name_;
  // For index field "Loc" and field names "A" and "B" this gives "Loc,A,B". With no field names it
  // gives the index field alone.
  for (int i = 0; i < field_names_.Count(); ++i) names += "," + field_names_.Get(i);
  return names;
}

std::string TlxTextSQLLink::Statement(TTextQueries kind, const std::string& select_list) const {
  // A template missing from Params yields an empty statement.
  std::string text = StringParam(TQTStr[static_cast<std::size_t>(kind)], "");
  // "*" is replaced before the names go in, so a "*" inside a table or field name is never
  // touched.
  text = Replace("*", select_list, text);
  text = Replace("%T", table_name_, text);
  return Replace("%I", index_field_name_, text);
}

void TlxTextSQLLink::PrepareQuery(TStrings& sql, TTextQueries kind) {
  // The kind stands for the SQL text, so a repeated kind keeps the query prepared. Setters reset
  // the kind to tqNone to force a rebuild.
  if (kind == prepared_kind_) return;
  detail::ReplaceLines(sql, {Statement(kind, SelectFieldNames())});
  prepared_kind_ = kind;
  // prepared_kind_ is set before DoAfterSQL, so an upper-casing failure still leaves the kind
  // recorded.
  DoAfterSQL(sql);
}

// --- Results -------------------------------------------------------------------------------------

void TlxTextSQLLink::CloseResult() {
  if (TCustomQuery* query = Query()) query->Close();
  // The field handles are cleared even without a query, so no handle outlives its result.
  ClearFieldHandles();
}

bool TlxTextSQLLink::OpenResult() {
  TCustomQuery& query = SafeQuery();
  query.Open();
  InitFields();
  // True only when the result holds at least one row.
  return !query.IsEmpty();
}

void TlxTextSQLLink::PrepareGoto(TCustomQuery& query) {
  if (index_field_name_.empty()) RaiseLexhoundError(kErrMissingIndexFieldName);
  CloseResult();
  if (prepared_kind_ != tqGoto) {
    PrepareQuery(query.SQL(), tqGoto);
    // The goto statement's single parameter is typed once per preparation. Each call then only
    // sets its value.
    query.Params()[0].SetDataType(TFieldType::ftInteger);
  }
}

bool TlxTextSQLLink::GotoLocation(std::int32_t location) {
  TCustomQuery& query = SafeQuery();
  PrepareGoto(query);
  query.Params()[0].SetAsInteger(location);
  // Eof later starts its block walk from covered_to_ when this lookup comes back empty.
  covered_to_ = location;
  return OpenResult();
}

bool TlxTextSQLLink::ReadsAhead() {
  const TCustomQuery* query = Query();
  return query != nullptr && query->OpensAhead();
}

void TlxTextSQLLink::ExpectLocations(const std::vector<std::int32_t>& locations) {
  // Without a read-ahead connection the later GotoLocation calls run one lookup each.
  if (locations.empty() || !ReadsAhead()) return;
  TCustomQuery& query = SafeQuery();
  PrepareGoto(query);
  // A goto statement that AfterSQL gave parameters of its own is run as it stands, one by one.
  if (query.ParamCount() != 1) return;
  std::vector<std::vector<TValue>> runs;
  runs.reserve(locations.size());
  // Each run is a parameter list of one value, the location as a 64-bit integer, in the order
  // given.
  for (const std::int32_t location : locations) runs.push_back({TValue(std::int64_t{location})});
  query.OpenAhead(runs);
}

bool TlxTextSQLLink::OpenBlock(std::int64_t lowest, std::int64_t highest) {
  TCustomQuery& query = SafeQuery();
  CloseResult();
  if (prepared_kind_ != tqBlock) {
    PrepareQuery(query.SQL(), tqBlock);
    // Bounds beyond the 32-bit locations (the block after the highest one) are still integers.
    query.Params()[0].SetDataType(TFieldType::ftLargeint);
    query.Params()[1].SetDataType(TFieldType::ftLargeint);
  }
  query.Params()[0].SetAsLargeInt(lowest);
  query.Params()[1].SetAsLargeInt(highest);
  // The next empty-result walk in Eof starts here. For example, OpenBlock(9, 109) leaves 109.
  covered_to_ = highest;
  return OpenResult();
}

bool TlxTextSQLLink::GotoNearestLocation(std::int32_t location) {
  // Subtracting one makes the location itself part of the block. Location 10 with BlockSize 100
  // opens (9, 110], which covers 10 to 110.
  return OpenBlock(static_cast<std::int64_t>(location) - 1, static_cast<std::int64_t>(location) + block_size_);
}

bool TlxTextSQLLink::Eof() {
  ActiveDataSet();
  TCustomQuery& query = SafeQuery();
  if (!query.Eof()) return false;
  // An empty result continues from covered_to_, and an exhausted one from its last record.
  // Example: covered_to_ 109, max 300, block 100: the walk opens (109,209], then (209,309], and
  // stops once walked reaches 300.
  std::int64_t walked = query.IsEmpty() ? covered_to_ : GetLocation();
  const std::int64_t highest = GetMaxIndex();
  while (walked < highest) {
    if (OpenBlock(walked, walked + block_size_)) return false;
    walked += block_size_;
  }
  // The lookup of the highest location may have left a record current: the walk ends on an empty
  // result.
  if (!query.Active() || !query.Eof()) OpenBlock(walked, walked);
  return true;
}

std::int32_t TlxTextSQLLink::Boundary(TTextQueries kind) {
  TCustomQuery& query = SafeQuery();
  CloseResult();
  PrepareQuery(query.SQL(), kind);
  query.Open();
  // MIN and MAX over an empty table return NULL, and both NULL and a missing row give
  // kUnknownIndex.
  const TField* value = query.FieldCount() > 0 && !query.IsEmpty() ? query.Fields(0) : nullptr;
  const std::int32_t boundary = value == nullptr || value->IsNull() ? kUnknownIndex : value->AsInteger();
  // The query is left closed and holding the min or max statement, so the next goto or block call
  // rebuilds its own statement.
  query.Close();
  return boundary;
}

void TlxTextSQLLink::Highest() {
  // The query runs only when neither an OnMaxIndex handler nor a known max_index_ supplies the
  // value.
  const std::int32_t highest =
      OnMaxIndex || max_index_ != kUnknownIndex ? GetMaxIndex() : Boundary(tqMax);
  GotoLocation(highest);
}

void TlxTextSQLLink::Lowest() {
  if (OnMinIndex) {
    // The location given need not be a record's: the block after it holds the lowest one.
    if (!GotoNearestLocation(GetMinIndex())) RaiseLexhoundError(kErrBlockSizeTooSmall);
    return;
  }
  // A known min_index_ saves the MIN statement. Otherwise the table's lowest location is fetched
  // first.
  GotoLocation(min_index_ != kUnknownIndex ? GetMinIndex() : Boundary(tqMin));
}

void TlxTextSQLLink::Open() {
  TCustomQuery& query = SafeQuery();
  if (query.Active()) {
    // An open result is kept where it stands, and only its fields are resolved again.
    InitFields();
  } else {
    Lowest();
  }
  CheckSubFieldNames();
}

void TlxTextSQLLink::ExistingLocations(TStBits& locations) {
  TCustomQuery& query = SafeQuery();
  if (index_field_name_.empty()) RaiseLexhoundError(kErrMissingIndexFieldName);
  locations.ClearBits();
  const std::int64_t lowest = GetMinIndex();
  const std::int64_t highest = GetMaxIndex();
  CloseResult();
  // The block statement over the whole range, reading the location field alone.
  detail::ReplaceLines(query.SQL(), {Statement(tqBlock, index_field_name_)});
  prepared_kind_ = tqNone;
  DoAfterSQL(query.SQL());
  // Lowest minus one makes the range include GetMinIndex itself.
  query.Params()[0].SetAsLargeInt(lowest - 1);
  query.Params()[1].SetAsLargeInt(highest);
  query.Open();
  query.ScanIntegers(query.FieldByName(index_field_name_)->Index(),
                     [&](std::int64_t location) { MarkLocation(locations, location - lowest); });
  query.Close();
}

void TlxTextSQLLink::PlaceBookmark() {
  // Only the outermost call records a location. Nested calls just count.
  if (bookmark_count_++ > 0) return;
  const TCustomQuery* query = Query();
  held_location_.reset();
  // A location is held only when the result stands on a record. Otherwise RestoreBookmark has
  // nothing to go back to.
  if (query != nullptr && query->Active() && !query->Eof() && index_field_ != nullptr) held_location_ = GetLocation();
}

void TlxTextSQLLink::RestoreBookmark() {
  // Nothing happens until the count returns to zero, and nothing happens for an unmatched call.
  if (bookmark_count_ <= 0 || --bookmark_count_ > 0 || !held_location_) return;
  const std::int32_t location = *std::exchange(held_location_, std::nullopt);
  // After a failed lookup the error goes on unchanged, wherever the query stands.
  if (std::uncaught_exceptions() > 0) return;
  const TCustomQuery* query = Query();
  // When the result already stands on the held location, it is kept instead of being looked up
  // again.
  if (query != nullptr && query->Active() && !query->Eof() && index_field_ != nullptr && GetLocation() == location)
    return;
  GotoLocation(location);
}

// --- States --------------------------------------------------------------------------------------

void TlxTextSQLLink::Reset() {
  CloseResult();
  TlxTextDataSetLink::Reset();
  // Unlike the constructor, Reset also restores the defaults of the filter, parameter character
  // and upper-case flag.
  filtered_ = false;
  prepared_kind_ = tqNone;
  param_char_ = ':';
  upper_case_ = false;
}

void TlxTextSQLLink::CheckMake(TlxEngine& engine) {
  // For example, a segment size of 50 with BlockSize 100 is refused.
  if (engine.SegmentSize() < block_size_) RaiseLexhoundError(kErrBlockSizeAboveSegmentSize);
}

void TlxTextSQLLink::DisableQueryControls() {
  if (data_set_ == nullptr) return;
  data_set_->DisableControls();
  // The counter lets EnableQueryControls re-enable controls exactly as often as this disabled
  // them.
  ++controls_off_;
}

void TlxTextSQLLink::EnableQueryControls() {
  if (data_set_ == nullptr || controls_off_ == 0) return;
  --controls_off_;
  data_set_->EnableControls();
}

void TlxTextSQLLink::BeforeState(TlxEngine& engine, TEngineState state) {
  TlxTextDataSetLink::BeforeState(engine, state);
  if (state == TEngineState::esMake) {
    // The kind is cleared so a make starts with freshly built statements, and the block size is
    // checked before anything is written.
    prepared_kind_ = tqNone;
    CheckMake(engine);
    DisableQueryControls();
  } else if (state == TEngineState::esSearch) {
    DisableQueryControls();
  }
}

void TlxTextSQLLink::AfterState(TlxEngine& engine, TEngineState state) {
  // Controls come back before the base class's after-state work, the reverse of the order in
  // BeforeState.
  if (state == TEngineState::esMake || state == TEngineState::esSearch) EnableQueryControls();
  TlxTextDataSetLink::AfterState(engine, state);
}

}  // namespace lexhound
