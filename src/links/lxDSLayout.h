#pragma once

#include "links/lxDS.h"

namespace lexhound {

// Gives the make-side link `to` the layout of the words table of `from` (word, sound-alike and
// reversed-word columns; the bytes kept beside the word where `to` can keep them), so that a build
// that replaces an index keeps its columns.
void CopyWordsLayout(const TlxWordsDataSetLink& from, TlxWordsDataSetLink& to);

}  // namespace lexhound
