#pragma once

// Finds the words of a record's text that matched a search, as the index cut them, so that the
// program can mark them.

#include <string>
#include <vector>

#include "Index.h"
#include "Output.h"

namespace lexhound::cli {

// Spans (byte offsets into `utf8`) of the words of `utf8` that the session's last search matched.
std::vector<TSpan> MatchedSpans(TIndexSession& session, const std::string& utf8);

}  // namespace lexhound::cli
