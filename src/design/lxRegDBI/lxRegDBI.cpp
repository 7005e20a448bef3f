// The DBISAM driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxDBISAM/lxDBISAM.h"

namespace lexhound {
namespace {

// Five entries: the four link classes plus TlxDBISAMTable, labelled "Tb"; built at static
// initialisation like the other driver packages.
const TPalettePackage package("lxRegDBI", "Corvale Labs Lexhound 2 DBISAM Drivers", "DBISAM",
                              {{TlxMakeTextDBISAMLink::StaticClass(), "MT"},
                               {TlxMakeWordsDBISAMLink::StaticClass(), "MW"},
                               {TlxTextDBISAMLink::StaticClass(), "TL"},
                               {TlxWordsDBISAMLink::StaticClass(), "WL"},
                               {TlxDBISAMTable::StaticClass(), "Tb"}},
                              0x008000);

}  // namespace
}  // namespace lexhound
