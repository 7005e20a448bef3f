#pragma once

#include "setup/SetupPage.h"

class QTextEdit;

namespace lexhound {

// The licence agreement; "I Agree" goes on.
class TfmLicense : public TSetupPage {
 public:
  explicit TfmLicense(TfmMain& main);

  QTextEdit* Agreement() const { return agreement_; }

 private:
  QTextEdit* agreement_;
};

}  // namespace lexhound
