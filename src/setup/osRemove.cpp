/*
 * Lays out the removal page and drives it from its Uninstall button. The first click runs the
 * removal and relabels the button, and the next click ends the program as completed; Cancel ends
 * it as not completed.
 */
#include "setup/osRemove.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "setup/SetupProgram.h"
#include "setup/osMain.h"

namespace lexhound {

TfmUninstall::TfmUninstall(TfmMain& main) : TSetupPage(main, "Uninstall", 0, true) {
  setObjectName("fmUninstall");
  AddText("This program will uninstall Lexhound 2 from your computer.");
  AddText(
      "It is strongly recommended that you exit all Windows programs before running this setup. If you need "
      "to close any programs, click Cancel to quit the setup and then close the programs.");
  AddText("Click Uninstall to begin the removal process.");
  Text().addStretch();
  uninstall_ = AddButton("Uninstall", 296, [this] { UninstallClick(); });
  uninstall_->setObjectName("btnUninstall");
  uninstall_->setDefault(true);
  cancel_ = AddButton("Cancel", 376, [this] { main_.Terminate(false); });
  cancel_->setObjectName("btnCancel");
  SetEscapeButton(cancel_);
}

void TfmUninstall::UninstallClick() {
  if (removed_) {
    main_.Terminate(true);
    return;
  }
  // While an IDE is running the click is ignored, and the page stays ready for another try.
  if (Program().IDERunning()) return;
  WithHourglass([this] { Program().RunUninstall(); });
  // Once Cancel is disabled after the removal, Done is the only way out, and it reports
  // completion.
  cancel_->setEnabled(false);
  removed_ = true;
  uninstall_->setText("Done");
}

}  // namespace lexhound
