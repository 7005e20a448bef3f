#pragma once

// FlashFiler's keyed tables on this platform: tables of an SQLite database file. The library's
// operations are those of every keyed table of the data layer (index definitions and selection by
// name or fields, search keys, exclusive opening, create and delete) and the transactions of the
// table's database (Connection()).

#include "data/sqlite/Table.h"

namespace lexhound {

class TffTable : public TSQLiteCustomTable {
  LEXHOUND_CLASS(TffTable, TSQLiteCustomTable)

 public:
  explicit TffTable(TComponent* owner = nullptr) : TSQLiteCustomTable(owner) {}
};

}  // namespace lexhound
