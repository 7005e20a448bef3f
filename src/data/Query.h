#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Connection.h"
#include "data/DataSet.h"
#include "platform/Strings.h"

namespace lexhound {

class TStream;

// A statement parameter: a name, a declared type (text, integer, small integer, blob, ...) and a
// value or null. Values pass to the engine unchanged (no transliteration).
class TParam {
 public:
  explicit TParam(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  TFieldType DataType() const { return data_type_; }
  void SetDataType(TFieldType type) { data_type_ = type; }
  bool IsNull() const { return value_.IsNull(); }
  void Clear() { value_.Clear(); }

  std::string AsString() const { return value_.ToString(); }
  void SetAsString(const std::string& value);
  std::int32_t AsInteger() const { return static_cast<std::int32_t>(value_.ToInteger()); }
  void SetAsInteger(std::int32_t value);
  void SetAsSmallInt(std::int16_t value);
  void SetAsLargeInt(std::int64_t value);
  void SetAsFloat(double value);
  void SetAsBoolean(bool value);
  const std::string& AsBlob() const { return value_.Bytes(); }
  void SetAsBlob(const std::string& bytes);
  void SetBlobData(const void* data, std::size_t size);
  // The rest of `stream` from its position.
  void LoadFromStream(TStream& stream);
  const TValue& Value() const { return value_; }
  // Keeps the declared type; an undeclared parameter takes a type from the value.
  void SetValue(const TValue& value);

 private:
  std::string name_;
  TFieldType data_type_ = TFieldType::ftUnknown;
  TValue value_;
};

// The parameters of a statement, one per distinct name, in order of first appearance; names
// compare without regard to case.
class TParams {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TParam& Items(int index);
  TParam& operator[](int index) { return Items(index); }
  // The index of the parameter `name`, or -1.
  int IndexOf(const std::string& name) const;
  TParam* FindParam(const std::string& name);
  // Raises EDatabaseError "Parameter 'x' not found".
  TParam& ParamByName(const std::string& name);
  void Clear() { items_.clear(); }
  // Creates the parameter when new; returns its index.
  int Add(const std::string& name);

 private:
  std::vector<std::unique_ptr<TParam>> items_;
};

namespace detail {
// A statement text with its ":name" parameters replaced by positional placeholders.
struct TParsedSQL {
  std::string text;                // with placeholders made by `placeholder(i)`
  std::vector<std::string> names;  // distinct parameter names, in order of first appearance
};
// Finds ":name" parameters outside quoted strings, quoted identifiers and comments; "::" is kept
// as it is (a PostgreSQL cast). Raises EDatabaseError for a ":" not followed by a name.
TParsedSQL ParseSQL(const std::string& sql, const std::function<std::string(int)>& placeholder);
}  // namespace detail

// Statements that apply the edits of an open query result: ModifySQL for a posted edit, InsertSQL
// for a posted insert, DeleteSQL for a delete. Their parameters are the result's fields by name
// (the new values) and ":OLD_name" (the values before the edit).
class TUpdateSQL : public TComponent {
  LEXHOUND_CLASS(TUpdateSQL, TComponent)

 public:
  explicit TUpdateSQL(TComponent* owner = nullptr) : TComponent(owner) {}
  TStringList& ModifySQL() { return modify_sql_; }
  TStringList& InsertSQL() { return insert_sql_; }
  TStringList& DeleteSQL() { return delete_sql_; }

 private:
  TStringList modify_sql_, insert_sql_, delete_sql_;
};

// A query: SQL text as lines, parameters, preparation, execution, and a result that can be walked
// and, through an update object, edited. The result is read in blocks; edits, inserts and deletes
// are applied by the update object's statements and then shown in the open result (inserted rows
// after its last row) without running the query again.
//
// A prepared query runs without being prepared again: each Open or ExecSQL sends the statement's
// parameters only. Where the rows of an open result wait is CursorLocation: by default they all
// come when the query opens, which suits lookups and the moderate results of most queries (one
// exchange with a server per Open); a result too large for memory is better left on the server
// (clUseServer) and read a block at a time. Both can be walked in both directions.
class TCustomQuery : public TDataSet {
  LEXHOUND_CLASS(TCustomQuery, TDataSet)

 public:
  explicit TCustomQuery(TComponent* owner = nullptr);
  ~TCustomQuery() override;

  // Changing the text closes and unprepares the query and re-reads the parameter names, keeping
  // the values of names that remain.
  TStringList& SQL() { return sql_; }
  TParams& Params() { return params_; }
  int ParamCount() const { return params_.Count(); }
  TParam& ParamByName(const std::string& name) { return params_.ParamByName(name); }

  void Prepare();
  void UnPrepare();
  bool Prepared() const { return statement_ != nullptr; }
  void SetPrepared(bool value) { value ? Prepare() : UnPrepare(); }
  // Runs a statement that returns no rows; returns (and keeps in RowsAffected) the rows changed,
  // -1 for a pipelined statement.
  std::int64_t ExecSQL();
  std::int64_t RowsAffected() const { return rows_affected_; }
  // A pipelined query's ExecSQL sends the statement and returns without waiting for the answer,
  // where the engine can (PostgreSQL): many executions of one prepared insert then cost little more
  // than the server's work. The answers are checked at the connection's synchronisation points (see
  // TCustomConnection::Flush), where a failure raises with the server's message. Within a
  // transaction a failure aborts the transaction, as it would unpipelined, and the statements after
  // it fail with it; outside one, the statements between two synchronisation points run as one
  // implicit transaction, so that a failure undoes its whole batch. Switching it off is a
  // synchronisation point.
  bool Pipelined() const { return pipelined_; }
  void SetPipelined(bool value);
  // Reads ahead: runs the query now for each list of values in `runs` (one value per parameter, in
  // the order of Params) where its engine can run them together in one exchange (PostgreSQL), and
  // keeps the results for the next Opens with the same parameter values, which read them instead of
  // running the statement. A result read ahead shows the rows as they were when it was read: a
  // caller that changes them before its Opens must not read them ahead. An Open with values read
  // ahead drops the results read before them; an Open with other values, changing the text,
  // preparing again, ExecSQL or another OpenAhead drops them all. Returns false, keeping nothing,
  // where the engine cannot or the rows are left on the server (clUseServer).
  bool OpenAhead(const std::vector<std::vector<TValue>>& runs);
  // Whether OpenAhead would read ahead.
  bool OpensAhead() const;
  TCursorLocation CursorLocation() const { return cursor_location_; }
  // Takes effect at the next Open.
  void SetCursorLocation(TCursorLocation value) { cursor_location_ = value; }

  TUpdateSQL* UpdateObject() const { return update_object_; }
  void SetUpdateObject(TUpdateSQL* value);
  // A read-only query rejects Edit, Insert and Delete even with an update object.
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }
  // Rows read per block.
  int BlockSize() const { return block_size_; }
  void SetBlockSize(int value);

  // The connection the query runs on; null when none is set.
  virtual TCustomConnection* QueryConnection() const = 0;

 protected:
  // Points `connection`, the subclass's connection member, at `value`: the result and the statement
  // of the previous connection go, and the query hears of the new one's destruction.
  template <class Connection>
  void SwitchConnection(Connection*& connection, Connection* value) {
    if (value == connection) return;
    Close();
    UnPrepare();
    if (connection != nullptr) RemoveFreeNotification(connection);
    connection = value;
    if (connection != nullptr) FreeNotification(connection);
  }
  // For Notification: lets go of `connection` when `component` is that connection going away.
  template <class Connection>
  void DropConnection(Connection*& connection, TComponent* component, TOperation operation) {
    if (operation != TOperation::opRemove || component != connection) return;
    Close();
    UnPrepare();
    connection = nullptr;
  }
  void Notification(TComponent* component, TOperation operation) override;
  void ConnectionClosing() override;
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalLast() override;
  bool InternalNext() override;
  bool InternalPrior() override;
  const TValue* InternalRow() const override;
  TBookmark InternalGetBookmark() override;
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool InternalBookmarkValid(const TBookmark& bookmark) override;
  bool InternalLocate(const std::vector<int>& fields, const std::vector<TValue>& values,
                      TLocateOptions options) override;
  void InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) override;
  void InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) override;
  bool InternalDelete() override;
  void InternalRefresh() override;
  void CheckCanModify() override;
  void UpdateFieldDefs() override;

  // Called before ExecSQL runs its statement: a component library whose transactions begin with
  // the first statement that changes data begins one here.
  virtual void StartingExecution() {}

  // Lets go of the rows of the open result before the current one, so that a long walk forward
  // holds only what lies ahead of it; the result cannot move back past the current row afterwards.
  void ReleaseRowsBehind();
  // The rows of the open result held in memory (0 when closed).
  std::int64_t RowsInMemory() const;

 private:
  struct Cursor;
  void SQLChanged();
  void BindParams();
  // The result read ahead for the values bound now, if any; what was read ahead before it goes, and
  // all of it when none was read for these values.
  std::unique_ptr<detail::TRowSource> TakeReadAhead();
  detail::TStatement& Statement();
  void ApplyUpdate(const TStringList& sql, const std::vector<TValue>& row, const std::vector<TValue>& old);

  TStringList sql_;
  TParams params_;
  detail::TParsedSQL parsed_;
  bool parsed_valid_ = false;
  std::unique_ptr<detail::TStatement> statement_;
  std::unique_ptr<Cursor> cursor_;
  // Results read ahead with the parameter values (in placeholder order) they were read for.
  std::deque<std::pair<std::vector<TValue>, std::unique_ptr<detail::TRowSource>>> read_ahead_;
  TUpdateSQL* update_object_ = nullptr;
  bool read_only_ = false;
  int block_size_ = 256;
  std::int64_t rows_affected_ = -1;
  bool pipelined_ = false;
  TCursorLocation cursor_location_ = TCursorLocation::clUseClient;
};

}  // namespace lexhound
