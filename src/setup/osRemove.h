#pragma once

#include "setup/SetupPage.h"

namespace lexhound {

// The one page of a removal: Uninstall runs it once, and then, captioned "Done", ends the program.
class TfmUninstall : public TSetupPage {
 public:
  explicit TfmUninstall(TfmMain& main);

  QPushButton* UninstallButton() const { return uninstall_; }
  bool Removed() const { return removed_; }

 private:
  void UninstallClick();

  QPushButton* uninstall_;
  bool removed_ = false;
};

}  // namespace lexhound
