#pragma once

// What the two forms of lexhound search share: the search settings read from the command line and
// applied to a search, and the errors of a query turned into one line for the user.

#include <functional>
#include <string>
#include <vector>

#include "Index.h"
#include "Options.h"

namespace lexhound::cli {

struct TSearchSetup {
  std::string logic_name;
  std::string rank_name;
  std::int64_t near = 8;
  std::int64_t limit = 20;
  char any_char = '*';
  char one_char = '?';
  bool international = false;
  bool json = false;
  std::vector<std::string> tokens;  // empty: the default keywords
  std::string query;
};

// The search options of `args` (TCliError for a bad one).
TSearchSetup ReadSearchSetup(const TArgs& args);
// Gives the search of `session` the settings and the query (in the engine's form).
void ApplySearchSetup(const TSearchSetup& setup, TIndexSession& session);
// Runs `run` (which executes searches); an error of the query becomes a TCliError naming it.
void RunQuery(const std::string& query, TlxSearch& search, const std::function<void()>& run);

}  // namespace lexhound::cli
