// The dbExpress driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxDBX/lxDBX.h"

namespace lexhound {
namespace {

// Four link classes only, with no table or query class, on the "DBExpress" page; each is labelled
// and given the package's shared number.
const TPalettePackage package("lxRegDBX", "Corvale Labs Lexhound 2 DBX Drivers", "DBExpress",
                              {{TlxMakeTextDBXLink::StaticClass(), "MT"},
                               {TlxMakeWordsDBXLink::StaticClass(), "MW"},
                               {TlxTextDBXLink::StaticClass(), "TL"},
                               {TlxWordsDBXLink::StaticClass(), "WL"}},
                              0x808000);

}  // namespace
}  // namespace lexhound
