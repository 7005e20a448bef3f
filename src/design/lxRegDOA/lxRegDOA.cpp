// The Direct Oracle Access driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxDOA/lxDOA.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegDOA", "Corvale Labs Lexhound 2 DOA Drivers", "LH2 Drivers",
                              {{TlxMakeTextDOALink::StaticClass(), "MT"},
                               {TlxMakeWordsDOALink::StaticClass(), "MW"},
                               {TlxTextDOALink::StaticClass(), "TL"},
                               {TlxWordsDOALink::StaticClass(), "WL"},
                               {TlxOracleDataSet::StaticClass(), "DS"}},
                              0x800000);

// The session commits a link's writes at the end of each phase: its words links have no batches.
const bool transactions_hidden = [] {
  DeclareDesignClass(TlxCustomWordsDOALink::StaticClass()).Properties().Hide("Transactions");
  return true;
}();

}  // namespace
}  // namespace lexhound
