#pragma once

#include "setup/SetupPage.h"

class QRadioButton;

namespace lexhound {

// Conservative or aggressive installation of the design packages.
class TfmPackages : public TSetupPage {
 public:
  explicit TfmPackages(TfmMain& main);

  // Checks the radio button of the program's current choice.
  void ShowChoice();
  QRadioButton* Conservative() const { return conservative_; }
  QRadioButton* Aggressive() const { return aggressive_; }

 private:
  QRadioButton* conservative_;
  QRadioButton* aggressive_;
};

}  // namespace lexhound
