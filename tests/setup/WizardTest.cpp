// The wizard on Qt's offscreen platform, clicked through on the tests' fake machine. Every page is
// rendered to SCREENSHOTS/setup-<caption>.png on the way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <sstream>

#include "setup/LocalPlatform.h"
#include "setup/SetupProgram.h"
#include "setup/SetupRig.h"
#include "setup/SetupScripted.h"
#include "setup/osComplr.h"
#include "setup/osDirect.h"
#include "setup/osDone.h"
#include "setup/osDriver.h"
#include "setup/osExtrct.h"
#include "setup/osFail.h"
#include "setup/osMain.h"
#include "setup/osPkgIDE.h"
#include "setup/osRemove.h"
#include "setup/osWelcom.h"
#include "support/TestSupport.h"

// Fontconfig keeps a cache for the life of the process, which Qt never gives back.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace lexhound {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

void EnsureApplication() {
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "setup_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

void Screenshot(QWidget& window) {
  const QString folder = LEXHOUND_SCREENSHOTS;
  QDir().mkpath(folder);
  const QString file = folder + "/setup-" + window.windowTitle().toLower().replace(' ', '-') + ".png";
  EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
}

// The machine, with the readme viewer's calls recorded instead of a viewer started.
class RecordingMachine : public TLocalPlatform {
 public:
  using TLocalPlatform::TLocalPlatform;
  bool ViewTextFile(std::string_view file) override {
    viewed.emplace_back(file);
    return true;
  }
  std::vector<std::string> viewed;
};

class WizardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }

  void SetUp() override {
    test::BuildFakeMachine(machine_);
    test::WriteSetupArchives(machine_);
  }

  // The wizard over a program with these switches; its message boxes are recorded, and the
  // questions answered with `yes_`.
  TfmMain& Open(std::vector<std::string> switches = {}) {
    wizard_.reset();
    switches.insert(switches.begin(), "c:\\setup\\setup.exe");
    program_ = std::make_unique<TSetupProgram>(machine_, switches, "c:\\setup");
    wizard_ = std::make_unique<TfmMain>(*program_);
    program_->ShowError = [this](const std::string& text) { errors_.push_back(text); };
    program_->AskYesNo = [this](const std::string& caption, const std::string&) {
      questions_.push_back(caption);
      return yes_;
    };
    return *wizard_;
  }

  void TearDown() override { wizard_.reset(); }

  // Ends the program as the event loop's end would: the window goes, the log is closed.
  void Close() { wizard_.reset(); }

  // The caption of the page in front; the other pages are hidden.
  std::string Active() const {
    TSetupPage* active = wizard_->ActivePage();
    for (TSetupPage* page : wizard_->Pages()) {
      EXPECT_EQ(page->isVisible(), page == active) << page->windowTitle().toStdString();
    }
    return active == nullptr ? "" : active->windowTitle().toStdString();
  }

  static void Click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    button->click();
  }

  // Presses Next from the Welcome page until the page of that caption is in front.
  void GoTo(const std::string& caption) {
    for (int pages = 0; pages < 6 && Active() != caption && Active() != "Directory"; ++pages) {
      Click(wizard_->ActivePage()->NextButton());
    }
    ASSERT_EQ(Active(), caption);  // Next on the Directory page would install
  }

  test::TempDir root_;
  RecordingMachine machine_{root_.Path(), {"/proc", "true"}};
  std::unique_ptr<TSetupProgram> program_;
  std::unique_ptr<TfmMain> wizard_;
  std::vector<std::string> errors_;
  std::vector<std::string> questions_;
  bool yes_ = false;
};

TEST_F(WizardTest, InstallAndRemovalClickedThroughEndLikeTheScriptedRun) {
  // The same run in scripted mode on a second machine.
  test::TempDir scripted_root;
  TLocalPlatform scripted(scripted_root.Path(), {"/proc", "true"});
  test::BuildFakeMachine(scripted);
  test::WriteSetupArchives(scripted);
  const auto run_scripted = [&](std::vector<std::string> params, const std::string& answers) {
    TSetupProgram program(scripted, params, "c:\\setup");
    TStringList lines;
    lines.SetText(answers);
    std::ostringstream messages;
    return RunScriptedSetup(program, lines, messages);
  };
  ASSERT_EQ(run_scripted({"c:\\setup\\setup.exe"}, "Drivers=bf\nReadMe=0\n"), 0);

  TfmMain& wizard = Open();
  Screenshot(wizard);
  EXPECT_EQ(wizard.Title()->text().toStdString(), "Corvale Labs Lexhound 2.20");
  EXPECT_FALSE(wizard.isEnabled());
  EXPECT_EQ(Active(), "Welcome");
  Screenshot(*wizard.ActivePage());
  Click(wizard.Welcome().NextButton());
  EXPECT_EQ(Active(), "License");
  EXPECT_EQ(wizard.ActivePage()->NextButton()->text().toStdString(), "I Agree >>");
  Screenshot(*wizard.ActivePage());
  Click(wizard.ActivePage()->NextButton());

  ASSERT_EQ(Active(), "Select Compilers");
  Screenshot(*wizard.ActivePage());
  const struct {
    const char* box;
    bool shown, checked, enabled;
  } compilers[] = {
      {"cbD4", true, false, false},  {"cbD5", true, true, false},   // found, but no archive serves it
      {"cbD7", true, true, true},    {"cbCB6", false, true, true},  // hidden, still installed
      {"cbD1", false, false, false},
  };
  for (const auto& c : compilers) {
    QCheckBox* box = wizard.Compilers().Box(c.box);
    ASSERT_NE(box, nullptr) << c.box;
    EXPECT_EQ(box->isVisible(), c.shown) << c.box;
    EXPECT_EQ(box->isChecked(), c.checked) << c.box;
    EXPECT_EQ(box->isEnabled(), c.enabled) << c.box;
  }
  EXPECT_EQ(wizard.Compilers().Box("cbD7")->text().toStdString(), "Delphi 7");
  EXPECT_TRUE(wizard.Compilers().Delphi4Note()->isHidden());
  Click(wizard.ActivePage()->NextButton());

  ASSERT_EQ(Active(), "Select Drivers");
  Screenshot(*wizard.ActivePage());
  EXPECT_EQ(wizard.Drivers().Box("cbBorland")->text().toStdString(), "Borland TTable && TQuery (Borland)");
  // Preselected from Delphi 5's palette pages and known packages; the user keeps the FlashFiler driver.
  for (const char* name : {"cbADO", "cbDOA"}) {
    EXPECT_TRUE(wizard.Drivers().Box(name)->isChecked()) << name;
    Click(wizard.Drivers().Box(name));
  }
  EXPECT_TRUE(wizard.Drivers().Box("cbFF")->isChecked());
  Click(wizard.ActivePage()->NextButton());

  ASSERT_EQ(Active(), "Package IDE Installation");
  Screenshot(*wizard.ActivePage());
  EXPECT_TRUE(wizard.Packages().Conservative()->isChecked());
  Click(wizard.ActivePage()->NextButton());

  ASSERT_EQ(Active(), "Directory");
  Screenshot(*wizard.ActivePage());
  EXPECT_EQ(wizard.Directory().Path()->text(), "c:\\lexhound2");
  // The extraction page as the extraction reports its first file.
  std::string shown_file;
  QTimer::singleShot(0, [&] {
    Screenshot(wizard.Extract());
    shown_file = wizard.Extract().FileLabel()->text().toStdString();
  });
  Click(wizard.ActivePage()->NextButton());
  EXPECT_EQ(shown_file, "c:\\lexhound2\\readme.txt");
  EXPECT_EQ(wizard.Extract().Progress()->value(), 100);
  EXPECT_EQ(errors_, std::vector<std::string>{});

  ASSERT_EQ(Active(), "Setup Complete");
  Screenshot(*wizard.ActivePage());
  EXPECT_TRUE(wizard.Complete().ReadMe()->isVisible());
  Click(wizard.Complete().ReadMe());
  Click(wizard.Complete().FinishButton());
  EXPECT_TRUE(wizard.Ended() && wizard.Completed());
  EXPECT_TRUE(machine_.viewed.empty());
  Close();

  const auto log = [](const TLocalPlatform& machine, const char* file) {
    return ReadFile(machine.LocalPath(file));
  };
  EXPECT_EQ(log(machine_, "c:\\lexhound2\\setup.log"), log(scripted, "c:\\lexhound2\\setup.log"));
  EXPECT_EQ(test::MachineSnapshot(root_.Path()), test::MachineSnapshot(scripted_root.Path()));

  // The removal: Uninstall, both questions answered Yes, then Done ends the program.
  ASSERT_EQ(run_scripted({"c:\\setup\\setup.exe", "/UNINSTALL"}, "DeleteDirectory=yes\n"), 0);
  Open({"/UNINSTALL"});
  yes_ = true;
  EXPECT_EQ(Active(), "Uninstall");
  Screenshot(*wizard_->ActivePage());
  TfmUninstall& page = wizard_->Uninstall();
  EXPECT_FALSE(page.Picture()->pixmap().isNull());
  Click(page.UninstallButton());
  EXPECT_EQ(questions_, (std::vector<std::string>{"Delete Directory", "Confirm Delete Directory"}));
  EXPECT_EQ(page.UninstallButton()->text().toStdString(), "Done");
  EXPECT_FALSE(page.CancelButton()->isEnabled());
  EXPECT_FALSE(wizard_->Ended());
  Click(page.UninstallButton());
  EXPECT_TRUE(wizard_->Ended() && wizard_->Completed());
  EXPECT_EQ(questions_.size(), 2u);  // the second press removed nothing more
  Close();
  EXPECT_EQ(log(machine_, "c:\\lh2remove.log"), log(scripted, "c:\\lh2remove.log"));
  EXPECT_EQ(test::MachineSnapshot(root_.Path()), test::MachineSnapshot(scripted_root.Path()));
  EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\lexhound2")));
}

TEST_F(WizardTest, CancelLeadsToTheFailurePageAndPriorBackToThePageLeft) {
  const struct {
    std::string page;
    bool by_closing;  // the window's close button instead of Cancel
  } cases[] = {
      {"Welcome", false},
      {"License", false},
      {"Select Compilers", true},
      {"Select Drivers", false},
      {"Package IDE Installation", false},
      {"Directory", true},
  };
  for (const auto& c : cases) {
    Open();
    GoTo(c.page);
    if (c.by_closing) {
      wizard_->ActivePage()->close();
    } else {
      Click(wizard_->ActivePage()->CancelButton());
    }
    ASSERT_EQ(Active(), "Setup Incomplete") << c.page;
    TfmFailure& failure = wizard_->Failure();
    EXPECT_EQ(failure.Message()->text().toStdString(), kNotInstalled);
    EXPECT_FALSE(failure.Picture()->pixmap().isNull());
    wizard_->NextPage();  // no page lies beyond the Failure page
    EXPECT_EQ(Active(), "Setup Incomplete");
    Click(failure.PriorButton());
    EXPECT_EQ(Active(), c.page);
  }
  // Prior on the License page returns to Welcome, never to Uninstall, which has the same Tag.
  Open();
  GoTo("License");
  Click(wizard_->ActivePage()->PriorButton());
  EXPECT_EQ(Active(), "Welcome");

  // Finish on the Failure page ends the program before anything was installed.
  Click(wizard_->ActivePage()->CancelButton());
  Screenshot(*wizard_->ActivePage());
  Click(wizard_->Failure().FinishButton());
  EXPECT_TRUE(wizard_->Ended());
  EXPECT_FALSE(wizard_->Completed());
  Close();
  const std::string log = ReadFile(machine_.LocalPath("c:\\lh2setup.log"));
  EXPECT_EQ(log.find("[Application]"), std::string::npos);
  EXPECT_NE(log.find("[LoadFileList]\r\nZipFile=c:\\setup\\lh220.zip\r\n[SearchPaths]\r\n"),
            std::string::npos);
}

TEST_F(WizardTest, DriversPageResetsThePackageChoiceOnEveryPass) {
  Open();
  GoTo("Select Drivers");
  TfmPackages& packages = wizard_->Packages();
  for (const char* forcing : {"cbIBO", "cbOE", "cbTopaz"}) {
    Click(wizard_->Drivers().Box(forcing));
    Click(wizard_->ActivePage()->NextButton());
    ASSERT_EQ(Active(), "Package IDE Installation");
    EXPECT_TRUE(packages.Aggressive()->isChecked()) << forcing;
    EXPECT_FALSE(packages.Conservative()->isChecked()) << forcing;
    Click(packages.Conservative());  // the user's choice, undone by the next pass
    EXPECT_FALSE(packages.Aggressive()->isChecked());
    EXPECT_FALSE(program_->Aggressive());
    Click(packages.PriorButton());
    Click(wizard_->ActivePage()->NextButton());
    EXPECT_TRUE(packages.Aggressive()->isChecked()) << forcing;
    EXPECT_TRUE(program_->Aggressive()) << forcing;

    Click(packages.PriorButton());
    Click(wizard_->Drivers().Box(forcing));
    Click(wizard_->ActivePage()->NextButton());
    EXPECT_TRUE(packages.Conservative()->isChecked()) << forcing;
    Click(packages.Aggressive());
    EXPECT_TRUE(program_->Aggressive());
    Click(packages.PriorButton());
    Click(wizard_->ActivePage()->NextButton());
    EXPECT_TRUE(packages.Conservative()->isChecked()) << forcing;
    EXPECT_FALSE(program_->Aggressive()) << forcing;
    Click(packages.PriorButton());
  }
}

TEST_F(WizardTest, PagesStayWhenTheyCannotGoOn) {
  // A running IDE: the message, and the Welcome page, or the Uninstall page, stays as it was.
  const fs::path processes = root_.Path() / "proc";
  test::WriteFile(processes / "41" / "comm", "delphi32.exe\n");
  RecordingMachine busy(root_.Path(), {processes, "true"});
  for (const bool uninstall : {false, true}) {
    std::vector<std::string> errors;
    std::vector<std::string> params{"c:\\setup\\setup.exe"};
    if (uninstall) params.push_back("-u");
    TSetupProgram program(busy, params, "c:\\setup");
    TfmMain wizard(program);
    program.ShowError = [&](const std::string& text) { errors.push_back(text); };
    TSetupPage& page = uninstall ? static_cast<TSetupPage&>(wizard.Uninstall()) : wizard.Welcome();
    Click(uninstall ? wizard.Uninstall().UninstallButton() : page.NextButton());
    EXPECT_EQ(wizard.ActivePage(), &page);
    EXPECT_EQ(
        errors,
        std::vector<std::string>{
            "Setup has detected a copy of Delphi or C++Builder running.  Please close the application."});
    if (uninstall) {
      EXPECT_FALSE(wizard.Uninstall().Removed());
      EXPECT_EQ(wizard.Uninstall().UninstallButton()->text().toStdString(), "Uninstall");
      EXPECT_TRUE(page.CancelButton()->isEnabled());
    }
  }

  // A directory that cannot be made: the message, the page stays with the input focus on the path.
  test::WriteFile(machine_.LocalPath("c:\\file"), "a file, not a folder");
  Open();
  GoTo("Directory");
  QLineEdit* path = wizard_->Directory().Path();
  path->setText("c:\\file\\below");
  Click(wizard_->ActivePage()->NextButton());
  EXPECT_EQ(Active(), "Directory");
  EXPECT_EQ(errors_, std::vector<std::string>{"Invalid directory name"});
  EXPECT_EQ(wizard_->Directory().focusWidget(), path);

  // Browse: the picker's folder comes back as a path of the machine.
  fs::create_directories(machine_.LocalPath("c:\\tools\\lexhound"));
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* picker = qobject_cast<QFileDialog*>(window);
      if (picker == nullptr || !picker->isVisible()) continue;
      EXPECT_EQ(picker->windowTitle().toStdString(), "Select Directory");
      picker->selectFile(QString::fromStdString(machine_.LocalPath("c:\\tools\\lexhound").string()));
      static_cast<QDialog*>(picker)->accept();  // QFileDialog hides its accept()
      if (picker->isVisible()) {
        ADD_FAILURE() << "the picker refused the folder";
        picker->reject();
      }
    }
  });
  Click(wizard_->Directory().BrowseButton());
  EXPECT_EQ(path->text().toStdString(), "c:\\tools\\lexhound");

  // No archives: Next leads to the Failure page with its own message.
  for (const char* archive : {"lh220.zip", "lh220d7.zip", "lh220cb6.zip"})
    fs::remove(machine_.LocalPath(std::string("c:\\setup\\") + archive));
  Open();
  Click(wizard_->Welcome().NextButton());
  EXPECT_EQ(Active(), "Setup Incomplete");
  EXPECT_EQ(wizard_->Failure().Message()->text().toStdString(), kZipFilesMissing);
  Click(wizard_->Failure().PriorButton());
  EXPECT_EQ(Active(), "Welcome");
}

TEST_F(WizardTest, InstallationThatStopsLeavesTheExtractionPageUpUntilCancelled) {
  // Cancel while the files are extracted: the extraction stops at its next report.
  Open();
  GoTo("Directory");
  QTimer::singleShot(0, [&] { Click(wizard_->Extract().CancelButton()); });
  Click(wizard_->ActivePage()->NextButton());
  EXPECT_EQ(Active(), "Setup Incomplete");
  EXPECT_TRUE(wizard_->Failure().PriorButton()->isHidden());
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Click(wizard_->Failure().FinishButton());
  Close();
  const std::string log = ReadFile(machine_.LocalPath("c:\\lexhound2\\setup.log"));
  EXPECT_NE(log.find("[ExtractFiles]\r\nc:\\lexhound2\\readme.txt\r\n[SearchPaths]"), std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\lexhound2\\lxbase.int")));

  // A step that fails: its message, and the extraction page stays up; its Cancel gives up.
  test::WriteZip(machine_.LocalPath("c:\\setup\\lh220.zip"),
                 {{"filelist.txt", "readme.txt | Compiler=d0\n"}});
  errors_.clear();
  Open();
  GoTo("Directory");
  Click(wizard_->ActivePage()->NextButton());
  EXPECT_EQ(errors_, std::vector<std::string>{"Invalid compiler string"});
  EXPECT_EQ(Active(), "Installing Files");
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);  // the page's hourglass
  Click(wizard_->Extract().CancelButton());
  EXPECT_EQ(Active(), "Setup Incomplete");
  EXPECT_TRUE(wizard_->Failure().PriorButton()->isHidden());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WizardTest, CompletePageOffersTheReadmeOnlyWhenItIsThere) {
  Open();
  GoTo("Directory");
  Click(wizard_->ActivePage()->NextButton());
  ASSERT_EQ(Active(), "Setup Complete");
  TfmComplete& complete = wizard_->Complete();
  EXPECT_TRUE(complete.ReadMe()->isVisible());
  EXPECT_TRUE(complete.ReadMe()->isChecked());
  // The box follows the file each time the page is shown.
  fs::remove(machine_.LocalPath("c:\\lexhound2\\readme.txt"));
  complete.hide();
  complete.show();
  EXPECT_TRUE(complete.ReadMe()->isHidden());
  Click(complete.FinishButton());
  EXPECT_TRUE(machine_.viewed.empty());
  Close();

  Open();
  GoTo("Directory");
  Click(wizard_->ActivePage()->NextButton());
  Click(wizard_->Complete().FinishButton());
  EXPECT_EQ(machine_.viewed, std::vector<std::string>{"c:\\lexhound2\\readme.txt"});
}

}  // namespace
}  // namespace lexhound
