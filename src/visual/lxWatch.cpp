/*
 * Forwards the free notifications of the components a widget watches to OnRemove; a null component
 * is never registered or unregistered.
 */
#include "visual/lxWatch.h"

namespace lexhound {

TlxComponentWatch::~TlxComponentWatch() { OnRemove = nullptr; }

void TlxComponentWatch::Watch(TComponent* component) {
  if (component != nullptr) component->FreeNotification(this);
}

void TlxComponentWatch::Unwatch(TComponent* component) {
  if (component != nullptr) component->RemoveFreeNotification(this);
}

void TlxComponentWatch::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && OnRemove) OnRemove(component);
}

}  // namespace lexhound
