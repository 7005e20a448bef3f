// lexhound make: builds the index of a table into its words table.
//
// The index is built into a second table ("<words>_building") and swapped in only after the build
// completed: a failed or interrupted make leaves an existing index exactly as it was.

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BuildTable.h"
#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "data/DBError.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxMake.h"
#include "platform/Cleanup.h"
#include "platform/Encoding.h"

namespace lexhound::cli {

const TCommandSyntax& MakeSyntax() {
  static const TCommandSyntax syntax{
      "make",
      "",
      "Build the full-text index of a table.\n\n"
      "Reads every record, cuts the chosen fields into words and writes one row per word, with the set\n"
      "of record keys that contain it, into the words table. The index is built into a new table and\n"
      "replaces the old one only when complete: a failed or interrupted make leaves it as it was.",
      {
          {"table", "T", "table of the records"},
          {"key", "FIELD",
           "integer field that identifies a record (with an index, or the INTEGER PRIMARY KEY)"},
          {"fields", "F1,F2,...", "fields to index"},
          {"words", "TABLE", "words table to write (default T_words)"},
          {"segment-size", "N", "records per segment of location sets (default: one segment)"},
          {"first-segment", "N", "first segment to build (default 0)"},
          {"last-segment", "N", "last segment to build (default 32767)"},
          {"min-word-len", "N", "shortest word indexed (default 1)"},
          {"omit", "FILE", "words never indexed, one a line (at most 500)"},
          {"delims", "TEXT", "word delimiters, encoded (<<< adds codes 0-31, >>> codes 128-255)"},
          {"word-pairs", "", "also index each pair of neighbouring words (fast phrase search)"},
          {"unicode", "",
           "words of every script, kept in UTF-8 (programs without this option refuse the index)"},
          {"reverse", "", "add the reversed-word column (fast leading-wildcard search)"},
          {"word-size", "N", "width of the word column, 5..40 (default 20)"},
          {"like-size", "N", "width of the sound-alike column, 0..40 (default 5; 0: none)"},
          {"bytes-size", "N", "bytes of each set kept beside the word, 0 or 24..1024 (default 28)"},
          {"transactions", "N",
           "rows written per transaction (default: all rows in one; 0: each row on its own)"},
          {"cache-memory", "KB", "memory limit of the word cache in kilobytes (default 65536)"},
          {"limit", "N", "index at most N records"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "(must exist)");
  return with_database;
}

namespace {

// The names as the database reports them; build is the temporary table the make writes before the
// swap.
struct TMakeSettings {
  std::string table, key, words, build;
  std::vector<std::string> fields;
};

// The omit words of `path`, one a line, blanks trimmed and empty lines skipped.
void ReadOmitFile(const std::string& path, bool unicode, TStringList& list) {
  // Lines are trimmed of spaces, tabs and carriage returns, so files with CRLF endings work too.
  // Without --unicode each word is converted to the engine's code page.
  std::ifstream in(path);
  if (!in) throw TCliError("cannot read omit file '" + path + "'");
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    // Keeps the text from the first to the last non-blank character.
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    list.Add(unicode ? line : Utf8ToAnsi(line));
  }
  // Counted after the whole file is read; for example, 501 words fail when kMaxOmitWords is 500.
  if (list.Count() > TlxCustomMake::kMaxOmitWords)
    throw TCliError("omit file '" + path + "' holds " + std::to_string(list.Count()) + " words; at most " +
                    std::to_string(TlxCustomMake::kMaxOmitWords) + " are allowed");
}

// Checks tables and fields before anything is written.
TMakeSettings CheckTables(TIndexDatabase& database, const TArgs& args) {
  // Every check here only reads, so a refusal leaves the database untouched.
  TMakeSettings s;
  s.table = args.Required("table");
  database.RequireTable(s.table);
  database.CheckName(args.Required("key"), "key", "field");
  const TColumn key = database.Column(s.table, args.Required("key"));
  s.key = key.name;
  std::string type = key.type;
  // Upper-cased so that declared types such as "integer" or "BigInt" pass the INT test.
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (type.find("INT") == std::string::npos)
    throw TCliError("key field '" + s.key + "' of table '" + s.table + "' is not an integer field");
  if (!database.HasIndexOn(s.table, s.key))
    throw TCliError("key field '" + s.key + "' of table '" + s.table +
                    "' has no index (make it the INTEGER PRIMARY KEY or create an index on it)");
  if (args.List("fields").empty()) throw TCliError("missing option --fields");
  // Column resolves each name to the field's name as the table stores it.
  for (const std::string& name : args.List("fields")) s.fields.push_back(database.Column(s.table, name).name);
  s.words = args.Get("words", DefaultWordsTable(s.table));
  s.build = BuildTableName(s.words);
  // The target is checked under the --words name while the build goes to s.build.
  CheckBuildTarget(database, s.words, s.table, "--words");
  return s;
}

}  // namespace

int RunMake(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(MakeSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(MakeSyntax());
    return kExitOk;
  }
  // Every number is checked before anything is opened.
  const auto segment_size = args.Integer("segment-size", 0, 1, 2147483632);
  const auto first_segment = args.Integer("first-segment", 0, 0, 32767);
  const auto last_segment = args.Integer("last-segment", TlxCustomMake::kDefaultLastSegment, 0, 32767);
  // A first segment above the last would leave nothing to build.
  if (first_segment > last_segment) throw TCliError("--first-segment must not lie above --last-segment");
  const auto min_word_len = args.Integer("min-word-len", 1, 1, 40);
  const auto word_size = args.Integer("word-size", 20, 5, 40);
  const auto like_size = args.Integer("like-size", 5, 0, 40);
  const auto bytes_size = args.Integer("bytes-size", TlxMakeWordsSQLiteLink::kDefaultBytesFieldSize, 0, 1024);
  // Values from 1 to 23 pass the range check above but are refused here; 0 is allowed.
  if (bytes_size > 0 && bytes_size < 24) throw TCliError("--bytes-size must be 0 or lie between 24 and 1024");
  // The default of 2147483647 rows puts all rows in one transaction, as the help text says.
  const auto transactions = args.Integer("transactions", 2147483647, 0, 2147483647);
  const auto cache_memory = args.Integer("cache-memory", 65536, 64, 1048575);
  const auto limit = args.Integer("limit", 0, 1, 2147483647);
  TStringList omit;
  // Read before the database opens, so a bad omit file fails early. --unicode decides the encoding
  // of the words.
  if (args.Has("omit")) ReadOmitFile(args.Get("omit"), args.Has("unicode"), omit);

  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  const TMakeSettings s = CheckTables(*database, args);
  database->PrepareForBulkWrites();
  const auto started = std::chrono::steady_clock::now();

  std::int32_t records = 0;
  bool aborted = false;
  {
    auto owner = std::make_unique<TComponent>();
    TlxTextDataSetLink* text_link = database->NewTextLink(*owner, s.table, true);
    TStringList field_list;
    for (const std::string& f : s.fields) field_list.Add(f);
    text_link->SetFieldNames(field_list);
    text_link->SetIndexFieldName(s.key);
    // The words link writes the build table, never the live words table.
    TlxWordsDataSetLink* words_link = database->NewWordsLink(*owner, s.build, true);
    words_link->SetWordFieldSize(static_cast<std::int32_t>(word_size));
    words_link->SetLikeFieldSize(static_cast<std::int32_t>(like_size));
    words_link->SetReverseField(args.Has("reverse"));
    // Only a keyed table keeps the first bytes of each set beside the word.
    if (words_link->Capabilities().Contains(TCapability::cpBytes)) {
      words_link->SetBytesFieldSize(static_cast<std::int32_t>(bytes_size));
    } else if (args.Has("bytes-size")) {
      throw TCliError("--bytes-size is not available with --dsn");
    }
    words_link->SetTransactions(static_cast<std::int32_t>(transactions));
    auto* cache = MakeOwned<TlxCache>(*owner);
    cache->SetMemoryLimit(static_cast<std::int32_t>(cache_memory));
    auto* make = MakeOwned<TlxMake>(*owner);
    make->SetTextLink(text_link);
    make->SetWordsLink(words_link);
    make->SetCache(cache);
    // A segment size of 0 leaves the engine's own setting, one segment.
    if (segment_size > 0) make->SetSegmentSize(static_cast<std::int32_t>(segment_size));
    // Called after the segment size is parsed, so text blocks are never larger than a segment.
    FitBlocksToSegments(*text_link, segment_size);
    make->SetLastSegment(static_cast<std::int16_t>(last_segment));
    make->SetFirstSegment(static_cast<std::int16_t>(first_segment));
    make->SetMinWordLen(static_cast<std::int32_t>(min_word_len));
    make->SetUnicode(args.Has("unicode"));
    if (args.Has("delims")) make->SetWordDelims(args.Get("delims"));
    make->SetWordPairs(args.Has("word-pairs"));
    // The make holds a pointer to omit, which is declared outside this block and so outlives it.
    make->SetOmitList(&omit);
    make->SetCounterLimit(static_cast<std::int32_t>(limit));

    // The progress callbacks are installed only when the bar is enabled; records is then a local
    // counter until ProcessedCount replaces it below.
    TProgressBar progress;
    if (progress.Enabled()) {
      std::int64_t min = 0, posted = 0;
      bool writing = false;
      // Entering the writing state starts a words phase sized by the cache count. Going from
      // writing back to reading starts the next reading pass. The indexing state starts a phase
      // with a total of 0.
      make->OnStateChange = [&](TObject*, TEngineStates state) {
        const bool now_writing = state.Contains(TEngineState::esWriting);
        if (now_writing && !writing) {
          posted = 0;
          progress.Phase("writing words", cache->GetCount());
        } else if (!now_writing && writing && state.Contains(TEngineState::esReading)) {
          progress.Phase("reading records", text_link->GetMaxIndex() - min);
        } else if (state.Contains(TEngineState::esIndexing)) {
          progress.Phase("adding indexes", 0);
        }
        writing = now_writing;
      };
      text_link->AfterProcess = [&](TObject*) {
        // The first processed record fixes min, and progress counts from it. For example, keys 100
        // to 1099 give a total of 999, and location 600 shows 500.
        if (records++ == 0) {
          min = text_link->GetMinIndex();
          progress.Phase("reading records", static_cast<std::int64_t>(text_link->GetMaxIndex()) - min);
        }
        progress.Update(text_link->GetLocation() - min);
      };
      words_link->AfterPost = [&](TObject*) { progress.Update(++posted); };
    }
    // Installed after the callbacks, so an interrupt during Execute aborts the make. Its
    // destructor restores the default SIGINT action when the block ends.
    TInterruptGuard interrupt(*make);
    try {
      make->Execute();
    } catch (...) {
      progress.Finish();
      // The owner and its links are destroyed before the build table is dropped, and the error is
      // then passed on.
      owner.reset();
      database->DropTable(s.build);
      throw;
    }
    progress.Finish();
    records = make->ProcessedCount();
    // An abort can come from the engine itself or from a Ctrl-C that only set the flag.
    aborted = make->Aborted() || TInterruptGuard::Interrupted();
  }
  if (aborted) {
    // Only the build table is dropped; the message says whether an older words table still exists.
    database->DropTable(s.build);
    throw TCliError("make interrupted; " + (database->TableExists(s.words)
                                                ? "words table '" + s.words + "' left as it was"
                                                : std::string("no words table written")),
                    kExitInterrupted);
  }
  try {
    // If the swap fails, the build table is dropped so no partial table is left behind.
    database->SwapIn(s.build, s.words);
  } catch (...) {
    database->DropTable(s.build);
    throw;
  }
  // The time includes the swap but not the statistics read below.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // A segment size above 0 means the table is segmented, so its rows must be read for the counts.
  const TWordsTableStats stats = MadeTableStats(*database, s.words, segment_size > 0);
  std::printf("made %s: %d records, %lld words, %lld rows, %.2f s, words table %s\n", s.words.c_str(),
              records, static_cast<long long>(stats.words), static_cast<long long>(stats.rows), seconds,
              FormatBytes(database->TableBytes(s.words)).c_str());
  return kExitOk;
}

}  // namespace lexhound::cli
