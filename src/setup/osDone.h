#pragma once

#include "setup/SetupPage.h"

class QCheckBox;

namespace lexhound {

// The end of a completed installation, offering the readme when the install directory holds one.
class TfmComplete : public TSetupPage {
 public:
  explicit TfmComplete(TfmMain& main);

  QCheckBox* ReadMe() const { return read_me_; }
  QPushButton* FinishButton() const { return finish_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FinishClick();

  QCheckBox* read_me_;
  QPushButton* finish_;
};

}  // namespace lexhound
