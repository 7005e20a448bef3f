/*
 * Builds the failure page with a message that starts as kNotInstalled and can be replaced by
 * SetMessage; Prior asks the main window to resume the page it left, while Finish and Escape end
 * the program as not completed.
 */
#include "setup/osFail.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/SetupProgram.h"
#include "setup/osMain.h"

namespace lexhound {

TfmFailure::TfmFailure(TfmMain& main) : TSetupPage(main, "Setup Incomplete", 200, true) {
  setObjectName("fmFailure");
  message_ = AddText(kNotInstalled);
  message_->setObjectName("lblMessage");
  Text().addStretch();
  prior_ = AddButton("<< Prior", 216, [this] { main_.ResumePage(); });
  finish_ = AddButton("Finish", 376, [this] { main_.Terminate(false); });
  finish_->setDefault(true);
  SetEscapeButton(finish_);
}

void TfmFailure::SetMessage(const std::string& text) { message_->setText(QString::fromStdString(text)); }

}  // namespace lexhound
