// lexhound search: runs one query against an index and prints the hits.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "Commands.h"
#include "Index.h"
#include "Into.h"
#include "Marking.h"
#include "Output.h"
#include "SearchSetup.h"
#include "engine/lxConst.h"

namespace lexhound::cli {

// The syntax is built once, on the first call, by a lambda that runs immediately. It starts with
// the search's own options, adds the --into options, and then passes the result to
// WithDatabaseOptions. Callers always get the same static object, so ParseArgs and HelpText see
// the same syntax.
const TCommandSyntax& SearchSyntax() {
  static const TCommandSyntax syntax = [] {
    TCommandSyntax s{
        "search",
        "QUERY",
        "Search an index and print the matching records, with the matched words marked.\n"
        "With --index (repeatable) the indexes named there are searched as one.",
        {
            {"table", "T", "the indexed table"},
            {"words", "TABLE", "words table (default T_words)"},
            {"index", "DB:T[:WORDS]", "an index to search, instead of --db, --table and --words (repeatable)",
             true},
            {"logic", "L", "and, or, not, phrase, near, like, expression or smart (default smart)"},
            {"rank", "R", "none, count, percent or presence (default none: location order)"},
            {"near", "N", "words apart that still count as near (default 8)"},
            {"international", "", "fold accented letters"},
            {"any-char", "C", "wildcard for any run of characters (default *)"},
            {"one-char", "C", "wildcard for one character (default ?)"},
            {"tokens", "LIST", "the five operator keywords (default \"and,or,not,like,near\")"},
            {"fields", "F1,F2", "search only these indexed fields"},
            {"limit", "N", "hits to show (default 20)"},
            {"show", "F1,F2", "fields to print (default: the key and the indexed fields)"},
            {"json", "", "print one JSON object instead of a table"},
        },
        1,
        1};
    // The --into options belong to this syntax too, so that ParseArgs accepts them and HelpText
    // lists them; RunSearch checks them before a result table is made.
    for (TOptionSyntax& option : IntoOptions()) s.options.push_back(std::move(option));
    return WithDatabaseOptions(std::move(s), "");
  }();
  return syntax;
}

namespace {

// `name` as the text table spells it, from `names`; TCliError naming `what` otherwise.
std::string FindName(const TStringList& names, const std::string& name, const std::string& what) {
  // The names are compared with the list's own CompareStrings, so the list's comparison rule
  // decides a match. The list's spelling is returned, so that the later SetSubFieldNames and
  // FieldByName calls get the name exactly as the table holds it.
  for (int i = 0; i < names.Count(); ++i)
    if (names.CompareStrings(names.Get(i), name) == 0) return names.Get(i);
  throw TCliError("field '" + name + "' " + what);
}

// One hit that is kept for printing. values[f] and spans[f] belong to show[f]: the field's text,
// and the matched words marked in it. spans stays empty for JSON, which prints no marking.
struct THit {
  std::int32_t location = 0;
  std::int32_t rank = 0;
  std::vector<std::string> values;
  std::vector<std::vector<TSpan>> spans;
};

}  // namespace

// Parses the arguments and either prints help or hands --index to RunSearchIndexes. Otherwise it
// opens one database, sets up the session, runs the query and collects at most --limit hits. With
// --into it then copies every match into a result table, and finally prints everything as a text
// table or as one JSON object.
int RunSearch(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(SearchSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(SearchSyntax());
    return kExitOk;
  }
  // The several-index form does its own checks of incompatible options, so none of the checks
  // below run for it.
  if (args.Has("index")) return RunSearchIndexes(args);
  // These options only tune the copy into the result table, so they are refused rather than
  // silently ignored without --into.
  for (const char* option : {"match-limit", "transactions", "replace"})
    if (args.Has(option) && !args.Has("into")) throw TCliError(std::string("--") + option + " needs --into");
  const TSearchSetup setup = ReadSearchSetup(args);
  const std::int64_t limit = setup.limit;
  const bool json = setup.json;
  const std::string& query = setup.query;
  const std::string& logic_name = setup.logic_name;
  const std::string& rank_name = setup.rank_name;

  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  const std::string table = args.Required("table");
  const std::string words_table = args.Get("words", DefaultWordsTable(table));
  std::unique_ptr<TResultTable> into;
  if (args.Has("into")) {
    // The result table is handed the names of the text and words tables that this search reads.
    into = std::make_unique<TResultTable>(*database, args, std::vector<std::string>{table, words_table});
  } else {
    // Only reads: one snapshot, one lock.
    database->BeginReading();
  }
  TIndexSession session(*database, table, words_table);
  session.Open();
  TlxSearch& search = session.Search();
  TlxTextDataSetLink& text = session.TextLink();

  // --fields narrows the search to some indexed fields. Each name must be an indexed field and is
  // stored in the text table's spelling, so an unknown name fails before anything runs.
  if (args.Has("fields")) {
    TStringList sub;
    for (const std::string& name : args.List("fields"))
      sub.Add(FindName(text.FieldNames(), name, "is not an indexed field of table '" + table + "'"));
    text.SetSubFieldNames(sub);
  }
  // --show may name any field of the table, because it is checked against every field name and not
  // only the indexed ones.
  TStringList all_fields;
  text.GetFieldNames(all_fields);
  std::vector<std::string> show;
  if (args.Has("show")) {
    for (const std::string& name : args.List("show"))
      show.push_back(FindName(all_fields, name, "not found in table '" + table + "'"));
  } else {
    for (int i = 0; i < text.FieldNames().Count(); ++i) show.push_back(text.FieldNames().Get(i));
  }
  // The settings and the query are applied after the field choice and before the query runs.
  ApplySearchSetup(setup, session);

  // The page of hits shown is read from a server in one exchange.
  search.SetFirstReadAhead(static_cast<std::size_t>(std::max<std::int64_t>(limit, 1)));
  // The timing covers running the query and reading the shown hits, but not the copy for --into or
  // the printing.
  const auto started = std::chrono::steady_clock::now();
  RunQuery(query, search, [&search] { search.Execute(); });
  std::vector<THit> hits;
  TDataSet& data_set = *text.DataSet();
  // With --limit 0, FindFirst is never called, so no record is read, but MatchCount is still
  // printed. Each FindFirst or FindNext positions the text link on a hit, and GetLocation and
  // FieldByName then read that record.
  for (bool found = limit > 0 && search.FindFirst(); found; found = search.FindNext()) {
    THit hit;
    hit.location = text.GetLocation();
    // With rmNone the rank stays 0; it is printed as null in JSON, and the text table gets no rank
    // column.
    switch (search.RankMode()) {
      case TRankMode::rmNone: break;
      case TRankMode::rmCount: hit.rank = search.GetRankCount(); break;
      case TRankMode::rmPercent: hit.rank = search.GetRankPercent(); break;
      case TRankMode::rmPresense: hit.rank = search.GetRankPresense(); break;
    }
    for (const std::string& name : show) {
      hit.values.push_back(TIndexSession::FieldText(*data_set.FieldByName(name)));
      // The spans are worked out only for the text table, which marks the matched words with [ and
      // ].
      hit.spans.push_back(json ? std::vector<TSpan>{} : MatchedSpans(session, hit.values.back()));
    }
    hits.push_back(std::move(hit));
    // The loop stops at the limit without another FindNext; with --limit 20, it stops as the 20th
    // hit is stored.
    if (static_cast<std::int64_t>(hits.size()) >= limit) break;
  }
  // Ranking keeps the errors of its walk to itself and leaves nothing to walk: hits that exist but
  // none of whose records can be read are a failure, not an empty page.
  if (hits.empty() && limit > 0 && search.MatchCount() > 0)
    throw TCliError("none of the " + std::to_string(search.MatchCount()) + " hits could be read from table '" +
                        table + "'",
                    kExitFailure);
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // The result table's maker takes its matches from this search, and Fill runs it. The guard lets
  // an interrupt stop the copy, and the error then says how many records were already copied.
  if (into) {
    into->Maker().SetSearcher(&search);
    TInterruptGuard interrupt(search);
    into->Fill([&into] { into->Maker().Execute(); });
    if (TInterruptGuard::Interrupted())
      throw TCliError("search interrupted; table '" + into->Name() + "' holds the " + std::to_string(into->Records()) +
                          " records copied before", kExitInterrupted);
  }

  // The words are in the engine's form, so each one goes through FromEngine before it is printed.
  TStringList matching;
  search.MatchingWords(&matching);
  const TStringList& missing = search.MissingWords();
  const bool ranked = search.RankMode() != TRankMode::rmNone;
  std::ostringstream out;
  if (json) {
    out << "{\"query\":" << JsonString(query) << ",\"logic\":" << JsonString(logic_name)
        << ",\"rank\":" << JsonString(rank_name) << ",\"hit_count\":" << search.MatchCount() << ",\"words\":[";
    for (int i = 0; i < matching.Count(); ++i) {
      // A word without a record is printed with a count of 0.
      const TMatchingWord* record = search.FindMatchingWord(matching.Get(i));
      out << (i ? "," : "") << "{\"word\":" << JsonString(session.FromEngine(matching.Get(i)))
          << ",\"count\":" << (record != nullptr ? record->RecordCount : 0) << "}";
    }
    out << "],\"missing\":[";
    for (int i = 0; i < missing.Count(); ++i) out << (i ? "," : "") << JsonString(session.FromEngine(missing.Get(i)));
    out << "],\"hits\":[";
    for (std::size_t h = 0; h < hits.size(); ++h) {
      out << (h ? "," : "") << "{\"location\":" << hits[h].location << ",\"rank\":";
      if (ranked) out << hits[h].rank;
      else out << "null";
      out << ",\"fields\":{";
      for (std::size_t f = 0; f < show.size(); ++f)
        out << (f ? "," : "") << JsonString(show[f]) << ":" << JsonString(hits[h].values[f]);
      out << "}}";
    }
    // Elapsed time has three decimals in JSON and one in the text output.
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", elapsed_ms);
    out << "],\"elapsed_ms\":" << elapsed;
    // The result table's own JSON is nested as the value of "into"; text output prints its Summary
    // after the hits instead.
    if (into) out << ",\"into\":" << into->Json();
    out << "}\n";
  } else {
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", elapsed_ms);
    out << search.MatchCount() << (search.MatchCount() == 1 ? " hit" : " hits") << " for \"" << query << "\" ("
        << logic_name << ", " << elapsed << " ms)\n";
    if (matching.Count() > 0) {
      // At most 12 words are listed. With 15 matching words, the first 12 are shown, followed by
      // "and 3 more".
      constexpr int kListed = 12;
      out << "matching words:";
      for (int i = 0; i < matching.Count() && i < kListed; ++i) {
        const TMatchingWord* record = search.FindMatchingWord(matching.Get(i));
        out << " " << session.FromEngine(matching.Get(i)) << " (" << (record != nullptr ? record->RecordCount : 0)
            << ")";
      }
      if (matching.Count() > kListed) out << " and " << matching.Count() - kListed << " more";
      out << "\n";
    }
    if (missing.Count() > 0) {
      out << "missing words:";
      for (int i = 0; i < missing.Count(); ++i) out << " " << session.FromEngine(missing.Get(i));
      out << "\n";
    }
    if (!hits.empty()) {
      std::vector<std::string> headers = {"location"};
      // The rank column is titled "percent" for --rank percent and "rank" for count or presence.
      if (ranked) headers.push_back(rank_name == "percent" ? "percent" : "rank");
      for (const std::string& name : show) headers.push_back(name);
      TTextTable table_out(headers);
      // Each field is marked and cut to 72 characters when at most two fields are shown, otherwise
      // to 48. With three fields, each cell gets 48 and the table renders with width 56.
      const std::size_t width = show.size() <= 2 ? 72 : 48;
      for (const THit& hit : hits) {
        std::vector<std::string> cells = {std::to_string(hit.location)};
        if (ranked) cells.push_back(std::to_string(hit.rank));
        for (std::size_t f = 0; f < show.size(); ++f)
          cells.push_back(MarkText(hit.values[f], hit.spans[f], "[", "]", width));
        table_out.AddRow(std::move(cells));
      }
      out << "\n" << table_out.Render(width + 8);
      // A note is added only when fewer hits were shown than matched, for example 20 of 135.
      if (static_cast<std::int64_t>(hits.size()) < search.MatchCount())
        out << "(first " << hits.size() << " of " << search.MatchCount() << " hits; --limit shows more)\n";
    }
  }
  if (into && !json) out << into->Summary() << "\n";
  std::cout << out.str();
  return kExitOk;
}

}  // namespace lexhound::cli
