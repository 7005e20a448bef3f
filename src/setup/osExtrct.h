#pragma once

#include <string>

#include "setup/SetupPage.h"

class QLabel;
class QProgressBar;

namespace lexhound {

// The installation's progress: the file being extracted and the share of the archives done. The
// extraction stops at its next report once this page is hidden, which is what Cancel does.
class TfmExtract : public TSetupPage {
 public:
  explicit TfmExtract(TfmMain& main);

  void ShowFile(const std::string& file);
  void ShowProgress(int percent);
  QProgressBar* Progress() const { return progress_; }
  QLabel* FileLabel() const { return file_; }

 protected:
  // The hourglass shows while the page does.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QProgressBar* progress_;
  QLabel* file_;
  bool busy_cursor_ = false;
};

}  // namespace lexhound
