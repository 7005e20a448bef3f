#pragma once

// The match maker: copies the hits of a ranked search into a result dataset, one record per hit
// with the chosen fields of the text table and, when the search ranks, a rank field. Also the two
// routines used around result datasets: AddScoreField and CheckMatchResults.
//
// The result dataset is any dataset the driver registry serves: Execute drops and re-creates its
// physical table through the registry, Append keeps it. The records arrive in the search's
// navigation order, so in rank order when the search ranks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "engine/lxBase.h"
#include "platform/Strings.h"
#include "search/lxRank.h"

namespace lexhound {

class TlxTextDataSetLink;

// Asked for every hit; false skips it.
using TAcceptRecordEvent = std::function<bool(TObject* sender)>;
// Adds field definitions to the result dataset after the copied fields were defined.
using TFieldDefsEvent = std::function<void(TDataSet& data_set)>;

class TlxMatchMaker : public TlxBase {
  LEXHOUND_CLASS(TlxMatchMaker, TlxBase)

 public:
  static constexpr std::int32_t kDefaultMatchLimit = 25;
  static constexpr const char* kDefaultRankFieldName = "Rank";

  explicit TlxMatchMaker(TComponent* owner = nullptr);
  ~TlxMatchMaker() override;

  // Rebuilds the result dataset (dropped and created through the driver registry) and fills it.
  // Nothing without DataSet or Searcher. Leaves the result open on its first record.
  virtual void Execute();
  // Appends the hits of Searcher to the result dataset, keeping its records and its layout.
  virtual void Append();
  // The filling walk: at most MatchLimit accepted hits, in navigation order, batched into
  // transactions of Transactions records (a failure rolls back the open batch only).
  virtual void AppendRecords();
  // Appends one record for the current hit; `rank` goes to the rank field (null leaves it empty).
  virtual void AppendRecord(const TValue& rank);
  // Defines the copied fields (auto-increment becomes integer), then calls OnFieldDefs.
  virtual void AddFields();
  // Copies alignment, display label, display width, read-only and visible from the text fields.
  virtual void FinishDataSet();
  virtual bool DoAcceptRecord();

  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

  // --- Settings.
  TDataSet* DataSet() const { return data_set_; }
  void SetDataSet(TDataSet* value);
  // Text-table fields to copy; empty: every field.
  const TStringList& FieldNames() const { return field_names_; }
  // Null clears the list.
  void SetFieldNames(const TStrings* value);
  std::int32_t MatchLimit() const { return match_limit_; }
  // Negative values are ignored.
  void SetMatchLimit(std::int32_t value);
  const std::string& RankFieldName() const { return rank_field_name_; }
  // An empty name restores "Rank".
  void SetRankFieldName(const std::string& value);
  TlxRankSearch* Searcher() const { return searcher_; }
  void SetSearcher(TlxRankSearch* value);
  // Milliseconds; 0: no limit.
  std::uint32_t TimeLimit() const { return time_limit_; }
  void SetTimeLimit(std::uint32_t value) { time_limit_ = value; }
  // Records per transaction; 0: no transactions. Negative values are ignored.
  std::int32_t Transactions() const { return transactions_; }
  void SetTransactions(std::int32_t value);

  // Milliseconds the last Execute or Append took (while one runs: its start tick).
  std::uint32_t MatchTime() const { return match_time_; }
  // Records appended by the last run.
  std::int32_t AppendedCount() const { return appended_; }

  TAcceptRecordEvent OnAcceptRecord;
  // Not a published setting: the controller installs it to add its own columns.
  TFieldDefsEvent OnFieldDefs;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The search's dataset text link with an open dataset, or "Invalid Text DataSet".
  TDataSet& TextDataSet() const;
  // Whether the result has a rank field: the search ranks and the last field carries RankFieldName.
  bool HasRankField() const;

 private:
  // A result field and the index of the text field it copies (-1 for fields the text table
  // lacks). An index, not the field: a text link that runs a statement per record makes the
  // fields of its dataset anew each time.
  struct TFieldPair {
    TField* target;
    int source;
  };
  // Whether FieldNames selects the text field.
  bool Copies(const TField& text_field) const;
  // Pairs the result's fields with the text dataset's fields of the same name.
  void MapFields();
  // Runs `fill` between the common steps of Execute and Append: controls disabled, start tick,
  // elapsed time stored at the end.
  void Run(const std::function<void()>& fill);
  // The rank value of the hit the search stands on; `natural_entry` walks the rank array in step
  // with a natural-order walk.
  TValue RankValue(std::int32_t& natural_entry);

  TDataSet* data_set_ = nullptr;
  TStringList field_names_;
  std::int32_t match_limit_ = kDefaultMatchLimit;
  std::string rank_field_name_ = kDefaultRankFieldName;
  TlxRankSearch* searcher_ = nullptr;
  std::uint32_t time_limit_ = 0;
  std::int32_t transactions_ = 0;
  std::uint32_t match_time_ = 0;
  std::uint32_t start_tick_ = 0;
  bool running_ = false;
  std::int32_t appended_ = 0;
  std::vector<TFieldPair> pairs_;
  TField* rank_field_ = nullptr;
};

// Adds an integer field definition `name` to the dataset; "Invalid field name" when the dataset
// already defines a field of that name.
void AddScoreField(TDataSet& data_set, const std::string& name);

// Clears the result bits of hits whose record is not in `data_set` (the search's text dataset when
// null): walking the dataset, ordered by the index field, in step with the hits (`sequential`), or
// locating each hit's record. The dataset's position and controls are restored.
void CheckMatchResults(TlxRankSearch& search, TDataSet* data_set, bool sequential);

}  // namespace lexhound
