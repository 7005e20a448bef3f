// The SQLite driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxSQLite/lxSQLite.h"

namespace lexhound {
namespace {

// Four link classes plus TlxSQLiteTable labelled "Tb", on the "SQLite" page; each is paired with a
// label and the package's shared number.
const TPalettePackage package("lxRegSQLite", "Corvale Labs Lexhound 2 SQLite Drivers", "SQLite",
                              {{TlxMakeTextSQLiteLink::StaticClass(), "MT"},
                               {TlxMakeWordsSQLiteLink::StaticClass(), "MW"},
                               {TlxTextSQLiteLink::StaticClass(), "TL"},
                               {TlxWordsSQLiteLink::StaticClass(), "WL"},
                               {TlxSQLiteTable::StaticClass(), "Tb"}},
                              0x008000);

}  // namespace
}  // namespace lexhound
