/*
 * Reads the search options of both search forms into one TSearchSetup, checking each one, and
 * applies that setup to any number of sessions so that they all search alike. ApplySearchSetup is
 * meant to run on an opened session before its search executes, and RunQuery wraps the execution,
 * turning errors of the query into one TCliError line.
 */
#include "SearchSetup.h"

#include "engine/lxConst.h"

namespace lexhound::cli {

namespace {

// The only names accepted for --logic and --rank, passed to Choice; LogicOf and RankOf map them to
// engine values.
const std::vector<std::string> kLogics = {"and", "or", "not", "phrase", "near", "like", "expression", "smart"};
const std::vector<std::string> kRanks = {"none", "count", "percent", "presence"};

// The names are limited to kLogics by Choice, so the final fallback covers only "smart".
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

// "presence" maps to the engine's rmPresense, and anything else to rmNone, the default.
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
  // A value that is not exactly one byte becomes 0, so the first test refuses it. "**" is refused,
  // and so is a byte of 127 or more.
  const auto c = value.size() == 1 ? static_cast<unsigned char>(value[0]) : 0;
  if (c <= ' ' || c >= 127) throw TCliError("--" + name + " needs one visible ASCII character, not '" + value + "'");
  if (c >= 'a' && c <= 'z')
    throw TCliError("--" + name + " cannot be the lower-case letter '" + value +
                    "': queries are upper-cased, so it would never match");
  return value[0];
}

}  // namespace

TSearchSetup ReadSearchSetup(const TArgs& args) {
  TSearchSetup setup;
  setup.logic_name = args.Choice("logic", "smart", kLogics);
  setup.rank_name = args.Choice("rank", "none", kRanks);
  // The ranges keep both numbers inside int32: near is later cast to int32, and limit tops out at
  // 2147483647.
  setup.near = args.Integer("near", 8, 1, 1000000);
  setup.limit = args.Integer("limit", 20, 0, 2147483647);
  setup.any_char = WildcardOption(args, "any-char", '*');
  setup.one_char = WildcardOption(args, "one-char", '?');
  // The same character cannot serve as both wildcards.
  if (setup.any_char == setup.one_char) throw TCliError("--any-char and --one-char must differ");
  if (args.Has("tokens")) {
    setup.tokens = args.List("tokens");
    if (setup.tokens.size() != 5) throw TCliError("--tokens needs five keywords: and, or, not, like, near");
  }
  setup.international = args.Has("international");
  setup.json = args.Has("json");
  // The syntax declares one QUERY operand, and this reads it as the query.
  setup.query = args.Operands()[0];
  return setup;
}

void ApplySearchSetup(const TSearchSetup& setup, TIndexSession& session) {
  TlxSearch& search = session.Search();
  search.SetNearWord(static_cast<std::int32_t>(setup.near));
  search.SetInternational(setup.international);
  // The one-char wildcard is cleared first, so the two wildcards never hold the same character in
  // between. With --any-char ? --one-char *, setting any-char to ? while one-char still held ?
  // would pair them.
  search.SetOneChar('\0');
  search.SetAnyChar(setup.any_char);
  search.SetOneChar(setup.one_char);
  search.SetRankMode(RankOf(setup.rank_name));
  search.SetSearchLogic(LogicOf(setup.logic_name));
  if (!setup.tokens.empty()) {
    TStringList tokens;
    // The keywords are converted to the engine's form, like the query.
    for (const std::string& token : setup.tokens) tokens.Add(session.ToEngine(token));
    search.SetTokens(&tokens);
  }
  // The query is set last, after every setting it depends on.
  search.SetSearchFor(session.ToEngine(setup.query));
}

// Only the engine's expression, lexhound and wildcard errors are converted; any other exception
// passes through unchanged. A position is added only when the search reports one greater than 0.
void RunQuery(const std::string& query, TlxSearch& search, const std::function<void()>& run) {
  try {
    run();
  } catch (const EExpression& e) {
    throw TCliError("query '" + query + "': " + e.Message() +
                    (search.ErrorPosition() > 0 ? " at character " + std::to_string(search.ErrorPosition()) : ""));
  } catch (const ELexhound& e) {
    throw TCliError("query '" + query + "': " + e.Message());
  } catch (const EWildCard& e) {
    throw TCliError("query '" + query + "': " + e.Message());
  }
}

}  // namespace lexhound::cli
