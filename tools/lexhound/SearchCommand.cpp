// lexhound search: runs one query against an index and prints the hits.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "Index.h"
#include "Marking.h"
#include "Output.h"
#include "engine/lxConst.h"

namespace lexhound::cli {

const TCommandSyntax& SearchSyntax() {
  static const TCommandSyntax syntax{
      "search",
      "QUERY",
      "Search an index and print the matching records, with the matched words marked.",
      {
          {"db", "FILE", "SQLite database file"},
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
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
  return syntax;
}

namespace {

const std::vector<std::string> kLogics = {"and", "or", "not", "phrase", "near", "like", "expression", "smart"};
const std::vector<std::string> kRanks = {"none", "count", "percent", "presence"};

TSearchLogic LogicOf(const std::string& name) {
  if (name == "and") return TSearchLogic::slAnd;
  if (name == "or") return TSearchLogic::slOr;
  if (name == "not") return TSearchLogic::slNot;
  if (name == "phrase") return TSearchLogic::slPhrase;
  if (name == "near") return TSearchLogic::slNear;
  if (name == "like") return TSearchLogic::slLike;
  if (name == "expression") return TSearchLogic::slExpression;
  return TSearchLogic::slSmart;
}

TRankMode RankOf(const std::string& name) {
  if (name == "count") return TRankMode::rmCount;
  if (name == "percent") return TRankMode::rmPercent;
  if (name == "presence") return TRankMode::rmPresense;
  return TRankMode::rmNone;
}

// A blank or control character could not be told from a word delimiter, and the query is
// upper-cased before it is split, so a lower-case wildcard would never match.
char WildcardOption(const TArgs& args, const std::string& name, char fallback) {
  const std::string value = args.Get(name, std::string(1, fallback));
  const auto c = value.size() == 1 ? static_cast<unsigned char>(value[0]) : 0;
  if (c <= ' ' || c >= 127) throw TCliError("--" + name + " needs one visible ASCII character, not '" + value + "'");
  if (c >= 'a' && c <= 'z')
    throw TCliError("--" + name + " cannot be the lower-case letter '" + value +
                    "': queries are upper-cased, so it would never match");
  return value[0];
}

// `name` as the text table spells it, from `names`; TCliError naming `what` otherwise.
std::string FindName(const TStringList& names, const std::string& name, const std::string& what) {
  for (int i = 0; i < names.Count(); ++i)
    if (names.CompareStrings(names.Get(i), name) == 0) return names.Get(i);
  throw TCliError("field '" + name + "' " + what);
}

struct THit {
  std::int32_t location = 0;
  std::int32_t rank = 0;
  std::vector<std::string> values;
  std::vector<std::vector<TSpan>> spans;
};

}  // namespace

int RunSearch(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(SearchSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(SearchSyntax());
    return kExitOk;
  }
  const std::string logic_name = args.Choice("logic", "smart", kLogics);
  const std::string rank_name = args.Choice("rank", "none", kRanks);
  const auto near = args.Integer("near", 8, 1, 1000000);
  const auto limit = args.Integer("limit", 20, 0, 2147483647);
  const char any_char = WildcardOption(args, "any-char", '*');
  const char one_char = WildcardOption(args, "one-char", '?');
  if (any_char == one_char) throw TCliError("--any-char and --one-char must differ");
  if (args.Has("tokens") && args.List("tokens").size() != 5)
    throw TCliError("--tokens needs five keywords: and, or, not, like, near");
  const bool json = args.Has("json");
  const std::string query = args.Operands()[0];

  TDatabaseFile file(args.Required("db"));
  file.BeginReading();
  const std::string table = args.Required("table");
  TIndexSession session(file, table, args.Get("words", DefaultWordsTable(table)));
  session.Open();
  TlxSearch& search = session.Search();
  TlxTextSQLiteLink& text = session.TextLink();

  if (args.Has("fields")) {
    TStringList sub;
    for (const std::string& name : args.List("fields"))
      sub.Add(FindName(text.FieldNames(), name, "is not an indexed field of table '" + table + "'"));
    text.SetSubFieldNames(sub);
  }
  TStringList all_fields;
  text.GetFieldNames(all_fields);
  std::vector<std::string> show;
  if (args.Has("show")) {
    for (const std::string& name : args.List("show"))
      show.push_back(FindName(all_fields, name, "not found in table '" + table + "'"));
  } else {
    for (int i = 0; i < text.FieldNames().Count(); ++i) show.push_back(text.FieldNames().Get(i));
  }
  search.SetNearWord(static_cast<std::int32_t>(near));
  search.SetInternational(args.Has("international"));
  search.SetOneChar('\0');
  search.SetAnyChar(any_char);
  search.SetOneChar(one_char);
  search.SetRankMode(RankOf(rank_name));
  search.SetSearchLogic(LogicOf(logic_name));
  if (args.Has("tokens")) {
    TStringList tokens;
    for (const std::string& token : args.List("tokens")) tokens.Add(session.ToEngine(token));
    search.SetTokens(&tokens);
  }
  search.SetSearchFor(session.ToEngine(query));

  const auto started = std::chrono::steady_clock::now();
  try {
    search.Execute();
  } catch (const EExpression& e) {
    throw TCliError("query '" + query + "': " + e.Message() +
                    (search.ErrorPosition() > 0 ? " at character " + std::to_string(search.ErrorPosition()) : ""));
  } catch (const ELexhound& e) {
    throw TCliError("query '" + query + "': " + e.Message());
  } catch (const EWildCard& e) {
    throw TCliError("query '" + query + "': " + e.Message());
  }
  std::vector<THit> hits;
  TDataSet& data_set = *text.DataSet();
  for (bool found = limit > 0 && search.FindFirst(); found; found = search.FindNext()) {
    THit hit;
    hit.location = text.GetLocation();
    switch (search.RankMode()) {
      case TRankMode::rmNone: break;
      case TRankMode::rmCount: hit.rank = search.GetRankCount(); break;
      case TRankMode::rmPercent: hit.rank = search.GetRankPercent(); break;
      case TRankMode::rmPresense: hit.rank = search.GetRankPresense(); break;
    }
    for (const std::string& name : show) {
      hit.values.push_back(TIndexSession::FieldText(*data_set.FieldByName(name)));
      hit.spans.push_back(json ? std::vector<TSpan>{} : MatchedSpans(session, hit.values.back()));
    }
    hits.push_back(std::move(hit));
    if (static_cast<std::int64_t>(hits.size()) >= limit) break;
  }
  const double elapsed_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();

  TStringList matching;
  search.MatchingWords(&matching);
  const TStringList& missing = search.MissingWords();
  const bool ranked = search.RankMode() != TRankMode::rmNone;
  std::ostringstream out;
  if (json) {
    out << "{\"query\":" << JsonString(query) << ",\"logic\":" << JsonString(logic_name)
        << ",\"rank\":" << JsonString(rank_name) << ",\"hit_count\":" << search.MatchCount() << ",\"words\":[";
    for (int i = 0; i < matching.Count(); ++i) {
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
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", elapsed_ms);
    out << "],\"elapsed_ms\":" << elapsed << "}\n";
  } else {
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", elapsed_ms);
    out << search.MatchCount() << (search.MatchCount() == 1 ? " hit" : " hits") << " for \"" << query << "\" ("
        << logic_name << ", " << elapsed << " ms)\n";
    if (matching.Count() > 0) {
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
      if (ranked) headers.push_back(rank_name == "percent" ? "percent" : "rank");
      for (const std::string& name : show) headers.push_back(name);
      TTextTable table_out(headers);
      const std::size_t width = show.size() <= 2 ? 72 : 48;
      for (const THit& hit : hits) {
        std::vector<std::string> cells = {std::to_string(hit.location)};
        if (ranked) cells.push_back(std::to_string(hit.rank));
        for (std::size_t f = 0; f < show.size(); ++f)
          cells.push_back(MarkText(hit.values[f], hit.spans[f], "[", "]", width));
        table_out.AddRow(std::move(cells));
      }
      out << "\n" << table_out.Render(width + 8);
      if (static_cast<std::int64_t>(hits.size()) < search.MatchCount())
        out << "(first " << hits.size() << " of " << search.MatchCount() << " hits; --limit shows more)\n";
    }
  }
  std::cout << out.str();
  return kExitOk;
}

}  // namespace lexhound::cli
