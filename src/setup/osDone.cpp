/*
 * Builds the completion page, whose readme check box mirrors the program's ReadMeChecked in both
 * directions and is shown only when the program reports a readme. Finish and Escape both open the
 * readme when asked and then end the program as completed.
 */
#include "setup/osDone.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/SetupProgram.h"
#include "setup/osMain.h"

namespace lexhound {

TfmComplete::TfmComplete(TfmMain& main) : TSetupPage(main, "Setup Complete", 100, true) {
  setObjectName("fmComplete");
  AddText("The software has been properly installed.");
  read_me_ = new QCheckBox("View readme.txt");
  read_me_->setObjectName("cbReadMe");
  read_me_->setChecked(Program().ReadMeChecked);
  connect(read_me_, &QCheckBox::toggled, this, [this](bool checked) { Program().ReadMeChecked = checked; });
  Text().addWidget(read_me_);
  Text().addStretch();
  finish_ = AddButton("Finish", 376, [this] { FinishClick(); });
  finish_->setDefault(true);
  SetEscapeButton(finish_);
}

void TfmComplete::showEvent(QShowEvent* event) {
  read_me_->setVisible(Program().ReadMeExists());
  TSetupPage::showEvent(event);
}

void TfmComplete::FinishClick() {
  // isHidden tests the box's own hidden state, set in showEvent, not whether the page is on
  // screen.
  if (!read_me_->isHidden() && read_me_->isChecked()) {
    Program().Steps().Platform().ViewTextFile(Program().Steps().InstallDir + "\\readme.txt");
  }
  main_.Terminate(true);
}

}  // namespace lexhound
