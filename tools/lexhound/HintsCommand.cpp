// lexhound hints: the index words around each word of a query, with the number of records holding
// each, as a hint list shows them while the user types.

#include <iostream>
#include <sstream>

#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "engine/lxUtils.h"

namespace lexhound::cli {

// Takes the query as its single operand.
const TCommandSyntax& HintsSyntax() {
  static const TCommandSyntax syntax{
      "hints",
      "QUERY",
      "List the index words around each word of QUERY with their record counts.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
          {"above", "N", "words listed before each query word (default 5)"},
          {"below", "N", "words listed from each query word on (default 5)"},
      },
      1,
      1};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "");
  return with_database;
}

int RunHints(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(HintsSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(HintsSyntax());
    return kExitOk;
  }
  // Both counts default to 5 and must lie between 0 and 1000.
  const auto above = args.Integer("above", 5, 0, 1000);
  const auto below = args.Integer("below", 5, 0, 1000);
  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  database->BeginReading();
  const std::string table = args.Required("table");
  TIndexSession session(*database, table, args.Get("words", DefaultWordsTable(table)));
  // Open loads the index's stored settings; Ansi, DelimSet and MaxWordLen used below depend on
  // them. It also fails when the index's lowest record is gone.
  session.Open();
  TlxSearch& search = session.Search();
  TlxWordsDataSetLink& link = session.WordsLink();

  // Converted to the engine's code page before upper-casing and scanning, so delimiters and
  // lengths are measured in the engine's bytes.
  std::string query = session.ToEngine(args.Operands()[0]);
  search.UpperCaseText(query);
  std::ostringstream out;
  // Words in word order, so the hint list walks each query word's neighbours in the index.
  link.SetOrder(TOrder::orWord);
  TWordScanner scanner(query, search.DelimSet());
  TWordSpan span;
  bool first = true;
  while (scanner.Next(span)) {
    const std::string_view run = std::string_view(query).substr(span.offset, span.length);
    // The word is cut to the words link's maximum word length, so it compares with stored words of
    // that width.
    const std::string word(run.substr(0, search.CutLength(run, link.MaxWordLen())));
    TStringList list;
    link.HintList(word, static_cast<std::int32_t>(above), static_cast<std::int32_t>(below), list);
    // A blank line goes before every block but the first.
    out << (first ? "" : "\n") << session.FromEngine(word) << ":\n";
    first = false;
    std::size_t width = 0;
    // Widths are counted in UTF-8 characters, not bytes, so the counts line up for words with
    // non-ASCII letters.
    for (int i = 0; i < list.Count(); ++i) width = std::max(width, Utf8Length(session.FromEngine(list.Get(i))));
    for (int i = 0; i < list.Count(); ++i) {
      const std::string shown = session.FromEngine(list.Get(i));
      // "> " marks the exact query word. The count starts two spaces after the widest word: with
      // width 7, "cat" is followed by 6 spaces.
      out << (list.Get(i) == word ? "> " : "  ") << shown << std::string(width - Utf8Length(shown) + 2, ' ')
          << list.IntegerObject(i) << "\n";
    }
    if (list.Count() == 0) out << "  (no words)\n";
  }
  // Output is collected and written once, so an error part-way prints nothing.
  std::cout << out.str();
  return kExitOk;
}

}  // namespace lexhound::cli
