/*
 * Shared plumbing for the commands. WordsTableStats and MadeTableStats read a words table's size
 * through SQL, and FitBlocksToSegments narrows the block reads of an SQL text link. TIndexSession
 * puts a text link, a words link, a cache and a search under one owner component: construct it,
 * call Open() to run an empty search that loads the index's stored settings, then use the search
 * and links. TInterruptGuard installs a SIGINT handler that only sets g_interrupted, plus a
 * process-messages hook that turns the flag into an engine abort and calls the current guard's
 * OnBusy.
 */
#include "Index.h"

#include <csignal>

#include "engine/lxConst.h"
#include "links/lxSQL.h"
#include "platform/Clock.h"
#include "platform/Encoding.h"

namespace lexhound::cli {

namespace {

// Written from the signal handler, so it is a volatile sig_atomic_t, the kind of object a handler
// may write by the language's rules.
volatile std::sig_atomic_t g_interrupted = 0;

// C linkage because sigaction receives it as a plain C handler.
extern "C" void OnSigInt(int) { g_interrupted = 1; }

}  // namespace

// Only rows whose lxSize is above 0 are counted. COALESCE makes a table without such rows report 0
// bytes instead of NULL. The three values are read back by column position, in the order of the
// SELECT list.
TWordsTableStats WordsTableStats(TIndexDatabase& database, const std::string& words) {
  TWordsTableStats stats;
  database.Select(
      "SELECT count(*) AS row_count, count(DISTINCT lxWord) AS word_count, COALESCE(SUM(lxSize), 0) AS "
      "bytes FROM " +
          database.SqlName(words) + " WHERE lxSize > 0",
      {}, [&](TCustomQuery& q) {
        stats.rows = q.Fields(0)->AsLargeInt();
        stats.words = q.Fields(1)->AsLargeInt();
        stats.stored_bytes = q.Fields(2)->AsLargeInt();
      });
  return stats;
}

// dynamic_cast yields null for links that do not read in blocks, which are left unchanged. The
// block size is only ever lowered: with block size 1000, segment 250 gives 250, segment 5000 keeps
// 1000, and segment 0 keeps 1000.
void FitBlocksToSegments(TlxTextDataSetLink& text, std::int64_t segment_size) {
  auto* blocks = dynamic_cast<TlxTextSQLLink*>(&text);
  if (blocks != nullptr && segment_size > 0 && segment_size < blocks->BlockSize())
    blocks->SetBlockSize(static_cast<std::int32_t>(segment_size));
}

// Without segments, each word has one row plus the single properties row. For example, 101 rows
// give 100 rows and 100 words, and stored_bytes stays -1 because nothing is read.
TWordsTableStats MadeTableStats(TIndexDatabase& database, const std::string& words, bool segmented) {
  if (segmented) return WordsTableStats(database, words);
  TWordsTableStats stats;
  database.Select("SELECT count(*) AS row_count FROM " + database.SqlName(words), {},
                  [&](TCustomQuery& q) { stats.rows = q.Fields(0)->AsLargeInt() - 1; });
  stats.words = stats.rows;
  stats.stored_bytes = -1;
  return stats;
}

// ---------------------------------------------------------------------------------------------
// Search session

TIndexSession::TIndexSession(TIndexDatabase& database, const std::string& table, const std::string& words)
    : database_(&database), table_(table), words_(words) {
  // Both tables are checked before any component is created, so a missing table or index fails
  // without building anything.
  database.RequireTable(table);
  database.RequireIndex(words, table);
  text_link_ = database.NewTextLink(owner_, table, false);
  words_link_ = database.NewWordsLink(owner_, words, false);
  cache_ = MakeOwned<TlxCache>(owner_);
  search_ = MakeOwned<TlxSearch>(owner_);
  // The search needs its text link, words link and cache set before Open executes it.
  search_->SetTextLink(text_link_);
  search_->SetWordsLink(words_link_);
  search_->SetCache(cache_);
}

TIndexSession::~TIndexSession() = default;

void TIndexSession::Open(bool check_lowest) {
  // An empty AND search finds nothing; it runs only so the engine loads the index's stored
  // settings.
  search_->SetSearchFor("");
  search_->SetSearchLogic(TSearchLogic::slAnd);
  const std::string& words = words_;
  try {
    search_->Execute();
  } catch (const ELexhound& e) {
    // These two engine codes mean the words table is not a usable index, so the user is told to
    // run make again; any other engine error passes on unchanged.
    if (e.ErrorCode() == kErrPropertiesNotFound || e.ErrorCode() == kErrInvalidWordsDataSet)
      throw TCliError("table '" + words + "' is not a usable index (" + e.Message() + "); run lexhound make again");
    throw;
  }
  // Read after Execute so the text link has seen the table. kUnknownIndex skips the check.
  const std::int32_t lowest = text_link_->GetMinIndex();
  if (check_lowest && lowest != TlxTextLink::kUnknownIndex) CheckLowestRecord(*database_, words, lowest);
}

void CheckLowestRecord(TIndexDatabase& database, const std::string& words, std::int32_t lowest) {
  // No stored row means nothing to compare.
  const std::int64_t built_from = database.StoredLowest(words).value_or(lowest);
  if (built_from != lowest)
    throw TCliError("the record with the lowest key (" + std::to_string(built_from) + ") of index '" + words +
                        "' is gone, so the index no longer fits the table; run lexhound make again",
                    kExitFailure);
}

std::string TIndexSession::ToEngine(const std::string& utf8) const {
  // Ansi comes from the index's stored settings, so the conversion only follows them after Open.
  return search_->Ansi() ? Utf8ToAnsi(utf8) : utf8;
}

std::string TIndexSession::FromEngine(const std::string& text) const {
  return search_->Ansi() ? AnsiToUtf8(text) : text;
}

// Null fields give an empty string, text types give their raw bytes, BLOBs a placeholder, and any
// other type its AsString form.
std::string TIndexSession::FieldText(const TField& field) {
  if (field.IsNull()) return "";
  // Text is stored as UTF-8: its stored bytes are the terminal's form.
  if (IsTextType(field.DataType())) return field.AsBytes();
  if (field.IsBlob()) return "(BLOB)";
  return field.AsString();
}

// ---------------------------------------------------------------------------------------------
// Ctrl-C

namespace {
// Lets the hook reach the OnBusy of the guard that is live now; constructing another guard
// replaces it.
TInterruptGuard* g_guard = nullptr;
}

TInterruptGuard::TInterruptGuard(TlxEngine& engine) {
  // Cleared so that a Ctrl-C from an earlier guard does not abort this run.
  g_interrupted = 0;
  g_guard = this;
  struct sigaction action {};
  action.sa_handler = OnSigInt;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action once the handler has run, so a second Ctrl-C ends the
  // program.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  // The hook captures the engine by reference, so the guard must not outlive the engine. The
  // Aborted() test keeps Abort from being called again on every pump.
  SetProcessMessagesHook([&engine] {
    if (g_interrupted != 0 && !engine.Aborted()) engine.Abort();
    // OnBusy is looked up on each call, so it may be assigned after the guard is constructed.
    if (g_guard != nullptr && g_guard->OnBusy) g_guard->OnBusy();
  });
}

TInterruptGuard::~TInterruptGuard() {
  // The hook is removed before g_guard is cleared, so it never runs against a guard being
  // destroyed.
  SetProcessMessagesHook({});
  g_guard = nullptr;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

// The destructor does not clear the flag; only the next guard's constructor resets it.
bool TInterruptGuard::Interrupted() { return g_interrupted != 0; }

}  // namespace lexhound::cli
