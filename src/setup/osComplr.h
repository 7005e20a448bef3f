#pragma once

#include "setup/SetupPage.h"

class QLabel;

namespace lexhound {

// The compilers to install for: one box per IDE version, checked when the IDE was found, enabled
// when an archive serves it. Only Delphi 4 to 7 are shown; hidden boxes still take part.
class TfmCompilers : public TSetupPage {
 public:
  explicit TfmCompilers(TfmMain& main);

  // The note that Delphi 4 needs its second update.
  QLabel* Delphi4Note() const { return note_; }

 protected:
  // Leaving the page, however, fixes the selection the installation reads.
  void hideEvent(QHideEvent* event) override;

 private:
  QLabel* note_;
};

}  // namespace lexhound
