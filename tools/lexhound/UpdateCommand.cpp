// lexhound update: re-indexes records as they stand now (added, changed or gone) through the updater.
//
// Their old text is gone, so each record's key is first cleared from every words row (one pass over
// the words table), then the records that exist are indexed again. All of it is one transaction: a
// failed or interrupted update leaves the index as it was.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "Commands.h"
#include "Index.h"
#include "Output.h"
#include "engine/lxUpdate.h"

namespace lexhound::cli {

// The syntax is built once, in function-local statics, and wrapped once with the database options,
// so every caller gets a reference to the same object.
const TCommandSyntax& UpdateSyntax() {
  static const TCommandSyntax syntax{
      "update",
      "",
      "Bring the index up to date with records that were added, changed or deleted.\n\n"
      "Give the keys of the records (--key, repeatable, or --keys-from a file with one key a line), or\n"
      "--since K for every key from K on. Each is cleared from the index and, when the record exists,\n"
      "indexed again as it stands now. The update is one transaction: when it fails or is interrupted\n"
      "the index is left as it was.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
          {"key", "K", "key of a record to re-index", true},
          {"keys-from", "FILE", "file of keys to re-index, one a line"},
          {"since", "K", "re-index every record with a key from K on"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "of the table and its index");
  return with_database;
}

namespace {

// The whole text must be read by stoll and fit in 32 bits. For example, "12x" stops at used=2,
// which is not its size of 3, and "3000000000" is above 2147483647; both fail. When stoll throws,
// used is set to 0, so that case fails the same check.
std::int32_t ParseKey(const std::string& text, const std::string& where) {
  std::size_t used = 0;
  long long value = 0;
  try {
    value = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || value < -2147483648LL || value > 2147483647LL)
    throw TCliError("key '" + text + "' " + where + " is not a 32-bit integer");
  return static_cast<std::int32_t>(value);
}

// Lines holding only spaces, tabs or CR are skipped, and the others are trimmed of those
// characters, so CRLF files parse too. The line number counts skipped lines as well, so an error
// names the line as it stands in the file.
std::set<std::int32_t> KeysFromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw TCliError("cannot read keys file '" + path + "'");
  std::set<std::int32_t> keys;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
    keys.insert(ParseKey(line, "on line " + std::to_string(number) + " of '" + path + "'"));
  }
  return keys;
}

}  // namespace

int RunUpdate(const std::vector<std::string>& words_args) {
  const TArgs args = ParseArgs(UpdateSyntax(), words_args);
  if (args.Help()) {
    std::cout << HelpText(UpdateSyntax());
    return kExitOk;
  }
  // Exactly one source of keys is allowed; giving none or two is an error.
  const int ways = (args.Has("key") ? 1 : 0) + (args.Has("keys-from") ? 1 : 0) + (args.Has("since") ? 1 : 0);
  if (ways != 1) throw TCliError("give the records to update with one of --key, --keys-from or --since");
  std::set<std::int32_t> keys;
  // The set drops repeated keys and keeps them ascending, which is the order they are indexed in
  // below.
  for (const std::string& key : args.All("key")) keys.insert(ParseKey(key, "of --key"));
  // Since only one source is allowed, this replaces an empty set.
  if (args.Has("keys-from")) keys = KeysFromFile(args.Get("keys-from"));
  const bool since = args.Has("since");
  const std::int32_t since_key = since ? ParseKey(args.Get("since"), "of --since") : 0;

  const std::unique_ptr<TIndexDatabase> database = OpenDatabase(args);
  const std::string table = args.Required("table");
  const std::string words = args.Get("words", DefaultWordsTable(table));
  TIndexSession session(*database, table, words);
  session.Open();
  const auto started = std::chrono::steady_clock::now();

  TComponent owner;
  TlxTextDataSetLink& text = session.TextLink();
  auto* cache = MakeOwned<TlxCache>(owner);
  cache->SetMemoryLimit(65536);
  auto* update = MakeOwned<TlxUpdate>(owner);
  update->SetTextLink(&text);
  update->SetWordsLink(&session.WordsLink());
  update->SetCache(cache);
  // Each word is written once, at the end.
  update->SetDelayedWrites(true);

  // Every change below is made inside this transaction, and each throw before Commit leaves it
  // uncommitted.
  TIndexTransaction transaction(*database);
  // The index's settings are read afresh for the updater; the table's range as it now stands.
  text.Reset();
  update->Initialize();
  const std::int32_t lowest = text.GetMinIndex();
  const std::int32_t highest = text.GetMaxIndex();
  // An unknown lowest index means the table is empty, so no range exists to clear.
  if (lowest == TlxTextLink::kUnknownIndex)
    throw TCliError("table '" + table + "' holds no records; run lexhound make to index it again", kExitFailure);

  // Cleared in one pass: every key given that the index can hold.
  TStBits gone(highest - lowest);
  // Bit i stands for key lowest + i. Only keys within the table's current range get a bit.
  for (std::int32_t key : keys)
    if (key >= lowest && key <= highest) gone.SetBit(key - lowest);
  // The key is 64-bit so that ++key past a highest of 2147483647 cannot overflow and loop forever.
  if (since)
    for (std::int64_t key = std::max(since_key, lowest); key <= highest; ++key)
      gone.SetBit(static_cast<std::int32_t>(key - lowest));

  TInterruptGuard interrupt(*update);
  TProgressBar progress;
  progress.Phase("clearing old entries", 0);
  // One pass over the words table removes every marked key.
  update->ClearLocations(&gone);
  std::int64_t indexed = 0;
  // Indexes the record the text link is positioned on and counts it for the progress bar and the
  // report.
  auto index_current = [&] {
    update->BatchAdd();
    progress.Update(++indexed);
  };
  // With --since the number of records is not known in advance, so the total is given as 0.
  progress.Phase("indexing records", since ? 0 : static_cast<std::int64_t>(keys.size()));
  if (since) {
    // When no position is found, nothing is indexed.
    if (text.GotoNearestLocation(since_key)) {
      for (; !text.Eof() && !update->Aborted(); text.Next()) index_current();
    }
  } else {
    for (std::int32_t key : keys) {
      if (update->Aborted()) break;
      // A key without a record is cleared but not indexed or counted; the report derives such keys
      // as keys.size() - indexed.
      if (text.GotoLocation(key)) index_current();
    }
  }
  // With delayed writes the words reach the table here, and this happens on the aborted path too.
  update->WriteCache();
  progress.Finish();
  // Both an abort seen by the updater and an interrupt caught by the guard throw here, before
  // Commit.
  if (update->Aborted() || TInterruptGuard::Interrupted())
    throw TCliError("update interrupted; index '" + words + "' left as it was", kExitInterrupted);
  transaction.Commit();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (since) {
    std::printf("updated %s: %lld records from key %d indexed, %.2f s\n", words.c_str(),
                static_cast<long long>(indexed), since_key, seconds);
  } else {
    std::printf("updated %s: %lld records indexed, %lld keys without a record, %.2f s\n", words.c_str(),
                static_cast<long long>(indexed), static_cast<long long>(keys.size()) - indexed, seconds);
  }
  return kExitOk;
}

}  // namespace lexhound::cli
