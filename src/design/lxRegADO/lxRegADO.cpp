// The ADO driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxADO/lxADO.h"

namespace lexhound {
namespace {

// Puts the four ADO link classes on their palette page, each with its two-letter label and the
// shared number; a namespace-scope constant, so it is built at static initialisation.
const TPalettePackage package("lxRegADO", "Corvale Labs Lexhound 2 ADO Drivers", "ADO",
                              {{TlxMakeTextADOLink::StaticClass(), "MT"},
                               {TlxMakeWordsADOLink::StaticClass(), "MW"},
                               {TlxTextADOLink::StaticClass(), "TL"},
                               {TlxWordsADOLink::StaticClass(), "WL"}},
                              0x008080);

}  // namespace
}  // namespace lexhound
