#include "search/lxMatch.h"

#include "engine/lxConst.h"
#include "links/lxDS.h"
#include "links/lxDSInt.h"
#include "platform/Cleanup.h"
#include "platform/Clock.h"

namespace lexhound {

namespace {

// The search's text link as a dataset text link, or null.
TlxTextDataSetLink* DataSetTextLink(const TlxRankSearch& search) {
  return dynamic_cast<TlxTextDataSetLink*>(search.TextLink());
}

}  // namespace

TlxMatchMaker::TlxMatchMaker(TComponent* owner) : TlxBase(owner) {}

TlxMatchMaker::~TlxMatchMaker() = default;

void TlxMatchMaker::BeforeState(TlxEngine& /*engine*/, TEngineState /*state*/) {}

void TlxMatchMaker::AfterState(TlxEngine& /*engine*/, TEngineState /*state*/) {}

void TlxMatchMaker::Notification(TComponent* component, TOperation operation) {
  TlxBase::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == data_set_) {
    data_set_ = nullptr;
    pairs_.clear();
    rank_field_ = nullptr;
  }
  if (component == searcher_) searcher_ = nullptr;
}

void TlxMatchMaker::SetDataSet(TDataSet* value) {
  if (value == data_set_) return;
  if (data_set_ != nullptr) data_set_->RemoveFreeNotification(this);
  data_set_ = value;
  pairs_.clear();
  rank_field_ = nullptr;
  if (data_set_ != nullptr) data_set_->FreeNotification(this);
}

void TlxMatchMaker::SetSearcher(TlxRankSearch* value) {
  if (value == searcher_) return;
  if (searcher_ != nullptr) searcher_->RemoveFreeNotification(this);
  searcher_ = value;
  if (searcher_ != nullptr) searcher_->FreeNotification(this);
}

void TlxMatchMaker::SetFieldNames(const TStrings* value) {
  if (value == nullptr) {
    field_names_.Clear();
  } else {
    field_names_.Assign(*value);
  }
}

void TlxMatchMaker::SetMatchLimit(std::int32_t value) {
  if (value >= 0) match_limit_ = value;
}

void TlxMatchMaker::SetRankFieldName(const std::string& value) {
  rank_field_name_ = value.empty() ? std::string(kDefaultRankFieldName) : value;
}

void TlxMatchMaker::SetTransactions(std::int32_t value) {
  if (value >= 0) transactions_ = value;
}

TDataSet& TlxMatchMaker::TextDataSet() const {
  TlxTextDataSetLink* link = searcher_ != nullptr ? DataSetTextLink(*searcher_) : nullptr;
  TDataSet* text = link != nullptr ? link->DataSet() : nullptr;
  if (text == nullptr || !text->Active()) RaiseLexhoundError(kErrInvalidTextDataSet);
  return *text;
}

bool TlxMatchMaker::HasRankField() const {
  // A result kept by Append may come from elsewhere: only a last field that carries the rank
  // field's name takes ranks, never a copied text column.
  if (searcher_ == nullptr || searcher_->RankMode() == TRankMode::rmNone || data_set_ == nullptr) return false;
  const int count = data_set_->FieldCount();
  return count > 0 && detail::SameText(data_set_->Fields(count - 1)->FieldName(), rank_field_name_);
}

void TlxMatchMaker::Run(const std::function<void()>& fill) {
  TextDataSet();
  data_set_->DisableControls();
  start_tick_ = GetTickCount();
  match_time_ = start_tick_;
  running_ = true;
  TFinally finish([this] {
    running_ = false;
    match_time_ = TlxEngine::ElapsedTime(start_tick_);
    if (data_set_ != nullptr) data_set_->EnableControls();
  });
  fill();
}

bool TlxMatchMaker::Copies(const TField& text_field) const {
  return field_names_.Count() == 0 || field_names_.IndexOf(text_field.FieldName()) >= 0;
}

void TlxMatchMaker::Execute() {
  if (data_set_ == nullptr || searcher_ == nullptr) return;
  Run([this] {
    if (searcher_->RankMode() != TRankMode::rmNone) {
      // A clash is found before the old result is dropped, so that the error costs nothing.
      const TDataSet& text = TextDataSet();
      for (int i = 0; i < text.FieldCount(); ++i)
        if (Copies(*text.Fields(i)) && detail::SameText(text.Fields(i)->FieldName(), rank_field_name_))
          RaiseLexhoundError(kErrInvalidFieldName);
    }
    DriverClear(*data_set_, true);
    pairs_.clear();
    AddFields();
    if (searcher_->RankMode() != TRankMode::rmNone) AddScoreField(*data_set_, rank_field_name_);
    DriverCreate(*data_set_);
    data_set_->Open();
    AppendRecords();
    FinishDataSet();
  });
}

void TlxMatchMaker::Append() {
  if (data_set_ == nullptr || searcher_ == nullptr || searcher_->MatchCount() <= 0) return;
  Run([this] {
    data_set_->Open();
    AppendRecords();
    FinishDataSet();
  });
}

void TlxMatchMaker::AddFields() {
  TDataSet& text = TextDataSet();
  TFieldDefs& defs = data_set_->FieldDefs();
  for (int i = 0; i < text.FieldCount(); ++i) {
    const TField* field = text.Fields(i);
    if (!Copies(*field)) continue;
    // The result is a copy: its own key is a plain value, not generated again.
    const TFieldType type = field->DataType() == TFieldType::ftAutoInc ? TFieldType::ftInteger : field->DataType();
    defs.Add(field->FieldName(), type, field->Size(), field->Required());
  }
  if (OnFieldDefs) OnFieldDefs(*data_set_);
}

void TlxMatchMaker::MapFields() {
  pairs_.clear();
  rank_field_ = HasRankField() ? data_set_->Fields(data_set_->FieldCount() - 1) : nullptr;
  TDataSet& text = TextDataSet();
  for (int i = 0; i < data_set_->FieldCount(); ++i) {
    TField* target = data_set_->Fields(i);
    if (target == rank_field_) continue;
    const TField* source = text.FindField(target->FieldName());
    pairs_.push_back({target, source != nullptr ? source->Index() : -1});
  }
}

void TlxMatchMaker::AppendRecord(const TValue& rank) {
  if (data_set_ == nullptr || searcher_ == nullptr) return;
  // Fields live as long as their datasets stay open; the pairs are made again for each walk.
  if (!running_ || pairs_.empty()) MapFields();
  data_set_->Append();
  try {
    if (rank_field_ != nullptr && !rank.IsNull()) rank_field_->SetValue(rank);
    const TDataSet& text = TextDataSet();
    for (const TFieldPair& pair : pairs_)
      if (pair.source >= 0) pair.target->SetValue(text.Fields(pair.source)->Value());
    data_set_->Post();
  } catch (...) {
    // A record the dataset refused is not left pending in its edit buffer.
    if (data_set_ != nullptr && data_set_->State() == TDataSetState::dsInsert) data_set_->Cancel();
    throw;
  }
}

TValue TlxMatchMaker::RankValue(std::int32_t& natural_entry) {
  TlxRankSearch& search = *searcher_;
  const bool natural = search.SearchOptions().Contains(TSearchOption::soNavNatural);
  switch (search.RankMode()) {
    case TRankMode::rmNone:
      return {};
    case TRankMode::rmCount:
    case TRankMode::rmPresense:
      if (natural) {
        // -1: a hit that an earlier rank array lacks, whose rank is not known.
        const std::int32_t rank =
            search.RankMode() == TRankMode::rmCount ? search.GetRankCount() : search.GetRankPresense();
        return rank >= 0 ? TValue(rank) : TValue();
      }
      break;
    case TRankMode::rmPercent:
      break;
  }
  const TRankEntry* entries = search.GetRankArray();
  if (entries == nullptr) return {};
  if (!natural) {
    // Rank order walks the rank array: the cursor names the entry of the current record.
    const std::int32_t k = search.RankCursor();
    if (k < 0 || k >= search.RankCount()) return {};
    const TRankEntry& entry = entries[k];
    return TValue(search.RankMode() == TRankMode::rmPercent ? entry.Percent : entry.Rank);
  }
  // Natural order with percent values: the array holds the first hits in walking order, so its
  // entries are met in step; a hit whose record was passed over leaves its entry behind.
  const std::int32_t location = search.TextLink()->GetLocation();
  for (std::int32_t k = natural_entry; k < search.RankCount(); ++k) {
    if (entries[k].Location == location) {
      natural_entry = k + 1;
      return TValue(static_cast<std::int64_t>(entries[k].Percent));
    }
  }
  return {};
}

void TlxMatchMaker::AppendRecords() {
  appended_ = 0;
  if (data_set_ == nullptr || searcher_ == nullptr || searcher_->MatchCount() <= 0 || match_limit_ <= 0) return;
  TlxRankSearch& search = *searcher_;
  TextDataSet();
  if (!running_) start_tick_ = GetTickCount();
  search.SetState(search.State() + TEngineState::esMatching);
  TFinally leave([&search] { search.SetState(search.State() - TEngineState::esMatching); });
  if (search.RankMode() == TRankMode::rmPercent && search.SearchOptions().Contains(TSearchOption::soNavNatural))
    search.GetRankArray();
  if (!search.FindFirst()) return;
  MapFields();
  const bool batched = transactions_ > 0;
  bool in_transaction = false;
  if (batched) {
    DriverTransaction(*data_set_, kTransactionStart);
    in_transaction = true;
  }
  try {
    std::int32_t natural_entry = 0;
    for (bool more = true; more;) {
      const TValue rank = RankValue(natural_entry);
      if (DoAcceptRecord()) {
        AppendRecord(rank);
        ++appended_;
        if (batched && appended_ % transactions_ == 0) {
          DriverTransaction(*data_set_, kTransactionCommit);
          in_transaction = false;
          DriverTransaction(*data_set_, kTransactionStart);
          in_transaction = true;
        }
      }
      search.Busy();
      if (appended_ >= match_limit_ || search.Aborted()) break;
      if (time_limit_ != 0 && TlxEngine::ElapsedTime(start_tick_) > time_limit_) break;
      more = search.FindNext();
    }
    if (in_transaction) {
      DriverTransaction(*data_set_, kTransactionCommit);
      in_transaction = false;
    }
  } catch (...) {
    if (in_transaction && data_set_ != nullptr) {
      try {
        DriverTransaction(*data_set_, kTransactionRollback);
        // The cursor may still show records of the rolled-back batch.
        if (data_set_->Active()) data_set_->Refresh();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the error that stopped the walk is reported
      }
    }
    throw;
  }
}

bool TlxMatchMaker::DoAcceptRecord() { return OnAcceptRecord ? OnAcceptRecord(this) : true; }

void TlxMatchMaker::FinishDataSet() {
  if (data_set_ == nullptr || !data_set_->Active()) return;
  data_set_->First();
  TDataSet& text = TextDataSet();
  for (int i = 0; i < data_set_->FieldCount(); ++i) {
    TField* target = data_set_->Fields(i);
    const TField* source = text.FindField(target->FieldName());
    if (source == nullptr) continue;
    target->SetAlignment(source->Alignment());
    target->SetDisplayLabel(source->DisplayLabel());
    target->SetDisplayWidth(source->DisplayWidth());
    target->SetReadOnly(source->ReadOnly());
    target->SetVisible(source->Visible());
  }
}

// ---------------------------------------------------------------------------------------------
// Routines

void AddScoreField(TDataSet& data_set, const std::string& name) {
  if (data_set.FieldDefs().IndexOf(name) >= 0) RaiseLexhoundError(kErrInvalidFieldName);
  data_set.FieldDefs().Add(name, TFieldType::ftInteger);
}

void CheckMatchResults(TlxRankSearch& search, TDataSet* data_set, bool sequential) {
  TlxTextDataSetLink* link = DataSetTextLink(search);
  if (link == nullptr) RaiseLexhoundError(kErrInvalidParameter);
  if (link->DataSet() == nullptr || !link->DataSet()->Active()) RaiseLexhoundError(kErrInvalidTextDataSet);
  if (data_set == nullptr) data_set = link->DataSet();
  const std::string& index_field_name = link->IndexFieldName();
  if (index_field_name.empty() || search.MatchCount() <= 0) return;
  if (!data_set->Active()) RaiseLexhoundError(kErrInvalidTextDataSet);
  TcvBits& result = search.ResultBits();
  const std::int32_t min = link->GetMinIndex();
  TBookmark bookmark = data_set->GetBookmark();
  data_set->DisableControls();
  TFinally restore([&] {
    if (!bookmark.empty() && data_set->BookmarkValid(bookmark)) data_set->GotoBookmark(bookmark);
    data_set->EnableControls();
  });
  const TField* index_field = data_set->FindField(index_field_name);
  if (index_field == nullptr) RaiseLexhoundError(kErrMissingIndexFieldInDataSet);
  if (sequential) {
    // One pass over the dataset marks the hits whose records exist; it needs no particular order
    // of the records, so a dataset not ordered by the index field gives the same answer.
    TcvBits present(result.Max());
    data_set->ScanIntegers(index_field->Index(), [&](std::int64_t value) {
      const std::int64_t b = value - min;
      if (b >= 0 && b <= result.Max()) present.SetBit(static_cast<std::int32_t>(b));
    });
    result.AndBits(present);
  } else {
    for (std::int32_t b = result.FirstSet(); b >= 0; b = result.NextSet(b)) {
      if (!data_set->Locate(index_field->FieldName(), {TValue(static_cast<std::int64_t>(min) + b)}))
        result.ClearBit(b);
    }
  }
  // Ranks and percents were taken over the hits that are gone.
  search.FreeRankArray();
}

}  // namespace lexhound
