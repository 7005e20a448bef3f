#pragma once

// DBISAM's keyed tables on this platform: tables of an SQLite database file, with the operations of
// every keyed table of the data layer, the transactions of the table's database (Connection()) and
// the forced flush a DBISAM commit may ask for.

#include "data/sqlite/Table.h"

namespace lexhound {

class TDBISAMTable : public TSQLiteCustomTable {
  LEXHOUND_CLASS(TDBISAMTable, TSQLiteCustomTable)

 public:
  explicit TDBISAMTable(TComponent* owner = nullptr) : TSQLiteCustomTable(owner) {}

  // Writes what the database has committed into its file, so that the file alone holds it: a
  // database in write-ahead logging moves its log into the file, as far as no reader of an older
  // state, of this connection or another, needs it (other journal modes write the file at each
  // commit). Never waits for readers.
  void FlushBuffers();
};

}  // namespace lexhound
