// The Topaz driver's design package. Its classes live in a runtime library that is not part of the
// system: they are registered by name.

#include "design/lxDesignIntf.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegTpz", "Corvale Labs Lexhound 2 Topaz Drivers", "SSI",
                              {{"TlxMakeTextTopazLink", "MT"},
                               {"TlxMakeWordsTopazLink", "MW"},
                               {"TlxTextTopazLink", "TL"},
                               {"TlxWordsTopazLink", "WL"},
                               {"TlxTzDbf", "Tb"}},
                              0x808000);

}  // namespace
}  // namespace lexhound
