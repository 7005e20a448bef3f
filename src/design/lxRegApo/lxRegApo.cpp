// The Apollo driver's design package. Its classes live in a runtime library that is not part of the
// system: they are registered by name.

#include "design/lxDesignIntf.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegApo", "Corvale Labs Lexhound 2 Apollo Drivers", "Apollo",
                              {{"TlxMakeTextApolloLink", "MT"},
                               {"TlxMakeWordsApolloLink", "MW"},
                               {"TlxTextApolloLink", "TL"},
                               {"TlxWordsApolloLink", "WL"},
                               {"TlxApolloTable", "Tb"}},
                              0x000080);

}  // namespace
}  // namespace lexhound
