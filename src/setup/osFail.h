#pragma once

#include <string>

#include "setup/SetupPage.h"

class QLabel;

namespace lexhound {

// The end of an installation that was abandoned or could not go on. Prior returns to the page left.
class TfmFailure : public TSetupPage {
 public:
  explicit TfmFailure(TfmMain& main);

  void SetMessage(const std::string& text);
  QLabel* Message() const { return message_; }
  QPushButton* FinishButton() const { return finish_; }

 private:
  QLabel* message_;
  QPushButton* finish_;
};

}  // namespace lexhound
