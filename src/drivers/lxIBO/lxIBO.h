#pragma once

// The InterBase Objects driver: words and text links over InterBase Objects queries (TIBOQuery) on a
// Firebird database, through the SQL links; the registry entry "IBObjects TIBOTable", which creates
// and drops whole tables (TIBOTable) for the match maker and the client/server updaters; and the
// updater-aware query TlxIBOQuery.
//
// The words query is read-only except where a row is to be changed: a find for an update, the
// properties row being written, a scan (which an update may edit as it walks). A build marks the
// query busy while it runs, and a long scan lets go of the rows it has passed every 1024 steps.
// The link begins no transaction itself: the query's statements that change data run in its
// transaction object, which the first of them begins (see TIBODataSet), and the link commits it at
// the end of each write phase.

#include <cstdint>
#include <string>
#include <vector>

#include "data/fb/IBOQuery.h"
#include "links/lxDSUpdates.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsIBOLink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsIBOLink, TlxWordsSQLLink)

 public:
  // Steps of Next between two releases of the scan's passed rows.
  static constexpr std::int32_t kReleaseSteps = 1024;

  explicit TlxCustomWordsIBOLink(TComponent* owner = nullptr) : TlxWordsSQLLink(owner) {}

  TIBOQuery* IBOQuery() const { return dynamic_cast<TIBOQuery*>(DataSet()); }
  void SetIBOQuery(TIBOQuery* value) { SetDataSet(value); }

  // Also makes the table the query's key relation.
  void SetTableName(const std::string& value) override;
  // Code diDatabaseName is the query's database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // Drop (its failure ignored), commit of the query's active transaction (failure ignored), create,
  // commit.
  void CreateDataSet() override;
  // Commits the query's transaction object when it is active.
  void CommitTransactions() override;
  // The result is live exactly when the caller may edit the row.
  bool GotoWord(const std::string& word, std::int32_t segment, bool read_only) override;
  // A live result (an update may edit the rows it passes), whose step count starts again.
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override;
  // Lets go of the passed rows after every kReleaseSteps steps since the last PrepareScan.
  void Next() override;
  // A found row, once posted, leaves the query read-only again.
  void Post() override;
  // The properties row: live only while it is written; the query is read-only again afterwards,
  // also on failure.
  void ReadProperties(TStream& stream) override;
  // Only when the parameters SaveProperties and CreateDataSet are both true (both by default).
  void SaveProperties(TStream& stream) override;
  // A build keeps the query busy from its start to its end.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;
  std::int32_t StepsSinceScan() const { return steps_; }

 protected:
  // "SELECT * FROM T" and "WHERE lxWord = 'marker'".
  void PropertiesLookup(TStrings& sql) override;

 private:
  void SetLive(bool live);
  void EndMakeBusy();

  std::int32_t steps_ = 0;
  // The query was made busy by this link's build.
  bool made_busy_ = false;
};

// The words link of searches and updates. Settings: AfterPost, TableName, IBOQuery, Version.
class TlxWordsIBOLink : public TlxCustomWordsIBOLink {
  LEXHOUND_CLASS(TlxWordsIBOLink, TlxCustomWordsIBOLink)

 public:
  explicit TlxWordsIBOLink(TComponent* owner = nullptr) : TlxCustomWordsIBOLink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// ReverseField, WordFieldSize (20), TableName, IBOQuery, Version.
class TlxMakeWordsIBOLink : public TlxCustomWordsIBOLink {
  LEXHOUND_CLASS(TlxMakeWordsIBOLink, TlxCustomWordsIBOLink)

 public:
  explicit TlxMakeWordsIBOLink(TComponent* owner = nullptr);
};

class TlxCustomTextIBOLink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextIBOLink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextIBOLink(TComponent* owner = nullptr) : TlxTextSQLLink(owner) {}

  TIBOQuery* IBOQuery() const { return dynamic_cast<TIBOQuery*>(DataSet()); }
  void SetIBOQuery(TIBOQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the query's database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // The fields of TableName as a table on the query's database shows them.
  void GetFieldNames(TStrings& list) override;
  // Always empty: the location field is named by hand.
  void GetIndexNames(TStrings& list, bool all) override;
};

// The text link of searches. Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex,
// OnProcessField, SelectAll, SubFieldNames, TableName, IBOQuery, Version.
class TlxTextIBOLink : public TlxCustomTextIBOLink {
  LEXHOUND_CLASS(TlxTextIBOLink, TlxCustomTextIBOLink)

 public:
  explicit TlxTextIBOLink(TComponent* owner = nullptr) : TlxCustomTextIBOLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, IBOQuery, Version.
class TlxMakeTextIBOLink : public TlxCustomTextIBOLink {
  LEXHOUND_CLASS(TlxMakeTextIBOLink, TlxCustomTextIBOLink)

 public:
  explicit TlxMakeTextIBOLink(TComponent* owner = nullptr) : TlxCustomTextIBOLink(owner) {}
};

// An InterBase Objects query that keeps an index current: it tells its Updater of every insert,
// edit, delete and cancel, each record change committed with the index changes it causes (see
// TlxDataSetUpdates). Settings beyond the query's: AfterUpdate, Updater, UpdatesEnabled.
class TlxIBOQuery : public TlxUpdateAware<TIBOQuery> {
  LEXHOUND_CLASS(TlxIBOQuery, TIBOQuery)

 public:
  explicit TlxIBOQuery(TComponent* owner = nullptr)
      : TlxUpdateAware<TIBOQuery>(owner, [this] { return Database(); }) {}
};

// The column type that the registry's create procedure writes for a field of each type, by the
// field type's name: String (with "%d" for the size), SmallInt, Integer, AutoInc, Word, Boolean,
// Float, Currency, Date, Time, DateTime, Blob, Memo. Empty at first, which leaves the types of
// InterBase's first dialect ("VARCHAR(%d)", "SMALLINT", "INTEGER", "VARCHAR(1)", "DOUBLE", "DATE",
// "BLOB", "BLOB SUB_TYPE 1"); an engine that spells a type otherwise gets its form here. Firebird's
// databases (dialect 3) need:
//   Float=DOUBLE PRECISION, Currency=DOUBLE PRECISION, Time=TIME, DateTime=TIMESTAMP
// (their DATE holds a day without its time).
TStringList& IBOColumnTypes();
// The lines of the create statement of `table` from its field definitions: "Data type not
// supported" for a field of a type without a column type.
std::vector<std::string> IBOCreateTableLines(TIBOTable& table);

// The registry entry of this driver (registered when the library is loaded).
const TDriverInfo& IBODriverInfo();

}  // namespace lexhound
