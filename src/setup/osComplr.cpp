/*
 * Builds the compiler selection page from the program's compiler boxes, one captioned check box
 * each, plus the update note whose visibility the program decides, and hands the selection back to
 * the program whenever the page is hidden.
 */
#include "setup/osComplr.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "setup/SetupProgram.h"

namespace lexhound {

namespace {

QString Caption(int index) {
  // Indexes below 9 take the first caption, numbered index + 1 (index 3 gives 4); from 9 on they
  // take the second, numbered index − 7 (index 9 gives 2).
  return index < 9 ? QString("Delphi %1").arg(index + 1) : QString("C++ Builder %1").arg(index - 7);
}

}  // namespace

TfmCompilers::TfmCompilers(TfmMain& main) : TSetupPage(main, "Select Compilers", 30, true) {
  setObjectName("fmCompilers");
  AddText("Please select the compilers you wish to use:");
  for (TSetupBox& box : Program().CompilerBoxes()) {
    QCheckBox* check = NewBox(box, Caption(box.Index));
    check->setVisible(box.Index >= 3 && box.Index <= 6);
    Text().addWidget(check);
  }
  note_ = AddText(
      "Lexhound requires that Delphi 4 have at least Update Patch #2 installed.  The patch can be "
      "downloaded from the Delphi updates page of the Borland web site.");
  note_->setObjectName("Label2");
  note_->setVisible(Program().Delphi4NoteVisible());
  Text().addStretch();
  AddNavigation();
}

void TfmCompilers::hideEvent(QHideEvent* event) {
  Program().LeaveCompilerPage();
  TSetupPage::hideEvent(event);
}

}  // namespace lexhound
