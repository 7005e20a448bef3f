// The PostgreSQL driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxPG/lxPG.h"

namespace lexhound {
namespace {

// Four link classes plus TlxPGQuery labelled "Qy", a query rather than a table; each is given the
// package's shared number.
const TPalettePackage package("lxRegPG", "Corvale Labs Lexhound 2 PostgreSQL Drivers", "PostgreSQL",
                              {{TlxMakeTextPGLink::StaticClass(), "MT"},
                               {TlxMakeWordsPGLink::StaticClass(), "MW"},
                               {TlxTextPGLink::StaticClass(), "TL"},
                               {TlxWordsPGLink::StaticClass(), "WL"},
                               {TlxPGQuery::StaticClass(), "Qy"}},
                              0x800000);

}  // namespace
}  // namespace lexhound
