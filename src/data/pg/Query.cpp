/*
 * Binds a PostgreSQL query to its connection and passes each component notification to the base
 * class before DropConnection.
 */
#include "data/pg/Query.h"

namespace lexhound {

void TPGQuery::SetConnection(TPGConnection* value) { SwitchConnection(connection_, value); }

void TPGQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  DropConnection(connection_, component, operation);
}

}  // namespace lexhound
