// The FlashFiler driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxFF/lxFF.h"

namespace lexhound {
namespace {

// Four link classes plus TlxffTable, placed on the "FlashFiler Client" page; each class is given a
// two-letter label and the shared number.
const TPalettePackage package("lxRegFF", "Corvale Labs Lexhound 2 FlashFiler Drivers", "FlashFiler Client",
                              {{TlxMakeTextFFLink::StaticClass(), "MT"},
                               {TlxMakeWordsFFLink::StaticClass(), "MW"},
                               {TlxTextFFLink::StaticClass(), "TL"},
                               {TlxWordsFFLink::StaticClass(), "WL"},
                               {TlxffTable::StaticClass(), "Tb"}},
                              0x008000);

}  // namespace
}  // namespace lexhound
