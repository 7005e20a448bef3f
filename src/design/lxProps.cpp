// The published properties of the system's component and control classes.

#include <QWidget>

#include "data/DataSource.h"
#include "data/Table.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "design/lxDesign.h"
#include "engine/lxAccept.h"
#include "engine/lxAppend.h"
#include "engine/lxCache.h"
#include "engine/lxConvrt.h"
#include "engine/lxMake.h"
#include "engine/lxNetUpd.h"
#include "engine/lxUpdate.h"
#include "links/lxDS.h"
#include "links/lxSQL.h"
#include "search/lxCntrlr.h"
#include "search/lxMatch.h"
#include "search/lxRank.h"
#include "visual/lxHints.h"
#include "visual/lxPrgDlg.h"
#include "visual/lxRTF.h"
#include "visual/lxUpdDlg.h"

namespace lexhound {
namespace {

// Copies a TStrings into a vector, in index order from 0 to Count()-1. This vector is the shape a
// string-list property value takes.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// A string list over `lines`, for the setters that take one.
class ListOf : public TStringList {
 public:
  // A TStringList filled with `lines` in order. The setters below build one for the duration of a
  // single call and pass either its address or the list itself; it is destroyed when that call's
  // lambda returns.
  explicit ListOf(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Add(line);
  }
};

// Passes T's StaticClass() to DeclareDesignClass and wraps the design class it returns in a
// builder for T. Each getter and setter chained on that builder therefore takes a T&.
template <typename T>
TPropertyBuilder<T> Declare() {
  return TPropertyBuilder<T>(DeclareDesignClass(T::StaticClass()));
}

// Declares a control class by the name given, with a factory that ignores its owner argument. The
// factory makes a W parented on the form's surface and sets only Widget in the object it returns;
// the class is then marked visual.
template <typename W>
TPropertyBuilder<W> DeclareControl(const char* name) {
  TDesignClass& cls = DeclareDesignClass(name, nullptr, [](TComponent*, QWidget* parent) {
    TDesignObject object;
    object.Widget = new W(parent);
    return object;
  });
  cls.SetVisual(true);
  return TPropertyBuilder<W>(cls);
}

// Each chain below names a class's properties with a getter and, where the property can be
// changed, a setter. TDesignForm stores only properties that have a setter, and Version is
// declared with a getter alone.
void DeclareEngineClasses() {
  // Params travels as a vector of lines. The setter rebuilds a string list from that vector and
  // hands SetParams a pointer to the temporary list.
  Declare<TlxBase>()
      .Strings("Params", [](TlxBase& o) { return Lines(o.Params()); },
               [](TlxBase& o, const std::vector<std::string>& v) { ListOf l(v); o.SetParams(&l); })
      .ReadOnlyFloat("Version", [](TlxBase& o) { return o.Version(); });
  // Cache, TextLink and WordsLink are references. Each getter returns the referred object, and
  // each setter takes a pointer of the type named in the template argument.
  Declare<TlxEngine>()
      .Reference<TlxBaseCache>("Cache", [](TlxEngine& o) { return o.Cache(); },
                               [](TlxEngine& o, TlxBaseCache* v) { o.SetCache(v); })
      .Integer("MinWordLen", [](TlxEngine& o) { return o.MinWordLen(); },
               [](TlxEngine& o, std::int64_t v) { o.SetMinWordLen(static_cast<std::int32_t>(v)); })
      .Strings("OmitList", [](TlxEngine& o) { return Lines(o.OmitList()); },
               [](TlxEngine& o, const std::vector<std::string>& v) { ListOf l(v); o.SetOmitList(&l); })
      .Reference<TlxTextLink>("TextLink", [](TlxEngine& o) { return o.TextLink(); },
                              [](TlxEngine& o, TlxTextLink* v) { o.SetTextLink(v); })
      // Empty while the default delimiters apply.
      .String("WordDelims",
              [](TlxEngine& o) {
                // The getter maps the default delimiters to an empty string, so a form shows and
                // stores "" while they apply. The setter passes on whatever text it gets, ""
                // included, to SetWordDelims.
                std::string text = o.GetWordDelims();
                return text == kDefaultEncodedWordDelims ? std::string() : text;
              },
              [](TlxEngine& o, const std::string& v) { o.SetWordDelims(v); })
      .Boolean("WordPairs", [](TlxEngine& o) { return o.WordPairs(); }, [](TlxEngine& o, bool v) { o.SetWordPairs(v); })
      .Reference<TlxWordsLink>("WordsLink", [](TlxEngine& o) { return o.WordsLink(); },
                               [](TlxEngine& o, TlxWordsLink* v) { o.SetWordsLink(v); });
  // When a form loads, these four setters are called one at a time, in the order in which the
  // properties were stored.
  Declare<TlxCustomMake>()
      .Boolean("Ansi", [](TlxCustomMake& o) { return o.Ansi(); }, [](TlxCustomMake& o, bool v) { o.SetAnsi(v); })
      .Integer("CounterLimit", [](TlxCustomMake& o) { return o.CounterLimit(); },
               [](TlxCustomMake& o, std::int64_t v) { o.SetCounterLimit(static_cast<std::int32_t>(v)); })
      .Integer("SegmentSize", [](TlxCustomMake& o) { return o.SegmentSize(); },
               [](TlxCustomMake& o, std::int64_t v) { o.SetSegmentSize(static_cast<std::int32_t>(v)); })
      .Boolean("Unicode", [](TlxCustomMake& o) { return o.Unicode(); },
               [](TlxCustomMake& o, bool v) { o.SetUnicode(v); });
  // One reference property; its getter and setter are typed on TlxReadEngine.
  Declare<TlxCustomConvert>().Reference<TlxReadEngine>(
      "Engine", [](TlxCustomConvert& o) { return o.Engine(); }, [](TlxCustomConvert& o, TlxReadEngine* v) { o.SetEngine(v); });
  Declare<TlxCustomUpdate>().Boolean("DelayedWrites", [](TlxCustomUpdate& o) { return o.DelayedWrites(); },
                                     [](TlxCustomUpdate& o, bool v) { o.SetDelayedWrites(v); });
  Declare<TlxCustomAppend>().Integer("StartLocation", [](TlxCustomAppend& o) { return o.StartLocation(); },
                                     [](TlxCustomAppend& o, std::int64_t v) { o.SetStartLocation(static_cast<std::int32_t>(v)); });
  // UserID is narrowed to std::int16_t: on two's-complement targets, 70000 becomes 4464 (70000 -
  // 65536).
  Declare<TlxClientUpdate>()
      .Reference<TDataSet>("NetDataSet", [](TlxClientUpdate& o) { return o.NetDataSet(); },
                           [](TlxClientUpdate& o, TDataSet* v) { o.SetNetDataSet(v); })
      .Integer("UserID", [](TlxClientUpdate& o) { return o.UserID(); },
               [](TlxClientUpdate& o, std::int64_t v) { o.SetUserID(static_cast<std::int16_t>(v)); });
  // Interval is narrowed to std::uint32_t, so -1 becomes 4294967295.
  Declare<TlxServerUpdate>()
      .Integer("Interval", [](TlxServerUpdate& o) { return o.Interval(); },
               [](TlxServerUpdate& o, std::int64_t v) { o.SetInterval(static_cast<std::uint32_t>(v)); })
      .Reference<TDataSet>("NetDataSet", [](TlxServerUpdate& o) { return o.NetDataSet(); },
                           [](TlxServerUpdate& o, TDataSet* v) { o.SetNetDataSet(v); });
  // MemoryLimit is narrowed to std::int32_t, as are CompressPercent and the other 32-bit integers
  // in this file.
  Declare<TlxBaseCache>().Integer("MemoryLimit", [](TlxBaseCache& o) { return o.MemoryLimit(); },
                                  [](TlxBaseCache& o, std::int64_t v) { o.SetMemoryLimit(static_cast<std::int32_t>(v)); });
  Declare<TlxCustomCache>()
      .Boolean("AltMemMgr", [](TlxCustomCache& o) { return o.AltMemMgr(); }, [](TlxCustomCache& o, bool v) { o.SetAltMemMgr(v); })
      .Integer("CompressPercent", [](TlxCustomCache& o) { return o.CompressPercent(); },
               [](TlxCustomCache& o, std::int64_t v) { o.SetCompressPercent(static_cast<std::int32_t>(v)); });
  // Alpha, Numeric and Vowel pass their text through unchanged in both directions.
  Declare<TlxAnalyzeWord>()
      .String("Alpha", [](TlxAnalyzeWord& o) { return o.Alpha(); }, [](TlxAnalyzeWord& o, const std::string& v) { o.SetAlpha(v); })
      .String("Numeric", [](TlxAnalyzeWord& o) { return o.Numeric(); },
              [](TlxAnalyzeWord& o, const std::string& v) { o.SetNumeric(v); })
      .String("Vowel", [](TlxAnalyzeWord& o) { return o.Vowel(); }, [](TlxAnalyzeWord& o, const std::string& v) { o.SetVowel(v); });
  // Builds a setter from a TlxAccept member-function pointer. The returned lambda keeps the
  // pointer by value, narrows the std::int64_t to std::int32_t and calls the member on the object,
  // so no separate lambda is written per property below.
  auto int32 = [](auto setter) {
    return [setter](TlxAccept& o, std::int64_t v) { (o.*setter)(static_cast<std::int32_t>(v)); };
  };
  // Every Integer property here goes through int32 and shares its narrowing; only NoLeadingNumbers
  // has a setter written out.
  Declare<TlxAccept>()
      .Integer("Balance", [](TlxAccept& o) { return o.Balance(); }, int32(&TlxAccept::SetBalance))
      .Integer("ConsecutiveLimit", [](TlxAccept& o) { return o.ConsecutiveLimit(); },
               int32(&TlxAccept::SetConsecutiveLimit))
      .Integer("MinVowelCount", [](TlxAccept& o) { return o.MinVowelCount(); }, int32(&TlxAccept::SetMinVowelCount))
      .Integer("MinVowelLength", [](TlxAccept& o) { return o.MinVowelLength(); },
               int32(&TlxAccept::SetMinVowelLength))
      .Boolean("NoLeadingNumbers", [](TlxAccept& o) { return o.NoLeadingNumbers(); },
               [](TlxAccept& o, bool v) { o.SetNoLeadingNumbers(v); })
      .Integer("NumericLimit", [](TlxAccept& o) { return o.NumericLimit(); }, int32(&TlxAccept::SetNumericLimit))
      .Integer("OtherLimit", [](TlxAccept& o) { return o.OtherLimit(); }, int32(&TlxAccept::SetOtherLimit));
}

void DeclareSearchClasses() {
  // SearchLogic and SearchOptions pass their value names as a list, beside a getter and setter
  // typed on TSearchLogic or TSearchOptions. TimeLimit is narrowed to std::uint32_t.
  Declare<TlxBasicSearch>()
      .String("SearchFor", [](TlxBasicSearch& o) { return o.SearchFor(); },
              [](TlxBasicSearch& o, const std::string& v) { o.SetSearchFor(v); })
      .Enumeration<TSearchLogic>("SearchLogic",
                                 {"slAnd", "slPhrase", "slNear", "slLike", "slOr", "slNot", "slExpression", "slSmart"},
                                 [](TlxBasicSearch& o) { return o.SearchLogic(); },
                                 [](TlxBasicSearch& o, TSearchLogic v) { o.SetSearchLogic(v); })
      .SetOf<TSearchOption>("SearchOptions", {"soLazyPhrase", "soNavNatural", "soNavReverse"},
                            [](TlxBasicSearch& o) { return o.SearchOptions(); },
                            [](TlxBasicSearch& o, TSearchOptions v) { o.SetSearchOptions(v); })
      .Integer("TimeLimit", [](TlxBasicSearch& o) { return o.TimeLimit(); },
               [](TlxBasicSearch& o, std::int64_t v) { o.SetTimeLimit(static_cast<std::uint32_t>(v)); });
  // Three value names for TSearchMode, with the getter and setter typed on that enumeration.
  Declare<TlxModeSearch>().Enumeration<TSearchMode>(
      "SearchMode", {"smSearch", "smNarrow", "smWiden"}, [](TlxModeSearch& o) { return o.SearchMode(); },
      [](TlxModeSearch& o, TSearchMode v) { o.SetSearchMode(v); });
  // AnyChar and OneChar take and return a char; International is a plain boolean.
  Declare<TlxWildSearch>()
      .Char("AnyChar", [](TlxWildSearch& o) { return o.AnyChar(); }, [](TlxWildSearch& o, char v) { o.SetAnyChar(v); })
      .Boolean("International", [](TlxWildSearch& o) { return o.International(); },
               [](TlxWildSearch& o, bool v) { o.SetInternational(v); })
      .Char("OneChar", [](TlxWildSearch& o) { return o.OneChar(); }, [](TlxWildSearch& o, char v) { o.SetOneChar(v); });
  Declare<TlxProximitySearch>().Integer("NearWord", [](TlxProximitySearch& o) { return o.NearWord(); },
                                        [](TlxProximitySearch& o, std::int64_t v) { o.SetNearWord(static_cast<std::int32_t>(v)); });
  // Tokens uses the same rebuild as Params: the lines become a temporary list whose address
  // SetTokens receives.
  Declare<TlxLogicSearch>().Strings("Tokens", [](TlxLogicSearch& o) { return Lines(o.Tokens()); },
                                    [](TlxLogicSearch& o, const std::vector<std::string>& v) {
                                      ListOf l(v);
                                      o.SetTokens(&l);
                                    });
  // RankLimit is narrowed to std::uint32_t; RankMode lists four value names for TRankMode.
  Declare<TlxRankSearch>()
      .Integer("RankLimit", [](TlxRankSearch& o) { return o.RankLimit(); },
               [](TlxRankSearch& o, std::int64_t v) { o.SetRankLimit(static_cast<std::uint32_t>(v)); })
      .Enumeration<TRankMode>("RankMode", {"rmNone", "rmCount", "rmPercent", "rmPresense"},
                              [](TlxRankSearch& o) { return o.RankMode(); }, [](TlxRankSearch& o, TRankMode v) { o.SetRankMode(v); });
  // Refers to a TDataSet and a TlxRankSearch. FieldNames gets a pointer to a temporary list, and
  // MatchLimit and Transactions are narrowed to std::int32_t.
  Declare<TlxMatchMaker>()
      .Reference<TDataSet>("DataSet", [](TlxMatchMaker& o) { return o.DataSet(); }, [](TlxMatchMaker& o, TDataSet* v) { o.SetDataSet(v); })
      .Strings("FieldNames", [](TlxMatchMaker& o) { return Lines(o.FieldNames()); },
               [](TlxMatchMaker& o, const std::vector<std::string>& v) { ListOf l(v); o.SetFieldNames(&l); })
      .Integer("MatchLimit", [](TlxMatchMaker& o) { return o.MatchLimit(); },
               [](TlxMatchMaker& o, std::int64_t v) { o.SetMatchLimit(static_cast<std::int32_t>(v)); })
      .String("RankFieldName", [](TlxMatchMaker& o) { return o.RankFieldName(); },
              [](TlxMatchMaker& o, const std::string& v) { o.SetRankFieldName(v); })
      .Reference<TlxRankSearch>("Searcher", [](TlxMatchMaker& o) { return o.Searcher(); },
                                [](TlxMatchMaker& o, TlxRankSearch* v) { o.SetSearcher(v); })
      .Integer("TimeLimit", [](TlxMatchMaker& o) { return o.TimeLimit(); },
               [](TlxMatchMaker& o, std::int64_t v) { o.SetTimeLimit(static_cast<std::uint32_t>(v)); })
      .Integer("Transactions", [](TlxMatchMaker& o) { return o.Transactions(); },
               [](TlxMatchMaker& o, std::int64_t v) { o.SetTransactions(static_cast<std::int32_t>(v)); });
  // Conformity lists thirteen value names for elements of type TConformance, while its setter
  // takes the set type TConformity.
  Declare<TlxController>()
      .SetOf<TConformance>("Conformity",
                           {"cnAnyChar", "cnMemoryLimit", "cnNearWord", "cnOneChar", "cnOnSearch", "cnOnPreviewWord",
                            "cnRankMode", "cnRankLimit", "cnSearchFor", "cnSearchLogic", "cnSearchMode", "cnSubFieldNames",
                            "cnTokens"},
                           [](TlxController& o) { return o.Conformity(); },
                           [](TlxController& o, TConformity v) { o.SetConformity(v); })
      .Strings("FieldNames", [](TlxController& o) { return Lines(o.FieldNames()); },
               [](TlxController& o, const std::vector<std::string>& v) { ListOf l(v); o.SetFieldNames(&l); })
      .Reference<TlxRankSearch>("MasterSearcher", [](TlxController& o) { return o.MasterSearcher(); },
                                [](TlxController& o, TlxRankSearch* v) { o.SetMasterSearcher(v); })
      .Reference<TlxMatchMaker>("MatchMaker", [](TlxController& o) { return o.MatchMaker(); },
                                [](TlxController& o, TlxMatchMaker* v) { o.SetMatchMaker(v); });
}

void DeclareLinkClasses() {
  Declare<TCustomTable>()
      .String("DatabaseName", [](TCustomTable& o) { return o.DatabaseName(); },
              [](TCustomTable& o, const std::string& v) { o.SetDatabaseName(v); })
      .String("TableName", [](TCustomTable& o) { return o.TableName(); },
              [](TCustomTable& o, const std::string& v) { o.SetTableName(v); });
  // SQL has no setter of its own. The lambda assigns a temporary list into the list that SQL()
  // returns.
  Declare<TCustomQuery>().Strings("SQL", [](TCustomQuery& o) { return Lines(o.SQL()); },
                                  [](TCustomQuery& o, const std::vector<std::string>& v) { o.SQL().Assign(ListOf(v)); });
  Declare<TSQLiteDatabase>().String("DatabaseName", [](TSQLiteDatabase& o) { return o.DatabaseName(); },
                                    [](TSQLiteDatabase& o, const std::string& v) { o.SetDatabaseName(v); });
  // Also the tables of the keyed-table libraries that run on SQLite files.
  Declare<TSQLiteCustomTable>().Reference<TSQLiteDatabase>(
      "Database", [](TSQLiteCustomTable& o) { return o.Database(); },
      [](TSQLiteCustomTable& o, TSQLiteDatabase* v) { o.SetDatabase(v); });
  // The query refers to a TSQLiteDatabase, in the same way as the SQLite tables above.
  Declare<TSQLiteQuery>().Reference<TSQLiteDatabase>("Database", [](TSQLiteQuery& o) { return o.Database(); },
                                                     [](TSQLiteQuery& o, TSQLiteDatabase* v) { o.SetDatabase(v); });
  // DataSet accepts any TDataSet, so the SQLite tables and queries declared above can be chosen.
  Declare<TDataSource>().Reference<TDataSet>("DataSet", [](TDataSource& o) { return o.DataSet(); },
                                             [](TDataSource& o, TDataSet* v) { o.SetDataSet(v); });
  // Transactions is narrowed to std::int32_t, like the other 32-bit integers in this file.
  Declare<TlxWordsDataSetLink>()
      .Reference<TDataSet>("DataSet", [](TlxWordsDataSetLink& o) { return o.DataSet(); },
                           [](TlxWordsDataSetLink& o, TDataSet* v) { o.SetDataSet(v); })
      .Integer("Transactions", [](TlxWordsDataSetLink& o) { return o.Transactions(); },
               [](TlxWordsDataSetLink& o, std::int64_t v) { o.SetTransactions(static_cast<std::int32_t>(v)); });
  // Unlike the others, these list setters receive the temporary ListOf itself rather than a
  // pointer; the list lives until the end of the full expression.
  Declare<TlxTextDataSetLink>()
      .Reference<TDataSet>("DataSet", [](TlxTextDataSetLink& o) { return o.DataSet(); },
                           [](TlxTextDataSetLink& o, TDataSet* v) { o.SetDataSet(v); })
      .Strings("FieldNames", [](TlxTextDataSetLink& o) { return Lines(o.FieldNames()); },
               [](TlxTextDataSetLink& o, const std::vector<std::string>& v) { o.SetFieldNames(ListOf(v)); })
      .String("IndexFieldName", [](TlxTextDataSetLink& o) { return o.IndexFieldName(); },
              [](TlxTextDataSetLink& o, const std::string& v) { o.SetIndexFieldName(v); })
      .Strings("SubFieldNames", [](TlxTextDataSetLink& o) { return Lines(o.SubFieldNames()); },
               [](TlxTextDataSetLink& o, const std::vector<std::string>& v) { o.SetSubFieldNames(ListOf(v)); });
  Declare<TlxWordsSQLLink>().String("TableName", [](TlxWordsSQLLink& o) { return o.TableName(); },
                                    [](TlxWordsSQLLink& o, const std::string& v) { o.SetTableName(v); });
  // BlockSize is narrowed to std::int32_t; SelectAll and TableName pass through unchanged.
  Declare<TlxTextSQLLink>()
      .Integer("BlockSize", [](TlxTextSQLLink& o) { return o.BlockSize(); },
               [](TlxTextSQLLink& o, std::int64_t v) { o.SetBlockSize(static_cast<std::int32_t>(v)); })
      .Boolean("SelectAll", [](TlxTextSQLLink& o) { return o.SelectAll(); }, [](TlxTextSQLLink& o, bool v) { o.SetSelectAll(v); })
      .String("TableName", [](TlxTextSQLLink& o) { return o.TableName(); },
              [](TlxTextSQLLink& o, const std::string& v) { o.SetTableName(v); });
}

void DeclareVisualClasses() {
  // Dialogs are declared through StaticClass like the components. Their Version, like TlxBase's,
  // has a getter only.
  Declare<TlxProgressDialog>()
      .Boolean("AutoClose", [](TlxProgressDialog& o) { return o.AutoClose(); }, [](TlxProgressDialog& o, bool v) { o.SetAutoClose(v); })
      .Reference<TlxEngine>("Engine", [](TlxProgressDialog& o) { return o.Engine(); },
                            [](TlxProgressDialog& o, TlxEngine* v) { o.SetEngine(v); })
      .Boolean("Expanded", [](TlxProgressDialog& o) { return o.Expanded(); }, [](TlxProgressDialog& o, bool v) { o.SetExpanded(v); })
      .Integer("RefreshInterval", [](TlxProgressDialog& o) { return o.RefreshInterval(); },
               [](TlxProgressDialog& o, std::int64_t v) { o.SetRefreshInterval(static_cast<std::int32_t>(v)); })
      .ReadOnlyFloat("Version", [](TlxProgressDialog& o) { return o.Version(); });
  // Panels lists four value names for elements of type TlxUpdatePanel; the setter takes
  // TlxUpdatePanels.
  Declare<TlxUpdateDialog>()
      .Boolean("Expanded", [](TlxUpdateDialog& o) { return o.Expanded(); }, [](TlxUpdateDialog& o, bool v) { o.SetExpanded(v); })
      .SetOf<TlxUpdatePanel>("Panels", {"upCache", "upMemory", "upWords", "upCounter"},
                             [](TlxUpdateDialog& o) { return o.Panels(); }, [](TlxUpdateDialog& o, TlxUpdatePanels v) { o.SetPanels(v); })
      .Integer("RefreshInterval", [](TlxUpdateDialog& o) { return o.RefreshInterval(); },
               [](TlxUpdateDialog& o, std::int64_t v) { o.SetRefreshInterval(static_cast<std::int32_t>(v)); })
      .Reference<TlxBaseUpdate>("Updater", [](TlxUpdateDialog& o) { return o.Updater(); },
                                [](TlxUpdateDialog& o, TlxBaseUpdate* v) { o.SetUpdater(v); })
      .ReadOnlyFloat("Version", [](TlxUpdateDialog& o) { return o.Version(); });
  // Declared through DeclareControl, so the design class carries the name "TlxRichEdit" and its
  // instances are widgets on the surface.
  DeclareControl<TlxRichEdit>("TlxRichEdit")
      .Boolean("AutoDisplay", [](TlxRichEdit& o) { return o.AutoDisplay(); }, [](TlxRichEdit& o, bool v) { o.SetAutoDisplay(v); })
      .String("DataField", [](TlxRichEdit& o) { return o.DataField(); }, [](TlxRichEdit& o, const std::string& v) { o.SetDataField(v); })
      .Reference<TDataSource>("DataSource", [](TlxRichEdit& o) { return o.DataSource(); },
                              [](TlxRichEdit& o, TDataSource* v) { o.SetDataSource(v); })
      .Reference<TlxBasicSearch>("Searcher", [](TlxRichEdit& o) { return o.Searcher(); },
                                 [](TlxRichEdit& o, TlxBasicSearch* v) { o.SetSearcher(v); });
  // FixedCols, FixedRows and MaxWidth are narrowed to int, and HintsAbove to std::uint16_t, where
  // 70000 becomes 4464.
  DeclareControl<TlxHints>("TlxHints")
      .Boolean("AutoSize", [](TlxHints& o) { return o.AutoSize(); }, [](TlxHints& o, bool v) { o.SetAutoSize(v); })
      .Integer("FixedCols", [](TlxHints& o) { return o.FixedCols(); }, [](TlxHints& o, std::int64_t v) { o.SetFixedCols(static_cast<int>(v)); })
      .Integer("FixedRows", [](TlxHints& o) { return o.FixedRows(); }, [](TlxHints& o, std::int64_t v) { o.SetFixedRows(static_cast<int>(v)); })
      .Integer("HintsAbove", [](TlxHints& o) { return o.HintsAbove(); },
               [](TlxHints& o, std::int64_t v) { o.SetHintsAbove(static_cast<std::uint16_t>(v)); })
      .Integer("MaxWidth", [](TlxHints& o) { return o.MaxWidth(); }, [](TlxHints& o, std::int64_t v) { o.SetMaxWidth(static_cast<int>(v)); })
      .Reference<TlxSearch>("Searcher", [](TlxHints& o) { return o.Searcher(); }, [](TlxHints& o, TlxSearch* v) { o.SetSearcher(v); })
      .Boolean("ShowWords", [](TlxHints& o) { return o.ShowWords(); }, [](TlxHints& o, bool v) { o.SetShowWords(v); });
}

// The tables are built once, when the design library is loaded.
const bool declared = [] {
  // These calls run during static initialisation of this file, when the library is loaded;
  // `declared` exists only so that the lambda is called.
  DeclareEngineClasses();
  DeclareSearchClasses();
  DeclareLinkClasses();
  DeclareVisualClasses();
  return true;
}();

}  // namespace
}  // namespace lexhound
