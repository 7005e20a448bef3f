#pragma once

#include "setup/SetupPage.h"

namespace lexhound {

// The first page of an installation. It carries the picture that every other page copies.
class TfmWelcome : public TSetupPage {
 public:
  explicit TfmWelcome(TfmMain& main);

 private:
  void NextClick();
};

}  // namespace lexhound
