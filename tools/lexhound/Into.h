#pragma once

// search --into: the result table that the match maker (one index) or the controller (several)
// fills, checked before anything is written.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Index.h"
#include "Options.h"
#include "search/lxMatch.h"

namespace lexhound::cli {

// The table named by --into in `database`, with a match maker that writes it.
class TResultTable {
 public:
  // Refuses (exit status 2) before anything changes: a name that is not plain, a table the command
  // reads (`in_use`), one of lexhound's own or of the engine, and an existing table that is not a result
  // table of lexhound unless --replace is given. --match-limit and --transactions set the match maker.
  TResultTable(TIndexDatabase& database, const TArgs& args, const std::vector<std::string>& in_use);
  ~TResultTable();

  const std::string& Name() const { return name_; }
  TlxMatchMaker& Maker() { return *maker_; }
  // Records the table as a result table of lexhound, then runs `fill` (the match maker's or the
  // controller's build), timed.
  void Fill(const std::function<void()>& fill);
  std::int64_t Records() const { return records_; }
  double ElapsedMs() const { return elapsed_ms_; }
  // {"table": R, "records": N, "elapsed_ms": X}
  std::string Json() const;
  // "N records written to table 'R' in X ms".
  std::string Summary() const;

 private:
  TIndexDatabase& database_;
  std::string name_;
  TComponent owner_;
  TDataSet* table_ = nullptr;
  TlxMatchMaker* maker_ = nullptr;
  std::int64_t records_ = 0;
  double elapsed_ms_ = 0;
};

// The options of --into, for the command's syntax table.
std::vector<TOptionSyntax> IntoOptions();

}  // namespace lexhound::cli
