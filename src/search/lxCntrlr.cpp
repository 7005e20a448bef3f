/*
 * Coordinates the TlxRankSearch components that share this controller's owner. A cursor, current_,
 * walks the owner's component list and skips components that are not searches or that
 * OnAcceptSearch rejects. Through that walk the controller copies chosen settings from a master
 * search to the others, runs them, steps through matches across all of them and collects totals
 * and matching words. It also builds one result dataset through a TlxMatchMaker, adding
 * database-name, table-name, location and contents columns named by the four "name;size" entries
 * of field_names_. A BeforePost hook fills those columns from the search the cursor is on. Freed
 * master and match-maker components are forgotten through free notifications.
 */
#include "search/lxCntrlr.h"

#include <charconv>

#include "engine/lxConst.h"
#include "links/lxDS.h"
#include "links/lxDSInt.h"
#include "platform/Cleanup.h"

namespace lexhound {

namespace {

TlxTextDataSetLink* DataSetTextLinkOf(const TlxRankSearch* search) {
  // Null when there is no search or its text link is not a TlxTextDataSetLink.
  return search != nullptr ? dynamic_cast<TlxTextDataSetLink*>(search->TextLink()) : nullptr;
}

// Adds the lines of `text` (broken at "\r\n", "\n" or "\r") to `list`.
void AddLines(const std::string& text, TStrings& list) {
  TStringList lines;
  lines.SetText(text);
  list.AddStrings(lines);
}

}  // namespace

TConformity AllConformity() {
  TConformity all;
  // Includes every enumerator value from 0 through cnTokens, so by default every kind of setting
  // is copied.
  for (int c = 0; c <= static_cast<int>(TConformance::cnTokens); ++c) all.Include(static_cast<TConformance>(c));
  return all;
}

// The part before the first ';', or the whole entry when there is none: "DBName;20" gives
// "DBName", and "Location" gives itself.
std::string JustFieldName(const std::string& entry) { return entry.substr(0, entry.find(';')); }

std::int32_t JustFieldSize(const std::string& entry) {
  const std::size_t semicolon = entry.find(';');
  // No ';' means no size, so "Location" gives 0.
  if (semicolon == std::string::npos) return 0;
  const char* first = entry.data() + semicolon + 1;
  const char* last = entry.data() + entry.size();
  while (first < last && *first == ' ') ++first;
  std::int32_t size = 0;
  // Leading spaces are skipped and digits are read up to the first non-digit: "X; 20y" gives 20,
  // while no digits or an out-of-range number gives 0.
  const auto [end, error] = std::from_chars(first, last, size);
  return error == std::errc() ? size : 0;
}

void DefaultFieldNames(TStrings& list) {
  list.BeginUpdate();
  // TFinally ends the update even if Clear or Add throws.
  TFinally end([&list] { list.EndUpdate(); });
  list.Clear();
  for (const char* entry : {"Contents", "DBName;20", "Location", "TableName;20"}) list.Add(entry);
}

TlxController::TlxController(TComponent* owner) : TComponent(owner), conformity_(AllConformity()) {
  DefaultFieldNames(field_names_);
}

TlxController::~TlxController() = default;

void TlxController::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  // Dropping the pointers when those components are freed keeps the controller from using them
  // afterwards.
  if (component == master_) master_ = nullptr;
  if (component == match_maker_) match_maker_ = nullptr;
}

void TlxController::SetMasterSearcher(TlxRankSearch* value) {
  if (value == master_) return;
  // Free notification is dropped for the old component and requested for the new one, which is how
  // Notification learns that it is being freed.
  if (master_ != nullptr) master_->RemoveFreeNotification(this);
  master_ = value;
  if (master_ != nullptr) master_->FreeNotification(this);
}

void TlxController::SetMatchMaker(TlxMatchMaker* value) {
  if (value == match_maker_) return;
  if (match_maker_ != nullptr) match_maker_->RemoveFreeNotification(this);
  match_maker_ = value;
  if (match_maker_ != nullptr) match_maker_->FreeNotification(this);
}

void TlxController::SetFieldNames(const TStrings* value) {
  // Null restores the defaults; a list of any size other than four is ignored and the current
  // names stay.
  if (value == nullptr) {
    DefaultFieldNames(field_names_);
  } else if (value->Count() == 4) {
    field_names_.Assign(*value);
  }
}

// ---------------------------------------------------------------------------------------------
// Walking the searches

bool TlxController::DoAcceptSearch(TlxRankSearch& search) {
  // Without a handler, every search is accepted.
  return OnAcceptSearch ? OnAcceptSearch(this, search) : true;
}

TlxRankSearch* TlxController::Step(int step) {
  TComponent* owner = Owner();
  if (owner == nullptr) return nullptr;
  // Scans from beside the cursor in the step's direction. Example: with three components and
  // current_ -1, step 1 tries 0, 1 and 2; finding none leaves current_ at 3, so PriorRS then
  // starts from 2.
  for (int i = current_ + step; i >= 0 && i < owner->ComponentCount(); i += step) {
    auto* search = dynamic_cast<TlxRankSearch*>(owner->Components(i));
    if (search != nullptr && DoAcceptSearch(*search)) {
      current_ = i;
      return search;
    }
  }
  // Past either end: the next step in the same direction finds nothing either.
  current_ = step > 0 ? owner->ComponentCount() : -1;
  return nullptr;
}

TlxRankSearch* TlxController::FirstRS() {
  // -1 makes Step begin at component 0.
  current_ = -1;
  return NextRS();
}

TlxRankSearch* TlxController::NextRS() { return Step(1); }

TlxRankSearch* TlxController::PriorRS() { return Step(-1); }

TlxRankSearch* TlxController::LastRS() {
  // The component count makes Step begin at the last component.
  current_ = Owner() != nullptr ? Owner()->ComponentCount() : 0;
  return PriorRS();
}

TlxRankSearch* TlxController::Searcher() const {
  TComponent* owner = Owner();
  // After a walk the cursor may sit past either end, or on a component that is not a search; both
  // give null.
  if (owner == nullptr || current_ < 0 || current_ >= owner->ComponentCount()) return nullptr;
  return dynamic_cast<TlxRankSearch*>(owner->Components(current_));
}

TDataSet* TlxController::DataSet() const {
  TlxTextDataSetLink* link = DataSetTextLinkOf(Searcher());
  return link != nullptr ? link->DataSet() : nullptr;
}

void TlxController::ForEachSearch(const std::function<void(TlxRankSearch&)>& each) {
  // The cursor is put back even if `each` throws, so totals and word lists leave the caller's
  // position alone.
  const int saved = current_;
  TFinally restore([this, saved] { current_ = saved; });
  for (TlxRankSearch* search = FirstRS(); search != nullptr; search = NextRS()) each(*search);
}

std::int32_t TlxController::MatchCount() {
  std::int32_t count = 0;
  ForEachSearch([&count](TlxRankSearch& search) { count += search.MatchCount(); });
  return count;
}

std::int32_t TlxController::MatchingWordCount() {
  std::int32_t count = 0;
  ForEachSearch([&count](TlxRankSearch& search) { count += search.MatchingWordCount(); });
  return count;
}

// ---------------------------------------------------------------------------------------------
// Running and navigating

void TlxController::ApplyConformity(TlxRankSearch* search) {
  // Nothing is copied for a null search, when no master is set, or to the master itself.
  if (search == nullptr || master_ == nullptr || search == master_) return;
  const TlxRankSearch& master = *master_;
  for (TConformance member : conformity_) {
    switch (member) {
      case TConformance::cnAnyChar:
        search->SetAnyChar(master.AnyChar());
        break;
      case TConformance::cnMemoryLimit:
        if (master.Cache() != nullptr && search->Cache() != nullptr) {
          // Kilobytes are taken as bytes above 1048575: a larger limit is handed over in bytes.
          const std::int32_t kilobytes = master.Cache()->MemoryLimit();
          search->Cache()->SetMemoryLimit(kilobytes > 1048575 ? master.Cache()->MemoryLimitBytes() : kilobytes);
        }
        break;
      case TConformance::cnNearWord:
        search->SetNearWord(master.NearWord());
        break;
      case TConformance::cnOneChar:
        search->SetOneChar(master.OneChar());
        break;
      case TConformance::cnOnSearch:
        search->OnSearch = master.OnSearch;
        break;
      case TConformance::cnOnPreviewWord:
        search->OnPreviewWord = master.OnPreviewWord;
        break;
      case TConformance::cnRankMode:
        search->SetRankMode(master.RankMode());
        break;
      case TConformance::cnRankLimit:
        search->SetRankLimit(master.RankLimit());
        break;
      case TConformance::cnSearchFor:
        search->SetSearchFor(master.SearchFor());
        break;
      case TConformance::cnSearchLogic:
        search->SetSearchLogic(master.SearchLogic());
        break;
      case TConformance::cnSearchMode:
        search->SetSearchMode(master.SearchMode());
        break;
      case TConformance::cnSubFieldNames: {
        TlxTextDataSetLink* from = DataSetTextLinkOf(&master);
        TlxTextDataSetLink* to = DataSetTextLinkOf(search);
        if (from != nullptr && to != nullptr) to->SetSubFieldNames(from->SubFieldNames());
        break;
      }
      case TConformance::cnTokens:
        search->SetTokens(&master.Tokens());
        break;
    }
  }
}

void TlxController::Execute() {
  // Each search takes the master's settings just before it runs; the master runs with its own.
  for (TlxRankSearch* search = FirstRS(); search != nullptr; search = NextRS()) {
    ApplyConformity(search);
    search->Execute();
  }
}

// The cursor stays on the search whose FindFirst succeeded, and FindNext and FindPrior continue
// from there.
bool TlxController::FindFirst() {
  for (TlxRankSearch* search = FirstRS(); search != nullptr; search = NextRS())
    if (search->FindFirst()) return true;
  return false;
}

bool TlxController::FindLast() {
  for (TlxRankSearch* search = LastRS(); search != nullptr; search = PriorRS())
    if (search->FindLast()) return true;
  return false;
}

// Tries the next match in the current search, then the first match of each later search.
bool TlxController::FindNext() {
  TlxRankSearch* search = Searcher();
  if (search == nullptr) return false;
  if (search->FindNext()) return true;
  for (search = NextRS(); search != nullptr; search = NextRS())
    if (search->FindFirst()) return true;
  return false;
}

// Earlier searches are entered at their last match.
bool TlxController::FindPrior() {
  TlxRankSearch* search = Searcher();
  if (search == nullptr) return false;
  if (search->FindPrior()) return true;
  for (search = PriorRS(); search != nullptr; search = PriorRS())
    if (search->FindLast()) return true;
  return false;
}

void TlxController::MatchingWords(TStrings& strings) {
  strings.BeginUpdate();
  TFinally end([&strings] { strings.EndUpdate(); });
  strings.Clear();
  TStringList words;
  // A word already in `strings`, by that list's own comparison, is skipped, so the object from the
  // first search that reported the word is kept.
  ForEachSearch([&](TlxRankSearch& search) {
    search.MatchingWords(&words);
    for (int i = 0; i < words.Count(); ++i)
      if (strings.IndexOf(words.Get(i)) < 0) strings.AddObject(words.Get(i), words.GetObject(i));
  });
}

bool TlxController::AreDataSetsIdentical() {
  bool identical = true;
  TlxTextDataSetLink* first = nullptr;
  bool started = false;
  // The first search's link is the reference. Later searches without a text dataset link, or all
  // of them when the first has none, are skipped rather than counted as different. With no search
  // or only one, the result is true.
  ForEachSearch([&](TlxRankSearch& search) {
    TlxTextDataSetLink* link = DataSetTextLinkOf(&search);
    if (!started) {
      started = true;
      first = link;
      return;
    }
    if (first == nullptr || link == nullptr || !identical) return;
    const TStringList& a = first->FieldNames();
    const TStringList& b = link->FieldNames();
    if (a.Count() != b.Count()) {
      identical = false;
      return;
    }
    const TDataSet* da = first->DataSet();
    const TDataSet* db = link->DataSet();
    for (int i = 0; i < a.Count() && identical; ++i) {
      if (!detail::SameText(a.Get(i), b.Get(i))) {
        identical = false;
        break;
      }
      const TField* fa = da != nullptr ? da->FindField(a.Get(i)) : nullptr;
      const TField* fb = db != nullptr ? db->FindField(b.Get(i)) : nullptr;
      // Names must agree by SameText, and the named fields must exist in both datasets with the
      // same data type and size; once false, later searches are not examined.
      identical = fa != nullptr && fb != nullptr && fa->DataType() == fb->DataType() && fa->Size() == fb->Size();
    }
  });
  return identical;
}

// ---------------------------------------------------------------------------------------------
// The result dataset

void TlxController::ClearColumnFields() {
  contents_field_ = nullptr;
  db_name_field_ = nullptr;
  location_field_ = nullptr;
  table_name_field_ = nullptr;
}

void TlxController::CreateMatchDataSetEx(bool identical) {
  // Both the match maker and its dataset are required.
  if (match_maker_ == nullptr || match_maker_->DataSet() == nullptr) RaiseLexhoundError(kErrInvalidParameter);
  TlxMatchMaker& maker = *match_maker_;
  TDataSet& result = *maker.DataSet();
  identical_ = identical;
  // The caller's BeforePost is kept so MatchMakerBeforePost can call it after filling the columns,
  // and the restore below puts it back when this method ends, normally or by exception.
  saved_before_post_ = result.BeforePost;
  result.DisableControls();
  ClearColumnFields();
  TFinally restore([this, &result] {
    result.BeforePost = std::move(saved_before_post_);
    saved_before_post_ = nullptr;
    result.EnableControls();
  });
  bool first = true;
  TRankMode rank_mode = TRankMode::rmNone;
  for (TlxRankSearch* search = FirstRS(); search != nullptr; search = NextRS()) {
    // Searches without matches add nothing; the first one with matches creates the dataset, and
    // the rest append to it.
    if (search->MatchCount() <= 0) continue;
    if (first) {
      first = false;
      const bool no_columns = JustFieldName(field_names_.Get(kDBNameEntry)).empty() &&
                              JustFieldName(field_names_.Get(kTableNameEntry)).empty() &&
                              JustFieldName(field_names_.Get(kLocationEntry)).empty();
      // With identical tables and no name, table or location column, there is nothing for the
      // hooks to fill, so none are installed.
      if (!(no_columns && identical_)) {
        result.BeforePost = [this](TDataSet& data_set) { MatchMakerBeforePost(data_set); };
        result.AfterOpen = [this](TDataSet& data_set) { InitCustomFields(data_set); };
      }
      maker.SetSearcher(search);
      TFieldDefsEvent previous = maker.OnFieldDefs;
      // The maker's field-definition handler is wrapped so the custom columns are added before any
      // existing handler runs, and the wrapper is removed after Execute.
      maker.OnFieldDefs = [this, previous](TDataSet& data_set) {
        AddCustomFields(data_set);
        if (previous) previous(data_set);
      };
      TFinally put_back([&maker, previous] { maker.OnFieldDefs = previous; });
      maker.Execute();
      // The rank mode is read after the first search has run, and each later search is given it
      // before it appends.
      rank_mode = search->RankMode();
    } else {
      search->SetRankMode(rank_mode);
      // The cursor is on this search, so rows posted while it appends take their columns from it
      // through Searcher().
      maker.SetSearcher(search);
      maker.Append();
    }
  }
}

void TlxController::AddField(TDataSet& data_set, int entry, TFieldType type) {
  const std::string& text = field_names_.Get(entry);
  // The size comes from the entry: "DBName;20" defines a column DBName of size 20, and "Location"
  // gives size 0.
  data_set.FieldDefs().Add(JustFieldName(text), type, JustFieldSize(text));
}

void TlxController::AddCustomFields(TDataSet& data_set) {
  bool had_rank = false;
  if (!identical_) {
    // Tables of different shapes share no text columns: the merged contents stands for them.
    had_rank = match_maker_ != nullptr && data_set.FieldDefs().IndexOf(match_maker_->RankFieldName()) >= 0;
    data_set.FieldDefs().Clear();
  }
  // When identical_, the maker's own column definitions stay and these columns follow them.
  AddField(data_set, kDBNameEntry, TFieldType::ftString);
  AddField(data_set, kTableNameEntry, TFieldType::ftString);
  AddField(data_set, kLocationEntry, TFieldType::ftInteger);
  if (!identical_) {
    AddField(data_set, kContentsEntry, TFieldType::ftMemo);
    if (had_rank) data_set.FieldDefs().Add(match_maker_->RankFieldName(), TFieldType::ftInteger);
  }
}

void TlxController::InitCustomFields(TDataSet& data_set) {
  // Every entry is looked up by its name alone, as AddField defines it.
  contents_field_ = data_set.FindField(JustFieldName(field_names_.Get(kContentsEntry)));
  db_name_field_ = data_set.FindField(JustFieldName(field_names_.Get(kDBNameEntry)));
  location_field_ = data_set.FindField(JustFieldName(field_names_.Get(kLocationEntry)));
  table_name_field_ = data_set.FindField(JustFieldName(field_names_.Get(kTableNameEntry)));
}

void TlxController::MatchMakerBeforePost(TDataSet& data_set) {
  // Installed as the result dataset's BeforePost; the columns are filled from the text dataset of
  // the search the cursor is on.
  TlxTextDataSetLink* link = DataSetTextLinkOf(Searcher());
  if (link != nullptr) {
    // Names of files and tables are stored as they are, never transliterated.
    if (db_name_field_ != nullptr) db_name_field_->SetValue(TValue(link->GetDataSetInfo(diDatabaseName)));
    if (location_field_ != nullptr) location_field_->SetAsInteger(link->GetLocation());
    if (table_name_field_ != nullptr) table_name_field_->SetValue(TValue(link->GetDataSetInfo(diTableName)));
    if (contents_field_ != nullptr && link->DataSet() != nullptr) {
      // The list is emptied before filling and after writing, so lines never carry over from one
      // row to the next.
      merge_list_.Clear();
      TDataSet& text = *link->DataSet();
      for (int i = 0; i < text.FieldCount(); ++i) DoMergeField(text.Fields(i), merge_list_);
      // When no field contributed a line, the contents column is left as it is.
      if (merge_list_.Count() > 0) {
        // The merged lines are in the text fields' application form, which the index's code page
        // decides: the contents column takes them back the same way.
        contents_field_->SetTransliterate(link->Ansi());
        contents_field_->SetAsString(merge_list_.Text());
        merge_list_.Clear();
      }
    }
  }
  if (saved_before_post_) saved_before_post_(data_set);
}

void TlxController::DoMergeField(TField* field, TStrings& list) {
  // A handler replaces the default merge entirely.
  if (OnMergeField) {
    OnMergeField(this, field, list);
    return;
  }
  TlxTextDataSetLink* link = DataSetTextLinkOf(Searcher());
  // By default, only fields named in the link's FieldNames are merged.
  if (field != nullptr && link != nullptr && link->FieldNames().IndexOf(field->FieldName()) >= 0)
    MergeFieldToList(field, &list);
}

void TlxController::MergeFieldToList(TField* field, TStrings* list) {
  if (field == nullptr || list == nullptr) return;
  // Scalar types give one line "Label: text". Blob and memo fields give a "Label:" line followed
  // by each line of their text, so a memo Notes holding "x\r\ny" gives Notes:, x, y. Other types
  // add nothing.
  switch (field->DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftBoolean:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftAutoInc:
      list->Add(field->DisplayLabel() + ": " + field->DisplayText());
      break;
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
      list->Add(field->DisplayLabel() + ":");
      AddLines(field->AsString(), *list);
      break;
    default:
      break;
  }
}

}  // namespace lexhound
