// lexhound stats: what an index holds: its stored settings, its size, its largest words, and one
// word's rows on request.

#include <cstdio>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "engine/lxUtils.h"

namespace lexhound::cli {

// The bare syntax and its copy with the database options are each built once; only the copy is
// returned, so parsing and help both see the database options.
const TCommandSyntax& StatsSyntax() {
  static const TCommandSyntax syntax{
      "stats",
      "",
      "Show an index: the settings it was built with, its words, rows and sizes, and its largest words.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
          {"top", "N", "largest words listed (default 10)"},
          {"word", "W", "show the rows of one word: header and locations"},
          {"locations", "N", "locations listed for --word (default 100)"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "");
  return with_database;
}

namespace {

// Joins the list with ", ", and an empty list prints as "(none)". For example, {"a", "b"} gives
// "a, b".
std::string Join(const TStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text += (i ? ", " : "") + list.Get(i);
  return text.empty() ? "(none)" : text;
}

// Pads the name to 16 columns, with at least one space. "ansi" gets 12 spaces, and a 20-character
// name gets 1.
void Line(std::ostringstream& out, const std::string& name, const std::string& value) {
  out << "  " << name << std::string(name.size() < 16 ? 16 - name.size() : 1, ' ') << value << "\n";
}

// The record locations of a row's set from its element list (numbered from `first_location`).
std::string Locations(const std::string& elements, std::int64_t first_location, std::int32_t limit) {
  // IndexText reports more locations than the limit as "Index", and "Corrupt" or "Properties" in
  // place of a list. Otherwise each item is an offset: "0,3" with a first location of 1000 prints
  // "1000,1003".
  if (elements == "Index") return "(more than " + std::to_string(limit) + "; --locations N lists more)";
  if (elements == "Corrupt" || elements == "Properties") return elements;
  std::string text;
  for (const std::string& item : SplitList(elements))
    text += (text.empty() ? "" : ",") + std::to_string(first_location + std::stoll(item));
  return text;
}

// The rows of `word` (one per segment): segment, header and locations.
void ShowWord(std::ostringstream& out, TIndexSession& session, const std::string& utf8, std::int32_t limit) {
  // The word is put in the index's form (engine encoding, upper case, cut to the words table's
  // maximum length), so that it compares equal to a stored word.
  TlxWordsDataSetLink& link = session.WordsLink();
  std::string word = session.ToEngine(utf8);
  session.Search().UpperCaseText(word);
  word.resize(session.Search().CutLength(word, link.MaxWordLen()));
  // Ordered by word, so the rows of one word, one per segment, follow each other after GotoWord.
  link.SetOrder(TOrder::orWord);
  out << "\nword " << session.FromEngine(word) << ":\n";
  if (!link.GotoWord(word, -1, true)) {
    out << "  not in the index\n";
    return;
  }
  // The loop stops at the end of the table or at the first row of another word.
  for (; !link.Eof() && link.GetWord() == word; link.Next()) {
    // A row's set numbers its records from the first location of its segment.
    std::int64_t first_location = session.TextLink().GetMinIndex();
    if (link.Segmented()) {
      Line(out, "segment", std::to_string(link.GetSegment()));
      // A segment's records start at its own offset. With a minimum index of 1, segment 3 and a
      // segment size of 65536, the first location is 1 + 196608 = 196609.
      first_location += static_cast<std::int64_t>(link.GetSegment()) * session.Search().SegmentSize();
    }
    Line(out, "records", std::to_string(link.GetWordCount()));
    Line(out, "stored bytes", std::to_string(link.GetIndexSize()));
    Line(out, "header", link.HeaderText());
    Line(out, "locations", Locations(link.IndexText(limit), first_location, limit));
  }
}

}  // namespace

// Opens the index in one read snapshot and prints its stored settings and the counts and sizes of
// the words table. It then prints the --top largest words by record count and, with --word, that
// word's rows, all collected in one string that is written at the end.
int RunStats(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(StatsSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(StatsSyntax());
    return kExitOk;
  }
  // --top 0 leaves out the largest-words list; --locations must be at least 1.
  const auto top = args.Integer("top", 10, 0, 100000);
  const auto limit = args.Integer("locations", 100, 1, 10000000);
  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  database->BeginReading();
  const std::string table = args.Required("table");
  const std::string words_table = args.Get("words", DefaultWordsTable(table));
  TIndexSession session(*database, table, words_table);
  session.Open();
  TlxSearch& search = session.Search();
  TlxTextDataSetLink& text = session.TextLink();
  TlxWordsDataSetLink& link = session.WordsLink();

  std::ostringstream out;
  out << "index " << words_table << " of table " << table << " in " << database->Name() << "\n";
  Line(out, "version", std::to_string(search.IndexVersion()));
  Line(out, "fields", Join(text.FieldNames()));
  Line(out, "key", text.IndexFieldName());
  Line(out, "min word len", std::to_string(search.MinWordLen()));
  Line(out, "omit words", session.FromEngine(Join(search.OmitList())));
  // An index without segments shows "(none)" rather than the kNoSegments value.
  Line(out, "segment size", search.SegmentSize() == kNoSegments ? "(none)" : std::to_string(search.SegmentSize()));
  Line(out, "delimiters", "\"" + session.FromEngine(search.GetWordDelims()) + "\"");
  Line(out, "ansi", search.Ansi() ? "yes" : "no");
  Line(out, "unicode", search.Unicode() ? "yes" : "no");
  Line(out, "word pairs", search.WordPairs() ? "yes" : "no");
  Line(out, "word size", std::to_string(link.WordFieldSize()));
  Line(out, "like size", std::to_string(link.LikeFieldSize()));
  Line(out, "reverse size", std::to_string(link.ReverseFieldSize()));
  Line(out, "bytes size", std::to_string(link.BytesFieldSize()));
  const TWordsTableStats stats = WordsTableStats(*database, words_table);
  Line(out, "words", std::to_string(stats.words));
  Line(out, "rows", std::to_string(stats.rows));
  Line(out, "stored bytes", std::to_string(stats.stored_bytes));
  // TableBytes gives -1 when the database cannot measure a table, which prints as "?".
  const std::int64_t bytes = database->TableBytes(words_table);
  Line(out, "table bytes", bytes < 0 ? "?" : std::to_string(bytes));

  if (top > 0) {
    out << "largest words:\n";
    // A word's records are summed over its rows, one per segment, and rows of size 0 are skipped.
    // Ties are ordered by word, and the limit is bound as a parameter; SqlName quotes the table
    // name.
    database->Select("SELECT lxWord AS word, SUM(lxCount) AS records FROM " + database->SqlName(words_table) +
                         " WHERE lxSize > 0 GROUP BY lxWord ORDER BY records DESC, lxWord LIMIT :p1",
                     {TValue(top)}, [&out](TCustomQuery& q) {
                       // The word is printed as its stored bytes, in the name column of Line.
                       Line(out, q.Fields(0)->AsBytes(), std::to_string(q.Fields(1)->AsLargeInt()));
                     });
  }
  // The rows of one word come after the summary, and use the same session.
  if (args.Has("word")) ShowWord(out, session, args.Get("word"), static_cast<std::int32_t>(limit));
  std::cout << out.str();
  return kExitOk;
}

}  // namespace lexhound::cli
