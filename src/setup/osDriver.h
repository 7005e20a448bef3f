#pragma once

#include "setup/SetupPage.h"

namespace lexhound {

// The database drivers to install, preselected from the IDEs' palette pages.
class TfmDrivers : public TSetupPage {
 public:
  explicit TfmDrivers(TfmMain& main);

 private:
  void NextClick();
};

}  // namespace lexhound
