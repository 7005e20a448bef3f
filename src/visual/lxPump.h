#pragma once

namespace lexhound {

// Makes the platform's message pump (behind TlxBase::Busy and ProcessMessages) run Qt's pending
// events, so that a window's buttons work while an engine runs on the main thread. Installed by the
// windows that need it; harmless to call again, and a no-op until a QApplication exists.
void InstallQtMessagePump();

}  // namespace lexhound
