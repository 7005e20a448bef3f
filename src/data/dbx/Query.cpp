/*
 * Sets a TSQLQuery's connection through SwitchConnection and hands component notifications on to
 * DropConnection after the base class.
 */
#include "data/dbx/Query.h"

namespace lexhound {

void TSQLQuery::SetSQLConnection(TSQLConnection* value) { SwitchConnection(connection_, value); }

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  DropConnection(connection_, component, operation);
}

}  // namespace lexhound
