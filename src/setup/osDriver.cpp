/*
 * Builds the driver selection page: one check box per driver box of the program, captioned by
 * matching the box's index against the letters of a fixed table. Next hands the selection to the
 * program, then has the packages page redraw its choice, and only then moves on. This way the
 * packages page shows the state the driver selection produced.
 */
#include "setup/osDriver.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <utility>

#include "setup/SetupProgram.h"
#include "setup/osMain.h"
#include "setup/osPkgIDE.h"

namespace lexhound {

namespace {

// A doubled ampersand shows as one.
constexpr std::pair<char, const char*> kCaptions[] = {
    {'b', "Borland TTable && TQuery (Borland)"},
    {'m', "ADO (Borland)"},
    {'a', "Advantage Database Server (Extended Systems)"},
    {'p', "Apollo (Vista Software)"},
    {'d', "DBISAM (Elevate Software)"},
    {'s', "dbExpress Beta (Borland)"},
    {'o', "Direct Oracle Access (Allround Automations)"},
    {'f', "FlashFiler (TurboPower Software)"},
    {'h', "Halcyon (Griffen Solutions)"},
    {'e', "InterBase Express (Borland)"},
    {'i', "InterBase Objects (CPS)"},
    {'x', "ODBC Express (Korbitec)"},
    {'z', "Topaz (Software Science Inc)"},
};

}  // namespace

TfmDrivers::TfmDrivers(TfmMain& main) : TSetupPage(main, "Select Drivers", 40, false) {
  setObjectName("fmDrivers");
  Text().setSpacing(6);
  AddText("Please select which drivers you wish installed:");
  auto* boxes = new QVBoxLayout;
  boxes->setSpacing(0);
  for (TSetupBox& box : Program().DriverBoxes()) {
    // A box whose index matches no letter gets an empty caption; the letters are unique, so at
    // most one entry matches.
    const char* caption = "";
    for (const auto& [letter, text] : kCaptions) {
      if (letter == box.Index) caption = text;
    }
    boxes->addWidget(NewBox(box, caption));
  }
  Text().addLayout(boxes);
  AddText(
      "Third party drivers are supported for package based compilers.  Please see "
      "c:\\lexhound2\\doc\\drivers.htm for package names.");
  AddText(
      "These products change often: the drivers were tested with the versions listed in drivers.htm.  "
      "Updated drivers can be found on the Corvale Labs web site.");
  Text().addStretch();
  AddNavigation([this] { NextClick(); });
}

void TfmDrivers::NextClick() {
  // On every pass: the user's earlier choice on the packages page gives way to what the drivers need.
  Program().LeaveDriverPage();
  // Must follow LeaveDriverPage, or the packages page would show the choice from before the
  // drivers were read.
  main_.Packages().ShowChoice();
  main_.NextPage();
}

}  // namespace lexhound
