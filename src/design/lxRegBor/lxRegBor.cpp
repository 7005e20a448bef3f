// The BDE driver's design package. Its classes live in a runtime library that is not part of the
// system: they are registered by name, and TlxTable has no picture of its own here.

#include "design/lxDesignIntf.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegBor", "Corvale Labs Lexhound 2 Borland Drivers", "LH2 Drivers",
                              {{"TlxMakeTextTableLink", "MT"},
                               {"TlxMakeWordsTableLink", "MW"},
                               {"TlxTextTableLink", "TL"},
                               {"TlxWordsTableLink", "WL"},
                               {"TlxMakeTextBDELink", "MT"},
                               {"TlxMakeWordsBDELink", "MW"},
                               {"TlxTextBDELink", "TL"},
                               {"TlxWordsBDELink", "WL"},
                               {"TlxMakeTextQueryLink", "MT"},
                               {"TlxMakeWordsQueryLink", "MW"},
                               {"TlxTextQueryLink", "TL"},
                               {"TlxWordsQueryLink", "WL"},
                               {"TlxTable", "Tb", false}},
                              0x800080);

}  // namespace
}  // namespace lexhound
