// lexhound append: indexes the records from a given key on into an existing index, after they were
// added at the end of the table, without reading the records indexed before.
//
// The whole append runs in one transaction on the database: a failed or interrupted append leaves
// the index exactly as it was.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "engine/lxAppend.h"
#include "platform/Cleanup.h"

namespace lexhound::cli {

// The syntax is built once; the returned copy adds the shared database options to the three listed
// here.
const TCommandSyntax& AppendSyntax() {
  static const TCommandSyntax syntax{
      "append",
      "",
      "Add the records from a key on to an existing index.\n\n"
      "After records were added at the end of the table, reads those from --start on and merges their\n"
      "words into the words table, without reading the records indexed before; the index's own settings\n"
      "(fields, word rules, segments) apply. Words of records from --start on that the index already\n"
      "held are replaced. A failed or interrupted append leaves the index as it was.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table of the index (default T_words)"},
          {"start", "K", "key of the first record to append"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "of the table and its index");
  return with_database;
}

// The flow is parse, open the database and session, wire the append engine, run it inside one
// transaction, and commit only when the run was not aborted.
int RunAppend(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(AppendSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(AppendSyntax());
    return kExitOk;
  }
  args.Required("start");
  // `--start` may be any 32-bit key, including negative ones; `Required` makes a missing value an
  // error before it is read.
  const auto start = static_cast<std::int32_t>(args.Integer("start", 0, -2147483647 - 1, 2147483647));
  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  const std::string table = args.Required("table");
  const std::string words_table = args.Get("words", DefaultWordsTable(table));
  TIndexSession session(*database, table, words_table);
  session.Open();
  const auto started = std::chrono::steady_clock::now();

  TComponent owner;
  auto* append = MakeOwned<TlxAppend>(owner);
  append->SetTextLink(&session.TextLink());
  append->SetWordsLink(&session.WordsLink());
  append->SetCache(MakeOwned<TlxCache>(owner));
  database->PrepareForBulkWrites();
  // Every write happens after this point. Any throw before `Commit` leaves the transaction
  // uncommitted, which is how a failed append keeps the index as it was.
  TIndexTransaction transaction(*database);
  // The index's settings are read afresh for the append engine; the table's range as it now stands.
  session.TextLink().Reset();
  append->Initialize();
  // For example, a lowest key of 100 with `--start 50` is rejected before any record is read.
  if (start < session.TextLink().GetMinIndex())
    throw TCliError("--start " + std::to_string(start) + " lies below the lowest key of table '" + table +
                    "' (" + std::to_string(session.TextLink().GetMinIndex()) + ")");

  std::int64_t records = 0;
  std::int64_t merged = 0;
  TProgressBar progress;
  // Counts each batch as one record for the progress bar and the final summary.
  append->AfterBatch = [&](TObject*) {
    ++records;
    if (progress.Enabled()) progress.Update(records);
  };
  append->OnStateChange = [&](TObject*, TEngineStates state) {
    if (state.Contains(TEngineState::esWriting)) {
      // The writing phase is sized by the number of words held in the cache.
      progress.Phase("merging words", append->Cache()->GetCount());
    } else if (state.Contains(TEngineState::esReading)) {
      progress.Phase("reading records", 0);
    }
  };
  // Counts each words row written, reported as "words rows written" in the summary.
  session.WordsLink().AfterPost = [&](TObject*) {
    ++merged;
    if (progress.Enabled()) progress.Update(merged);
  };
  TInterruptGuard interrupt(*append);
  {
    // Finishes the progress bar even when `Execute` throws, so the terminal line is left complete.
    TFinally finish([&progress] { progress.Finish(); });
    append->SetStartLocation(start);
    append->Execute();
  }
  // An abort or Ctrl+C throws with the interrupted exit code and skips `Commit`.
  if (append->Aborted() || TInterruptGuard::Interrupted())
    throw TCliError("append interrupted; index '" + words_table + "' left as it was", kExitInterrupted);
  transaction.Commit();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // For example: "appended 250 records from key 1001 into docs_words: 4100 words rows written,
  // 1.37 s".
  std::printf("appended %lld records from key %d into %s: %lld words rows written, %.2f s\n",
              static_cast<long long>(records), start, words_table.c_str(), static_cast<long long>(merged),
              seconds);
  return kExitOk;
}

}  // namespace lexhound::cli
