// The Advantage driver's design package.

#include "design/lxDesignIntf.h"
#include "drivers/lxADS/lxADS.h"

namespace lexhound {
namespace {

const TPalettePackage package("lxRegADS", "Corvale Labs Lexhound 2 Advantage Drivers", "Advantage",
                              {{TlxMakeTextADSLink::StaticClass(), "MT"},
                               {TlxMakeWordsADSLink::StaticClass(), "MW"},
                               {TlxTextADSLink::StaticClass(), "TL"},
                               {TlxWordsADSLink::StaticClass(), "WL"},
                               {TlxAdsTable::StaticClass(), "Tb"}},
                              0x008000);

// Advantage has no transactions: its words links do not publish Transactions.
const bool transactions_hidden = [] {
  DeclareDesignClass(TlxCustomWordsADSLink::StaticClass()).Properties().Hide("Transactions");
  return true;
}();

}  // namespace
}  // namespace lexhound
