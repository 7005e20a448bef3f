// The data-access components a form needs beside the engine's: SQLite databases, tables and queries,
// and data sources for data-aware controls. They stand in for the design package of a data-access
// library, which the drivers' packages leave to that library.

#include "data/DataSource.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "design/lxDesignIntf.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegData", "SQLite data access", "Data Access",
                              {{TSQLiteDatabase::StaticClass(), "DB"},
                               {TSQLiteTable::StaticClass(), "Tb"},
                               {TSQLiteQuery::StaticClass(), "Qy"},
                               {TDataSource::StaticClass(), "DS"}},
                              0x808080);

}  // namespace
}  // namespace lexhound
