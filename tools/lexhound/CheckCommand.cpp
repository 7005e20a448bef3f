// lexhound check: compares an index with a fresh build of its table made aside, word by word and
// segment by segment, and with --repair puts the fresh build in its place.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BuildTable.h"
#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "data/DataSet.h"
#include "engine/lxBits.h"
#include "engine/lxMake.h"
#include "platform/Encoding.h"

namespace lexhound::cli {

// Both statics are built on the first call and reused afterwards; the syntax returned has --db and
// --dsn placed before the command's own options.
const TCommandSyntax& CheckSyntax() {
  static const TCommandSyntax syntax{
      "check",
      "",
      "Check that an index agrees with its table.\n\n"
      "Builds the index of the table afresh beside the existing one, with the same settings, and compares\n"
      "the two word by word: one line for each word whose records differ. Exit status 0 when they agree,\n"
      "1 when they differ. With --repair the fresh build replaces the index when they differ.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table to check (default T_words)"},
          {"repair", "", "replace the index by the fresh build when they differ"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "of the table and its index");
  return with_database;
}

namespace {

// "<words>_check".
std::string CheckTableName(const std::string& words) { return words + "_check"; }

// Builds the index of the session's table into `target` with the settings the index was built with.
void BuildAside(TIndexDatabase& database, TIndexSession& session, const std::string& target) {
  // The links, cache and maker created below are owned by `owner` and live until the function
  // returns, so past the end of Execute.
  TComponent owner;
  // The text link reads the same fields and key field as the session's, so the fresh build covers
  // exactly what the existing index was built from.
  TlxTextDataSetLink* text = database.NewTextLink(owner, session.TableName(), true);
  text->SetFieldNames(session.TextLink().FieldNames());
  text->SetIndexFieldName(session.TextLink().IndexFieldName());
  const TlxWordsDataSetLink& from = session.WordsLink();
  TlxWordsDataSetLink* words = database.NewWordsLink(owner, target, true);
  // The fresh table takes the existing table's column layout, so words are stored in columns of
  // the same width and both tables' rows carry the same word strings.
  CopyWordsLayout(from, *words);
  words->SetTransactions(2147483647);
  auto* cache = MakeOwned<TlxCache>(owner);
  cache->SetMemoryLimit(65536);
  const TlxSearch& settings = session.Search();
  auto* make = MakeOwned<TlxMake>(owner);
  make->SetTextLink(text);
  make->SetWordsLink(words);
  make->SetCache(cache);
  make->SetAnsi(settings.Ansi());
  make->SetUnicode(settings.Unicode());
  make->SetMinWordLen(settings.MinWordLen());
  make->SetOmitList(&settings.OmitList());
  make->SetWordDelims(settings.GetWordDelims());
  make->SetWordPairs(settings.WordPairs());
  // The segment size is passed on only when the existing index is segmented; an unsegmented index
  // gets an unsegmented fresh build.
  if (from.Segmented()) make->SetSegmentSize(settings.SegmentSize());
  TInterruptGuard interrupt(*make);
  make->Execute();
  // An abort or an interrupt becomes a TCliError with kExitInterrupted; RunCheck catches it, drops
  // the partial fresh table and rethrows.
  if (make->Aborted() || TInterruptGuard::Interrupted()) throw TCliError("check interrupted", kExitInterrupted);
}

using TRowKey = std::pair<std::string, std::int32_t>;  // word, segment

// Every row of a words table but the properties row: its stored set, as a compressed image.
std::map<TRowKey, std::string> StoredSets(TIndexDatabase& database, const std::string& table, bool ansi) {
  TComponent owner;
  TlxWordsDataSetLink* link = database.NewWordsLink(owner, table, false);
  link->Open();
  // Words of an index without Ansi (the Unicode mode) are compared as stored.
  if (!ansi)
    if (TField* word = link->DataSet()->FindField("lxWord")) word->SetTransliterate(false);
  std::map<TRowKey, std::string> sets;
  std::vector<std::uint8_t> buffer;
  for (link->First(); !link->Eof(); link->Next()) {
    // The buffer holds the stored size plus four zeroed bytes, and the whole buffer, padding
    // included, becomes the map value. Two rows therefore compare equal only when both their sizes
    // and their bytes match.
    buffer.assign(static_cast<std::size_t>(link->GetIndexSize()) + 4, 0);
    link->ReadData(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    // Rows are keyed by (word, segment), with segment 0 in an unsegmented table, so rows of the
    // index and of the fresh build line up in map order. A key met twice keeps the last row read.
    sets[{link->GetWord(), link->Segmented() ? link->GetSegment() : 0}].assign(buffer.begin(), buffer.end());
  }
  return sets;
}

// The locations of a stored set; an empty set for a missing row.
std::vector<std::int32_t> Locations(const std::string* image, std::int64_t base) {
  std::vector<std::int32_t> locations;
  if (image == nullptr) return locations;
  // Bit b of the decompressed set stands for record key base + b. FirstSet and NextSet walk
  // upwards, so the result is sorted, which the set_difference calls in Difference need.
  TcvBits bits(0);
  bits.DecompressFromEx(image->data(), image->size());
  for (std::int32_t b = bits.FirstSet(); b >= 0; b = bits.NextSet(b)) locations.push_back(static_cast<std::int32_t>(base + b));
  return locations;
}

// "3 records (17, 20, 31)", at most five keys shown.
std::string Describe(const std::vector<std::int32_t>& keys) {
  // {17, 20, 31} gives "3 records (17, 20, 31)"; seven keys give the first five followed by ",
  // ...)".
  std::string text = std::to_string(keys.size()) + (keys.size() == 1 ? " record (" : " records (");
  for (std::size_t i = 0; i < keys.size() && i < 5; ++i) text += (i > 0 ? ", " : "") + std::to_string(keys[i]);
  return text + (keys.size() > 5 ? ", ...)" : ")");
}

// One line saying how the index's row differs from the fresh build's.
std::string Difference(const TRowKey& key, bool segmented, const std::string* indexed, const std::string* fresh,
                       std::int64_t base, bool ansi) {
  const std::vector<std::int32_t> have = Locations(indexed, base);
  const std::vector<std::int32_t> want = Locations(fresh, base);
  std::vector<std::int32_t> lacking, extra;
  // lacking holds keys that the fresh build has and the index does not; extra holds the reverse.
  std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(lacking));
  std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
  // Words of an Ansi index are stored in the Ansi code page and are converted to UTF-8 only for
  // printing.
  std::string line = ansi ? AnsiToUtf8(key.first) : key.first;
  if (segmented) line += " (segment " + std::to_string(key.second) + ")";
  line += ": ";
  // A row missing on either side is reported before the sets are looked at. The last case, both
  // rows present with equal locations, means their images differ in bytes only.
  if (indexed == nullptr) return line + "not in the index, in " + Describe(want);
  if (fresh == nullptr) return line + "in the index, in no record";
  if (lacking.empty() && extra.empty()) return line + "stored differently";
  if (!lacking.empty()) line += "the index lacks " + Describe(lacking);
  if (!extra.empty()) line += std::string(lacking.empty() ? "" : "; ") + "the index holds " + Describe(extra) + " without it";
  return line;
}

}  // namespace

// The session lives only in the inner block, so its scope has ended before StoredSets reads both
// tables back. From the build onwards, every path drops the fresh table unless --repair swapped it
// in.
int RunCheck(const std::vector<std::string>& args_words) {
  const TArgs args = ParseArgs(CheckSyntax(), args_words);
  if (args.Help()) {
    std::cout << HelpText(CheckSyntax());
    return kExitOk;
  }
  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  const std::string table = args.Required("table");
  const std::string words = args.Get("words", DefaultWordsTable(table));
  const std::string fresh_table = CheckTableName(words);
  // This checks "<words>_check" and "<words>_check_building". The message names --words because
  // the check table's name comes from it. A check table left over from an earlier run is dropped
  // next.
  CheckBuildTarget(*database, fresh_table, table, "--words");
  database->DropTable(fresh_table);
  const auto started = std::chrono::steady_clock::now();

  std::map<TRowKey, std::string> indexed, fresh;
  std::int64_t differences = 0;
  std::int32_t lowest = 0, segment_size = 0;
  bool segmented = false, ansi = true;
  {
    TIndexSession session(*database, table, words);
    session.Open(false);
    lowest = session.TextLink().GetMinIndex();
    try {
      // A failing CheckLowestRecord counts as one difference and its message is printed; the check
      // goes on.
      CheckLowestRecord(*database, words, lowest);
    } catch (const TCliError& gone) {
      ++differences;
      std::printf("%s\n", gone.what());
    }
    segmented = session.WordsLink().Segmented();
    segment_size = session.Search().SegmentSize();
    ansi = session.Search().Ansi();
    try {
      BuildAside(*database, session, fresh_table);
    } catch (...) {
      database->DropTable(fresh_table);
      throw;
    }
  }
  bool repaired = false;
  try {
    indexed = StoredSets(*database, words, ansi);
    fresh = StoredSets(*database, fresh_table, ansi);
    auto report = [&](const TRowKey& key, const std::string* have, const std::string* want) {
      // Rows whose images match byte for byte are not reported.
      if (have != nullptr && want != nullptr && *have == *want) return;
      ++differences;
      // base is the record key that bit 0 of the row's set stands for. For example, lowest 1,
      // segment 3 and segment size 1000 give 1 + 3 * 1000 = 3001; unsegmented it is just lowest.
      const std::int64_t base = static_cast<std::int64_t>(lowest) + (segmented ? static_cast<std::int64_t>(key.second) * segment_size : 0);
      std::printf("%s\n", Difference(key, segmented, have, want, base, ansi).c_str());
    };
    // This loop reports every row of the index, with or without a fresh counterpart. The next loop
    // reports only fresh rows absent from the index, so no key is reported twice.
    for (const auto& [key, image] : indexed) {
      const auto it = fresh.find(key);
      report(key, &image, it != fresh.end() ? &it->second : nullptr);
    }
    for (const auto& [key, image] : fresh)
      if (indexed.count(key) == 0) report(key, nullptr, &image);
    // Stored record locations that disagree would make NOT searches wrong; none stored is fine.
    const std::string stored = database->StoredLocations(words);
    if (!stored.empty() && stored != database->StoredLocations(fresh_table)) {
      ++differences;
      std::printf("stored record locations: not those of the table's records\n");
    }
    // Only a check that found differences swaps, so a clean check leaves the index untouched even
    // with --repair.
    if (differences > 0 && args.Has("repair")) {
      database->SwapIn(fresh_table, words);
      repaired = true;
    }
  } catch (...) {
    database->DropTable(fresh_table);
    throw;
  }
  // After a swap the fresh table has taken the name of words, so it must not be dropped.
  if (!repaired) database->DropTable(fresh_table);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (differences == 0) {
    // indexed.size() is the number of rows of the index compared, without its properties row.
    std::printf("index %s agrees with table %s: %zu rows, %.2f s\n", words.c_str(), table.c_str(), indexed.size(),
                seconds);
    return kExitOk;
  }
  std::printf("index %s differs from table %s in %lld rows%s, %.2f s\n", words.c_str(), table.c_str(),
              static_cast<long long>(differences), repaired ? "; replaced by a fresh build" : "", seconds);
  // A repaired index exits with 0 even though its differences were printed.
  return repaired ? kExitOk : kExitFailure;
}

}  // namespace lexhound::cli
