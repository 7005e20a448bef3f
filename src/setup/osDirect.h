#pragma once

#include "setup/SetupPage.h"

class QLineEdit;

namespace lexhound {

// The installation directory; Next creates it when missing and starts the installation.
class TfmDirectory : public TSetupPage {
 public:
  explicit TfmDirectory(TfmMain& main);

  QLineEdit* Path() const { return path_; }
  QPushButton* BrowseButton() const { return browse_; }

 private:
  void NextClick();
  // The folder picker, opened on the folder named in the edit when it exists and kept below it.
  void Browse();

  QLineEdit* path_;
  QPushButton* browse_;
};

}  // namespace lexhound
