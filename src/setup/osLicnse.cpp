/*
 * Builds the licence page: the agreement text in a read-only editor that fills the page's spare
 * height, with navigation whose forward button reads I Agree.
 */
#include "setup/osLicnse.h"

#include <QTextEdit>
#include <QVBoxLayout>

namespace lexhound {

namespace {

constexpr const char* kAgreement =
    "LEXHOUND 2 LICENSE AGREEMENT\n"
    "\n"
    "Corvale Labs grants you, the developer who installs this software, the right to use Lexhound 2 "
    "on any number of computers for the development of your own applications, and to distribute the "
    "runtime packages and the code compiled from Lexhound 2 as part of those applications without "
    "further fees.\n"
    "\n"
    "You may not distribute the design-time packages, the source code or the interface files of "
    "Lexhound 2, nor offer them as part of a development tool or component library of your own.\n"
    "\n"
    "The software is provided \"as is\", without warranty of any kind, express or implied. In no event "
    "shall Corvale Labs be liable for any damages arising from the use of this software, including the "
    "loss of data.\n"
    "\n"
    "By installing Lexhound 2 you accept the terms of this agreement. If you do not accept them, do not "
    "install the software.\n";

}  // namespace

TfmLicense::TfmLicense(TfmMain& main) : TSetupPage(main, "License", 20, false) {
  setObjectName("fmLicense");
  AddText("Please read the following License Agreement.");
  agreement_ = new QTextEdit;
  agreement_->setObjectName("reLicense");
  agreement_->setReadOnly(true);
  // The scroll bar stays even when the text fits, so the page layout does not shift.
  agreement_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // setPlainText shows the quotes and line breaks of the agreement literally, with no rich-text
  // parsing.
  agreement_->setPlainText(kAgreement);
  // Stretch factor 1 gives the editor all the height the labels do not take.
  Text().addWidget(agreement_, 1);
  AddText(
      "Click \"I Agree\" to accept the terms of the License Agreement.  Click Cancel to end the "
      "installation.");
  // No click handler is passed, only the caption of the forward button.
  AddNavigation(nullptr, "I Agree >>");
}

}  // namespace lexhound
