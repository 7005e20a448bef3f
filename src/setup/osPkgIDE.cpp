/*
 * Builds the wizard page that chooses between conservative and aggressive package installation:
 * explanatory text and two exclusive radio buttons in the page's text column, above the
 * navigation. The choice lives in the program. The checked radio is read from it once the controls
 * exist, and only then is the write-back connected, so building the page never changes the choice.
 */
#include "setup/osPkgIDE.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "setup/SetupProgram.h"

namespace lexhound {

TfmPackages::TfmPackages(TfmMain& main) : TSetupPage(main, "Package IDE Installation", 45, false) {
  setObjectName("fmPackages");
  Text().setSpacing(3);
  AddText("Setup can install precompiled Lexhound packages into your development environment.");
  // Adds one radio button and, under it, its explanation indented 18 pixels to line up with the
  // button's caption; the button is returned to be kept.
  const auto add_choice = [this](const char* name, const char* caption, const char* explanation) {
    auto* radio = new QRadioButton(caption);
    radio->setObjectName(name);
    Text().addWidget(radio);
    QLabel* text = AddText(explanation);
    text->setContentsMargins(18, 0, 0, 0);
    return radio;
  };
  // The two share a parent, so checking one clears the other.
  conservative_ =
      add_choice("rbConservative", "Conservative package installation",
                 "Setup confirms that dependent packages are installed and checks that the versions "
                 "are correct. This option requires that dependent packages maintain up to date "
                 "version numbers.");
  aggressive_ = add_choice("rbAggressive", "Aggressive package installation",
                           "Setup confirms that dependent packages are installed, but the versions are not "
                           "checked. When version numbers are not checked, it is possible that the Lexhound "
                           "package will no properly load when Delphi or C++Builder is started.");
  AddText(
      "When Lexhound precompiled packages fail to install, it is usually due to difference in the version of "
      "dependent package(s). Recompiling the Lexhound package as described in readme.txt usually solves the "
      "problem.");
  AddText(
      "The Packages section of the setup log file may be useful in diagnosing package installation issues.");
  Text().addStretch();
  ShowChoice();
  // Only the aggressive button is connected: checking either button toggles it on or off, so this
  // one handler keeps the program's choice in step.
  connect(aggressive_, &QRadioButton::toggled, this,
          [this](bool checked) { Program().SetAggressive(checked); });
  AddNavigation();
}

void TfmPackages::ShowChoice() { (Program().Aggressive() ? aggressive_ : conservative_)->setChecked(true); }

}  // namespace lexhound
