/*
 * Checks and fills the table named by search --into. The constructor rejects a bad target name
 * before anything is created, then makes the dataset and a match maker set from --match-limit and
 * --transactions. The caller configures the maker through Maker(), hands its build to Fill, and
 * reports with Json or Summary. Fill marks the table as lexhound's, counts posted records, times
 * the build and closes the table.
 */
#include "Into.h"

#include <chrono>
#include <cstdio>

#include "Output.h"

namespace lexhound::cli {

namespace {

// Uses SameName for the comparison, so the prefix matches by the same rule as table names. For
// example, "lexhound_hits" starts with "lexhound_".
bool StartsWith(const std::string& name, const std::string& prefix) {
  return name.size() >= prefix.size() && SameName(name.substr(0, prefix.size()), prefix);
}

// Records per transaction when --transactions is not given: one commit per record would make the
// disk the bottleneck.
constexpr std::int64_t kDefaultTransactions = 1000;

}  // namespace

std::vector<TOptionSyntax> IntoOptions() {
  return {
      {"into", "RESULT", "copy the hits (with their rank when ranked) into table RESULT of the database"},
      {"match-limit", "N", "most records copied by --into (default 25)"},
      {"transactions", "N", "records per transaction of --into (default 1000; 0: each record on its own)"},
      {"replace", "", "let --into drop an existing table that lexhound did not write"},
  };
}

TResultTable::TResultTable(TIndexDatabase& database, const TArgs& args,
                           const std::vector<std::string>& in_use)
    : database_(database), name_(args.Get("into")) {
  CheckPlainName(name_, "into", "table");
  // Writing into a table the search reads would change its input while it runs.
  for (const std::string& used : in_use)
    if (SameName(used, name_)) throw TCliError("--into cannot be '" + name_ + "': the search reads that table");
  if (StartsWith(name_, database_.SystemPrefix()) || StartsWith(name_, "lexhound_"))
    throw TCliError("--into cannot be '" + name_ + "': the name is reserved");
  // A table that Fill marked earlier counts as lexhound's own and may be overwritten without
  // --replace.
  if (database_.TableExists(name_) && !database_.IsResultTable(name_) && !args.Has("replace"))
    throw TCliError("table '" + name_ + "' exists and was not written by lexhound search --into; "
                    "give --replace to drop it");
  // The dataset is created only after every check has passed, so a refusal leaves the database
  // untouched.
  table_ = database_.NewTable(owner_, name_);
  maker_ = MakeOwned<TlxMatchMaker>(owner_);
  maker_->SetDataSet(table_);
  // Both limits are capped at 2147483647, so the casts to int32 cannot overflow.
  maker_->SetMatchLimit(static_cast<std::int32_t>(
      args.Integer("match-limit", TlxMatchMaker::kDefaultMatchLimit, 0, 2147483647)));
  maker_->SetTransactions(
      static_cast<std::int32_t>(args.Integer("transactions", kDefaultTransactions, 0, 2147483647)));
}

TResultTable::~TResultTable() = default;

void TResultTable::Fill(const std::function<void()>& fill) {
  // Counted as posted: the controller's build runs the match maker once per search.
  table_->AfterPost = [this](TDataSet&) { ++records_; };
  // Marked first: a build that fails half-way has dropped the old table already, and what it leaves
  // is lexhound's to write again.
  database_.MarkResultTable(name_);
  const auto started = std::chrono::steady_clock::now();
  fill();
  // Measured in milliseconds as a double; it covers only the fill, not the marking or the close.
  elapsed_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  // Closed after the fill so the table is finished before it is reported.
  table_->Close();
}

std::string TResultTable::Json() const {
  char elapsed[32];
  // Three decimals for machine output, one decimal for the Summary text.
  std::snprintf(elapsed, sizeof elapsed, "%.3f", elapsed_ms_);
  return "{\"table\":" + JsonString(name_) + ",\"records\":" + std::to_string(records_) + ",\"elapsed_ms\":" + elapsed +
         "}";
}

std::string TResultTable::Summary() const {
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f", elapsed_ms_);
  // For example, "1 record written to table 'hits' in 12.3 ms"; any other count gets "records".
  return std::to_string(records_) + (records_ == 1 ? " record" : " records") + " written to table '" + name_ +
         "' in " + elapsed + " ms";
}

}  // namespace lexhound::cli
