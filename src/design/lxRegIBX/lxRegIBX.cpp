// The InterBase Express driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxIBX/lxIBX.h"

namespace lexhound {
namespace {

// Four link classes on the "InterBase" page, with no table class; each is paired with a label and
// the shared number.
const TPalettePackage package("lxRegIBX", "Corvale Labs Lexhound 2 IBX Drivers", "InterBase",
                              {{TlxMakeTextIBXLink::StaticClass(), "MT"},
                               {TlxMakeWordsIBXLink::StaticClass(), "MW"},
                               {TlxTextIBXLink::StaticClass(), "TL"},
                               {TlxWordsIBXLink::StaticClass(), "WL"}},
                              0x800000);

}  // namespace
}  // namespace lexhound
