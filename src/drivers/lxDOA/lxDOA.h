#pragma once

// The Direct Oracle Access driver: words and text links over Oracle datasets (TOracleDataSet) on a
// session, through the SQL links. Statements are in capitals and take their values through the
// dataset's variables, declared with Oracle's types for each new statement. Writes are committed
// through the session at the end of every writing phase, and every Transactions rows when it is
// above 0.
//
// A find that will edit its row selects the row's ROWID too and leaves the dataset editable until
// the row is posted, after which the dataset is read-only again; a find for reading, the properties
// row and the lookups of the lowest and highest locations leave it read-only.

#include <cstdint>
#include <string>

#include "data/doa/Oracle.h"
#include "links/lxDSUpdates.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsDOALink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsDOALink, TlxWordsSQLLink)

 public:
  explicit TlxCustomWordsDOALink(TComponent* owner = nullptr);

  TOracleDataSet* OracleDataSet() const { return dynamic_cast<TOracleDataSet*>(DataSet()); }
  void SetOracleDataSet(TOracleDataSet* value) { SetDataSet(value); }

  // Code diDatabaseName is the session's logon database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // A new words table keeps its words as VARCHAR2 and its sets as LONG RAW, whatever the
  // parameters VarChar, Blob and Null said.
  void CreateDataSet() override;
  // Adds the ROWID column to an editing find; declares the variables of the dataset's statement.
  void DoAfterSQL(TStrings& sql) override;
  bool GotoWord(const std::string& word, std::int32_t segment, bool read_only) override;
  // A walk may edit the rows it passes: the dataset is editable.
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override;
  // A posted find leaves the dataset read-only.
  void Post() override;
  void ReadProperties(TStream& stream) override;
  void SaveProperties(TStream& stream) override;
  // Only the batch count: the session begins its transactions itself.
  void StartTransactions() override;
  // Commits the session's transaction.
  void CommitTransactions() override;
  void Reset() override;

 protected:
  // SELECT * FROM T WHERE LXWORD = :LXWORD, with the marker as the variable's value.
  void PropertiesLookup(TStrings& sql) override;

 private:
  TOracleDataSet& SafeDataSet() const;

  // Whether the find statement was built for reading (without the ROWID column).
  bool find_read_only_ = true;
};

// The words link of searches and updates. Settings: AfterPost, TableName, OracleDataSet, Version.
class TlxWordsDOALink : public TlxCustomWordsDOALink {
  LEXHOUND_CLASS(TlxWordsDOALink, TlxCustomWordsDOALink)

 public:
  explicit TlxWordsDOALink(TComponent* owner = nullptr) : TlxCustomWordsDOALink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// ReverseField, WordFieldSize (20), TableName, OracleDataSet, Version.
class TlxMakeWordsDOALink : public TlxCustomWordsDOALink {
  LEXHOUND_CLASS(TlxMakeWordsDOALink, TlxCustomWordsDOALink)

 public:
  explicit TlxMakeWordsDOALink(TComponent* owner = nullptr);
};

class TlxCustomTextDOALink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextDOALink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextDOALink(TComponent* owner = nullptr);

  TOracleDataSet* OracleDataSet() const { return dynamic_cast<TOracleDataSet*>(DataSet()); }
  void SetOracleDataSet(TOracleDataSet* value) { SetDataSet(value); }

  // Code diDatabaseName is the session's logon database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // Upper-cases; declares the variables of the dataset's statement.
  void DoAfterSQL(TStrings& sql) override;
  // Each looks its location up with the dataset read-only, and leaves the dataset's flag as it was.
  void Highest() override;
  void Lowest() override;
  // The columns of TableName (from ALL_TAB_COLUMNS), in name order.
  void GetFieldNames(TStrings& list) override;
  // The first columns of TableName's indexes (from ALL_IND_COLUMNS), in name order.
  void GetIndexNames(TStrings& list, bool all) override;
  void Reset() override;

 private:
  // Runs a catalog statement for TableName and lists its first column.
  void ReadCatalog(const char* const* lines, std::size_t count, TStrings& list);
};

// The text link of searches. Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex,
// OnProcessField, SelectAll, SubFieldNames, TableName, OracleDataSet, Version.
class TlxTextDOALink : public TlxCustomTextDOALink {
  LEXHOUND_CLASS(TlxTextDOALink, TlxCustomTextDOALink)

 public:
  explicit TlxTextDOALink(TComponent* owner = nullptr) : TlxCustomTextDOALink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, OracleDataSet, Version.
class TlxMakeTextDOALink : public TlxCustomTextDOALink {
  LEXHOUND_CLASS(TlxMakeTextDOALink, TlxCustomTextDOALink)

 public:
  explicit TlxMakeTextDOALink(TComponent* owner = nullptr) : TlxCustomTextDOALink(owner) {}
};

// An Oracle dataset that keeps an index current while the application edits its records through
// it: it tells its Updater of every insert, edit, delete and cancel, and commits each record change
// with the index changes it causes (see TlxDataSetUpdates). Settings beyond the dataset's:
// AfterUpdate, Updater, UpdatesEnabled. Answers the update display's notify message.
class TlxOracleDataSet : public TlxUpdateAware<TOracleDataSet> {
  LEXHOUND_CLASS(TlxOracleDataSet, TOracleDataSet)

 public:
  explicit TlxOracleDataSet(TComponent* owner = nullptr)
      : TlxUpdateAware<TOracleDataSet>(owner, [this] { return Session(); }) {}
};

}  // namespace lexhound
