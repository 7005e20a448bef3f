// lexhound convert: copies an index into another words table, of this database or another one, with
// a segment size of its own, without reading the records again.
//
// Like make, it writes a second table ("<to-words>_building") and swaps it in only once complete: a
// failed or interrupted convert leaves an existing target exactly as it was.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BuildTable.h"
#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "SQLiteDatabaseFile.h"
#include "engine/lxConvrt.h"

namespace lexhound::cli {

// Built once on the first call; --db and --dsn are placed before the convert options.
const TCommandSyntax& ConvertSyntax() {
  static const TCommandSyntax syntax{
      "convert",
      "",
      "Copy an index into another words table with another segment size.\n\n"
      "Reads every word of the index and writes its set of record keys, split into segments of the new\n"
      "size, into the target words table, of the same database or of another one; the records are not\n"
      "read again. The target is written as a new table and replaces an existing one only when\n"
      "complete: a failed or interrupted convert leaves it as it was.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table to read (default T_words)"},
          {"to-db", "FILE", "SQLite database file to write into (default: --db; created when missing)"},
          {"to-words", "TABLE", "words table to write (default: --words)"},
          {"segment-size", "N", "records per segment of location sets (default: one segment)"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "of the table and its index");
  return with_database;
}

namespace {

// A database file named on the command line that is created when missing; removed again when the
// convert does not complete.
class TTargetFile {
 public:
  // An empty file is created only when none is found (an error from exists counts as not found),
  // and created_ records this so the destructor removes only a file this run made. The SQLite file
  // is then opened on it.
  explicit TTargetFile(const std::string& path) : path_(path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
      if (!std::ofstream(path)) throw TCliError("cannot create database '" + path + "'");
      created_ = true;
    }
    file_.emplace(path);
  }
  // The database is closed by file_.reset() before its file is removed; errors from the removal
  // are ignored.
  ~TTargetFile() {
    if (!created_ || kept_) return;
    file_.reset();
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  TSQLiteDatabaseFile& File() { return *file_; }
  // Called only once the swap has succeeded, so a file created for this convert survives it.
  void Keep() { kept_ = true; }

 private:
  std::string path_;
  bool created_ = false;
  bool kept_ = false;
  std::optional<TSQLiteDatabaseFile> file_;
};

}  // namespace

int RunConvert(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(ConvertSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(ConvertSyntax());
    return kExitOk;
  }
  const auto segment_size = args.Integer("segment-size", 0, 1, 2147483632);
  // A server source has no file path, so its index can only be converted within its own database.
  if (args.Has("dsn") && args.Has("to-db"))
    throw TCliError("--to-db needs --db: a server's index is converted within its database");
  const std::unique_ptr<TIndexDatabase> source = OpenDatabase(args);
  // This is null for a server source, which makes same_file true and the target the source
  // database itself.
  const auto* source_file = dynamic_cast<TSQLiteDatabaseFile*>(source.get());
  const std::string table = args.Required("table");
  const std::string source_words = args.Get("words", DefaultWordsTable(table));
  const std::string to_db = args.Get("to-db", source->Name());
  const std::string to_words = args.Get("to-words", source_words);
  if (to_db.empty()) throw TCliError("option --to-db needs a value");
  if (to_words.empty()) throw TCliError("option --to-words needs a value");
  std::error_code ec;
  // With an error code, equivalent yields false when to_db does not exist yet, so a new file
  // counts as another file.
  const bool same_file =
      source_file == nullptr || std::filesystem::equivalent(source_file->Path(), to_db, ec);
  // The same file and the same name, compared without regard to case, would read and write one
  // table.
  if (same_file && SameName(source_words, to_words))
    throw TCliError("cannot convert index '" + source_words + "' onto itself; choose another --to-words or --to-db");

  TIndexSession session(*source, table, source_words);
  session.Open();
  std::optional<TTargetFile> other_file;
  // The target file is created or opened only after the source session has opened.
  if (!same_file) other_file.emplace(to_db);
  TIndexDatabase& target = same_file ? *source : other_file->File();
  // On another file the source's text table does not apply, so an empty name is passed. to_words
  // is never empty here, so that empty name matches nothing.
  CheckBuildTarget(target, to_words, same_file ? table : std::string(), "--to-words");
  const std::string build = BuildTableName(to_words);
  // Left over from a convert or make that was killed.
  target.DropTable(build);
  const auto started = std::chrono::steady_clock::now();

  bool aborted = false;
  {
    // The owner is held in a unique_ptr so that the catch below can destroy the build link before
    // dropping its table.
    auto owner = std::make_unique<TComponent>();
    // The target keeps the source's layout: a narrower word column would cut words.
    TlxWordsDataSetLink& from = session.WordsLink();
    TlxWordsDataSetLink* words_link = target.NewWordsLink(*owner, build, true);
    CopyWordsLayout(from, *words_link);
    words_link->SetTransactions(2147483647);
    auto* convert = MakeOwned<TlxConvert>(*owner);
    convert->SetEngine(&session.Search());
    convert->SetTextLink(&session.TextLink());
    convert->SetWordsLink(words_link);
    if (segment_size > 0) convert->SetSegmentSize(static_cast<std::int32_t>(segment_size));
    FitBlocksToSegments(session.TextLink(), segment_size);

    TProgressBar progress;
    // The source's row count is read and the callbacks are installed only when the bar is shown.
    if (progress.Enabled()) {
      // Every row of the source but its properties row.
      const std::int64_t source_rows = MadeTableStats(*source, source_words, false).rows;
      convert->OnStateChange = [&](TObject*, TEngineStates state) {
        if (state.Contains(TEngineState::esIndexing)) {
          progress.Phase("adding indexes", 0);
        } else if (state.Contains(TEngineState::esWriting)) {
          progress.Phase("converting words", source_rows);
        }
      };
      // After each posted row, the bar shows how many rows the source link has read.
      words_link->AfterPost = [&](TObject*) { progress.Update(from.Reads()); };
    }
    TInterruptGuard interrupt(*convert);
    try {
      convert->Execute();
    } catch (...) {
      progress.Finish();
      owner.reset();
      target.DropTable(build);
      throw;
    }
    progress.Finish();
    // This is read while the converter still exists, before the owner leaves scope at the end of
    // the block.
    aborted = convert->Aborted() || TInterruptGuard::Interrupted();
  }
  if (aborted) {
    target.DropTable(build);
    // The message says whether an earlier target table is still in place.
    throw TCliError("convert interrupted; " + (target.TableExists(to_words)
                                                   ? "words table '" + to_words + "' left as it was"
                                                   : std::string("no words table written")),
                    kExitInterrupted);
  }
  try {
    target.SwapIn(build, to_words);
  } catch (...) {
    // A failed swap leaves no build table behind.
    target.DropTable(build);
    throw;
  }
  if (other_file) other_file->Keep();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const TWordsTableStats stats = MadeTableStats(target, to_words, segment_size > 0);
  // FormatBytes prints "?" when the engine cannot tell the table's size and TableBytes returns -1.
  std::printf("converted %s into %s%s: %lld words, %lld rows, %s, %.2f s, words table %s\n",
              source_words.c_str(), to_words.c_str(), same_file ? "" : (" of " + to_db).c_str(),
              static_cast<long long>(stats.words), static_cast<long long>(stats.rows),
              segment_size > 0 ? ("segments of " + std::to_string(segment_size)).c_str() : "one segment",
              seconds, FormatBytes(target.TableBytes(to_words)).c_str());
  return kExitOk;
}

}  // namespace lexhound::cli
