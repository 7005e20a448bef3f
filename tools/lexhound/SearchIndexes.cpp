// lexhound search --index DB:TABLE[:WORDS] ...: several indexes, possibly in several database
// files, searched as one through a controller; their hits printed as one list and, with --into,
// copied into one result table of the first index's database.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "Commands.h"
#include "Index.h"
#include "Into.h"
#include "Marking.h"
#include "Output.h"
#include "SQLiteDatabaseFile.h"
#include "SearchSetup.h"
#include "search/lxCntrlr.h"

namespace lexhound::cli {

namespace {

// One parsed --index: the database file, the text table, and the words table (the default name
// when it is not given).
struct TIndexArg {
  std::string db;
  std::string table;
  std::string words;
};

// The text is split at every colon and must give two or three parts, none of them empty.
// "a.db:docs" gives words table DefaultWordsTable("docs"), "a.db:docs:w" gives w, and "a.db::w" is
// refused.
TIndexArg ParseIndex(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
    parts.push_back(text.substr(start, colon - start));
  parts.push_back(text.substr(start));
  if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || parts[1].empty() ||
      (parts.size() == 3 && parts[2].empty()))
    throw TCliError("--index needs DB:TABLE or DB:TABLE:WORDS, not '" + text + "'");
  return {parts[0], parts[1], parts.size() == 3 ? parts[2] : DefaultWordsTable(parts[1])};
}

// Like a single-index hit, plus the position of the --index that it came from; the fields are
// always all the indexed fields of that index.
struct THit {
  std::size_t index = 0;  // of the --index it came from
  std::int32_t location = 0;
  std::int32_t rank = 0;
  std::vector<std::string> values;
  std::vector<std::vector<TSpan>> spans;
};

// The rank is read in the mode set on the search; rmNone gives 0, which is printed as null or not
// at all.
std::int32_t RankOfHit(TlxRankSearch& search) {
  switch (search.RankMode()) {
    case TRankMode::rmCount: return search.GetRankCount();
    case TRankMode::rmPercent: return search.GetRankPercent();
    case TRankMode::rmPresense: return search.GetRankPresense();
    case TRankMode::rmNone: break;
  }
  return 0;
}

}  // namespace

// Validates the options and parses each --index, then opens one connection per distinct database
// file and one session per index. It hands every search to a controller, which runs the query
// across them, and collects the first --limit hits from it. With --into it copies all matches into
// a table in the first index's file, then prints.
int RunSearchIndexes(const TArgs& args) {
  // --fields and --show are refused because each hit shows all the indexed fields of its own
  // index, and those differ between indexes.
  for (const char* option : {"db", "dsn", "table", "words", "fields", "show"})
    if (args.Has(option)) throw TCliError(std::string("--") + option + " cannot be combined with --index");
  for (const char* option : {"match-limit", "transactions", "replace"})
    if (args.Has(option) && !args.Has("into")) throw TCliError(std::string("--") + option + " needs --into");
  const TSearchSetup setup = ReadSearchSetup(args);
  std::vector<TIndexArg> index_args;
  for (const std::string& text : args.All("index")) index_args.push_back(ParseIndex(text));

  // One connection per database file, shared by its indexes (and the result table), so that they
  // never wait for each other's locks.
  std::map<std::string, std::unique_ptr<TSQLiteDatabaseFile>> files;
  // Runs parallel to index_args: file_of[i] is the connection of the i-th --index.
  std::vector<TSQLiteDatabaseFile*> file_of;
  for (const TIndexArg& index_arg : index_args) {
    std::error_code ec;
    // Paths are keyed by their canonical form, so "./a.db" and "a.db" share one connection. When
    // canonicalising fails, the path as typed is the key.
    std::string key = std::filesystem::weakly_canonical(index_arg.db, ec).string();
    if (ec) key = index_arg.db;
    auto& file = files[key];
    // The constructor throws TCliError for a file that does not exist, so a wrong path fails here,
    // before any search.
    if (!file) file = std::make_unique<TSQLiteDatabaseFile>(index_arg.db);
    file_of.push_back(file.get());
  }
  std::unique_ptr<TResultTable> into;
  if (args.Has("into")) {
    // The result table lives in the first index's file, so only the tables of indexes in that same
    // file are passed as in use.
    std::vector<std::string> in_use;
    for (std::size_t i = 0; i < index_args.size(); ++i) {
      if (file_of[i] != file_of[0]) continue;
      in_use.push_back(index_args[i].table);
      in_use.push_back(index_args[i].words);
    }
    into = std::make_unique<TResultTable>(*file_of[0], args, in_use);
  } else {
    // Without --into, every file takes its read snapshot before any session opens.
    for (auto& [path, file] : files) file->BeginReading();
  }
  std::vector<std::unique_ptr<TIndexSession>> sessions;
  for (std::size_t i = 0; i < index_args.size(); ++i) {
    // Each session is opened and then given the same settings and query, so all the searches agree
    // before the controller runs them.
    sessions.push_back(std::make_unique<TIndexSession>(*file_of[i], index_args[i].table, index_args[i].words));
    sessions.back()->Open();
    ApplySearchSetup(setup, *sessions.back());
  }
  // The controller's searches are the ranked searches of its owner, in the owner's order; declared
  // after the sessions, the owner frees the searches it took over before their links go.
  TComponent form;
  // The controller reports a hit only by its searcher, so this map leads back to the session and
  // the --index of each hit.
  std::map<const TlxRankSearch*, std::size_t> index_of;
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    // The searches are inserted in --index order, which fixes the controller's order of searches.
    form.InsertComponent(&sessions[i]->Search());
    index_of[&sessions[i]->Search()] = i;
  }
  auto* controller = MakeOwned<TlxController>(form);
  TlxSearch& master = sessions[0]->Search();
  // The first index's search is the master: the query runs through it, and its rank mode decides
  // whether ranks are printed.
  controller->SetMasterSearcher(&master);

  const auto started = std::chrono::steady_clock::now();
  // The master is passed so that an expression error can report its character position; the
  // controller itself executes the searches.
  RunQuery(setup.query, master, [controller] { controller->Execute(); });
  std::vector<THit> hits;
  for (bool found = setup.limit > 0 && controller->FindFirst(); found; found = controller->FindNext()) {
    // The controller switches searchers from hit to hit, so the session is looked up again for
    // every hit.
    TlxRankSearch& search = *controller->Searcher();
    THit hit;
    hit.index = index_of.at(&search);
    TIndexSession& session = *sessions[hit.index];
    hit.location = session.TextLink().GetLocation();
    hit.rank = RankOfHit(search);
    const TStringList& fields = session.TextLink().FieldNames();
    // The field names come from the hit's own index, which is why field_name below looks them up
    // per hit.
    for (int f = 0; f < fields.Count(); ++f) {
      hit.values.push_back(TIndexSession::FieldText(*session.TextLink().DataSet()->FieldByName(fields.Get(f))));
      hit.spans.push_back(setup.json ? std::vector<TSpan>{} : MatchedSpans(session, hit.values.back()));
    }
    hits.push_back(std::move(hit));
    if (static_cast<std::int64_t>(hits.size()) >= setup.limit) break;
  }
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (into) {
    // The controller fills the result table through its maker with every match, not just the shown
    // hits.
    controller->SetMatchMaker(&into->Maker());
    into->Fill([controller] { controller->CreateMatchDataSet(); });
  }

  // This is the total across all the indexes, and it can exceed the number of hits shown.
  const std::int32_t hit_count = controller->MatchCount();
  TStringList matching;
  // The words are converted through the first session, the same one that received the query.
  controller->MatchingWords(matching);
  const bool ranked = master.RankMode() != TRankMode::rmNone;
  // Gives the name of field f of a hit, taken from that hit's own index.
  auto field_name = [&](const THit& hit, std::size_t f) {
    return sessions[hit.index]->TextLink().FieldNames().Get(static_cast<int>(f));
  };
  std::ostringstream out;
  char elapsed[32];
  if (setup.json) {
    out << "{\"query\":" << JsonString(setup.query) << ",\"logic\":" << JsonString(setup.logic_name)
        << ",\"rank\":" << JsonString(setup.rank_name) << ",\"hit_count\":" << hit_count << ",\"words\":[";
    for (int i = 0; i < matching.Count(); ++i)
      out << (i ? "," : "") << JsonString(sessions[0]->FromEngine(matching.Get(i)));
    out << "],\"hits\":[";
    for (std::size_t h = 0; h < hits.size(); ++h) {
      const THit& hit = hits[h];
      out << (h ? "," : "") << "{\"database\":" << JsonString(index_args[hit.index].db)
          << ",\"table\":" << JsonString(index_args[hit.index].table) << ",\"location\":" << hit.location << ",\"rank\":";
      if (ranked) out << hit.rank;
      else out << "null";
      out << ",\"fields\":{";
      for (std::size_t f = 0; f < hit.values.size(); ++f)
        out << (f ? "," : "") << JsonString(field_name(hit, f)) << ":" << JsonString(hit.values[f]);
      out << "}}";
    }
    std::snprintf(elapsed, sizeof elapsed, "%.3f", elapsed_ms);
    out << "],\"elapsed_ms\":" << elapsed;
    if (into) out << ",\"into\":" << into->Json();
    out << "}\n";
  } else {
    std::snprintf(elapsed, sizeof elapsed, "%.1f", elapsed_ms);
    // The count of indexes is the number of --index options given.
    out << hit_count << (hit_count == 1 ? " hit" : " hits") << " for \"" << setup.query << "\" in " << index_args.size()
        << " indexes (" << setup.logic_name << ", " << elapsed << " ms)\n";
    if (matching.Count() > 0) {
      out << "matching words:";
      for (int i = 0; i < matching.Count(); ++i) out << " " << sessions[0]->FromEngine(matching.Get(i));
      out << "\n";
    }
    if (!hits.empty()) {
      std::vector<std::string> headers = {"database", "table", "location"};
      if (ranked) headers.push_back(setup.rank_name == "percent" ? "percent" : "rank");
      headers.push_back("fields");
      TTextTable table_out(headers);
      // Every field value is cut to 60 characters, and all the fields of a hit share one cell, as
      // "name: value; name: value".
      constexpr std::size_t kWidth = 60;
      for (const THit& hit : hits) {
        std::vector<std::string> cells = {index_args[hit.index].db, index_args[hit.index].table, std::to_string(hit.location)};
        if (ranked) cells.push_back(std::to_string(hit.rank));
        std::string shown;
        for (std::size_t f = 0; f < hit.values.size(); ++f)
          shown += (f ? "; " : "") + field_name(hit, f) + ": " + MarkText(hit.values[f], hit.spans[f], "[", "]", kWidth);
        cells.push_back(std::move(shown));
        table_out.AddRow(std::move(cells));
      }
      out << "\n" << table_out.Render(kWidth + 8);
      if (static_cast<std::int64_t>(hits.size()) < hit_count)
        out << "(first " << hits.size() << " of " << hit_count << " hits; --limit shows more)\n";
    }
    // Only the text output prints the summary, because JSON nests the result table's Json under
    // "into".
    if (into) out << into->Summary() << "\n";
  }
  std::cout << out.str();
  return kExitOk;
}

}  // namespace lexhound::cli
