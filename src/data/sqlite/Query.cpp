/*
 * Ties a query to an SQLite database and drops that tie when the database is removed.
 */
#include "data/sqlite/Query.h"

namespace lexhound {

void TSQLiteQuery::SetDatabase(TSQLiteDatabase* value) { SwitchConnection(database_, value); }

void TSQLiteQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  DropConnection(database_, component, operation);
}

}  // namespace lexhound
