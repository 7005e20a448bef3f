#include "drivers/lxDBISAM/dbisamtb.h"

#include <sqlite3.h>

#include <string>

#include "data/DBError.h"

namespace lexhound {

void TDBISAMTable::FlushBuffers() {
  auto* database = dynamic_cast<TSQLiteDatabase*>(Connection());
  if (database == nullptr) return;
  const int rc = sqlite3_wal_checkpoint_v2(database->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // Busy or locked: a reader of another connection or a statement of this one needs the log as it
  // is; what it needs stays there until a later flush.
  if (rc != SQLITE_OK && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
    DatabaseError("Could not flush the database file: " + std::string(sqlite3_errmsg(database->Handle())));
  }
}

}  // namespace lexhound
