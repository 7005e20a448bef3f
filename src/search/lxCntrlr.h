#pragma once

// The controller: several indexes searched as one. Every ranked search its owner holds (in the
// owner's order, less those OnAcceptSearch rejects) is one of its searches: it copies the settings
// of a master search to the others, runs them, navigates their hits as one list, merges their
// matching words, and builds one result dataset from all of them through a match maker, with
// columns that say where each hit came from and, for tables of different shapes, a merged text of
// the record.

#include <cstdint>
#include <functional>
#include <string>

#include "data/DataSet.h"
#include "platform/Classes.h"
#include "platform/Set.h"
#include "platform/Strings.h"
#include "search/lxMatch.h"
#include "search/lxRank.h"

namespace lexhound {

// The settings ApplyConformity can copy from the master search. Ordinals are bit numbers.
enum class TConformance : std::uint8_t {
  cnAnyChar = 0,
  cnMemoryLimit = 1,
  cnNearWord = 2,
  cnOneChar = 3,
  cnOnSearch = 4,
  cnOnPreviewWord = 5,
  cnRankMode = 6,
  cnRankLimit = 7,
  cnSearchFor = 8,
  cnSearchLogic = 9,
  cnSearchMode = 10,
  cnSubFieldNames = 11,
  cnTokens = 12,
};
using TConformity = TSet<TConformance>;

// Every member of TConformance.
TConformity AllConformity();

// False leaves `searcher` out of every walk over the searches.
using TAcceptSearchEvent = std::function<bool(TObject* sender, TlxRankSearch& searcher)>;
// Adds the lines of one text field to the merged contents instead of the default merging.
using TMergeFieldEvent = std::function<void(TObject* sender, TField* field, TStrings& list)>;

// The part of a FieldNames entry before the first ";" (the whole entry without one).
std::string JustFieldName(const std::string& entry);
// The integer after the first ";" of a FieldNames entry; 0 without one.
std::int32_t JustFieldSize(const std::string& entry);
// Replaces `list` by the four default column entries.
void DefaultFieldNames(TStrings& list);

class TlxController : public TComponent {
  LEXHOUND_CLASS(TlxController, TComponent)

 public:
  // Positions of the column entries in FieldNames.
  static constexpr int kContentsEntry = 0;
  static constexpr int kDBNameEntry = 1;
  static constexpr int kLocationEntry = 2;
  static constexpr int kTableNameEntry = 3;

  explicit TlxController(TComponent* owner = nullptr);
  ~TlxController() override;

  // --- Walking the searches. Each makes the search it returns current; null at the end and
  // without an owner.
  virtual TlxRankSearch* FirstRS();
  virtual TlxRankSearch* NextRS();
  virtual TlxRankSearch* PriorRS();
  virtual TlxRankSearch* LastRS();
  // The current search, while the current position still names a ranked search of the owner.
  TlxRankSearch* Searcher() const;
  // The current search's text dataset, when its text link is a dataset text link.
  TDataSet* DataSet() const;

  // Sums over all searches.
  std::int32_t MatchCount();
  std::int32_t MatchingWordCount();

  // ApplyConformity, then Execute, for each search.
  void Execute();
  // Copies the settings in Conformity from the master search to `search`.
  void ApplyConformity(TlxRankSearch* search);

  // Navigation across all searches, in their order; each returns whether a search now stands on a
  // hit.
  bool FindFirst();
  bool FindNext();
  bool FindPrior();
  bool FindLast();

  // Clears `strings`, then adds every search's matching words once, with their objects.
  void MatchingWords(TStrings& strings);
  // Whether all searches index tables of the same shape: the same indexed fields, in the same
  // order, of the same types and sizes.
  bool AreDataSetsIdentical();
  void CreateMatchDataSet() { CreateMatchDataSetEx(AreDataSetsIdentical()); }
  // Builds the match maker's result dataset from every search with hits: identical tables keep
  // their fields; otherwise the text fields give way to the merged contents. "Invalid parameter"
  // without a match maker or result dataset.
  void CreateMatchDataSetEx(bool identical);

  virtual bool DoAcceptSearch(TlxRankSearch& search);
  virtual void DoMergeField(TField* field, TStrings& list);
  // The default merging of one field into `list`: "label: text" for scalar fields, "label:" and
  // the text's lines for blobs and memos, nothing for other types or a null field or list.
  virtual void MergeFieldToList(TField* field, TStrings* list);

  // --- The column machinery of the result dataset.
  // Defines the column of FieldNames entry `entry` with `type`, named and sized by the entry.
  void AddField(TDataSet& data_set, int entry, TFieldType type);
  // The match maker's field-definition hook during a build.
  void AddCustomFields(TDataSet& data_set);
  // The result dataset's after-open handler: finds the column fields.
  void InitCustomFields(TDataSet& data_set);
  // The result dataset's before-post handler during a build: fills the columns.
  void MatchMakerBeforePost(TDataSet& data_set);

  // --- Settings.
  TConformity Conformity() const { return conformity_; }
  void SetConformity(TConformity value) { conformity_ = value; }
  // Always four entries: contents, database name, location, table name.
  const TStringList& FieldNames() const { return field_names_; }
  // Null restores the defaults; a list of another length than four is ignored.
  void SetFieldNames(const TStrings* value);
  TlxRankSearch* MasterSearcher() const { return master_; }
  void SetMasterSearcher(TlxRankSearch* value);
  TlxMatchMaker* MatchMaker() const { return match_maker_; }
  void SetMatchMaker(TlxMatchMaker* value);

  TAcceptSearchEvent OnAcceptSearch;
  TMergeFieldEvent OnMergeField;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Makes the first candidate current, searching from the position after (`step` 1) or before
  // (`step` -1) the current one.
  TlxRankSearch* Step(int step);
  // Calls `each` for every search, keeping the current position.
  void ForEachSearch(const std::function<void(TlxRankSearch&)>& each);
  // Forgets the column fields (the result dataset closed or went away).
  void ClearColumnFields();

  TConformity conformity_;
  TStringList field_names_;
  TlxRankSearch* master_ = nullptr;
  TlxMatchMaker* match_maker_ = nullptr;
  int current_ = -1;
  bool identical_ = false;
  TField* contents_field_ = nullptr;
  TField* db_name_field_ = nullptr;
  TField* location_field_ = nullptr;
  TField* table_name_field_ = nullptr;
  TStringList merge_list_;
  TDataSetNotifyEvent saved_before_post_;
};

}  // namespace lexhound
