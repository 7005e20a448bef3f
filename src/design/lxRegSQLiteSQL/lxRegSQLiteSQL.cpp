// The SQLite SQL driver's design package (its queries come from the data-access package).

#include "design/lxDesignIntf.h"
#include "drivers/lxSQLiteSQL/lxSQLiteSQL.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegSQLiteSQL", "Corvale Labs Lexhound 2 SQLite SQL Drivers", "SQLite",
                              {{TlxMakeTextSQLiteSQLLink::StaticClass(), "MT"},
                               {TlxMakeWordsSQLiteSQLLink::StaticClass(), "MW"},
                               {TlxTextSQLiteSQLLink::StaticClass(), "TL"},
                               {TlxWordsSQLiteSQLLink::StaticClass(), "WL"}},
                              0x008080);

}  // namespace
}  // namespace lexhound
