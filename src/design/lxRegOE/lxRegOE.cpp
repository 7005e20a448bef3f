// The ODBC Express driver's design package. Its classes live in a runtime library that is not part of the
// system: they are registered by name.

#include "design/lxDesignIntf.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegOE", "Corvale Labs Lexhound 2 ODBC Express Drivers", "ODBCExpress",
                              {{"TlxMakeTextOELink", "MT"},
                               {"TlxMakeWordsOELink", "MW"},
                               {"TlxTextOELink", "TL"},
                               {"TlxWordsOELink", "WL"},
                               {"TlxOEDataSet", "Tb"}},
                              0x800000);

}  // namespace
}  // namespace lexhound
