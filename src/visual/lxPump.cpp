/*
 * Routes the platform's message-pump hook to Qt, so ProcessMessages drains Qt's pending events.
 */
#include "visual/lxPump.h"

#include <QCoreApplication>

#include "platform/Clock.h"

namespace lexhound {

void InstallQtMessagePump() {
  SetProcessMessagesHook([] {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  });
}

}  // namespace lexhound
