#pragma once

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;

namespace lexhound {

class TSetupPage;
class TSetupProgram;
class TfmComplete;
class TfmCompilers;
class TfmDirectory;
class TfmDrivers;
class TfmExtract;
class TfmFailure;
class TfmLicense;
class TfmPackages;
class TfmUninstall;
class TfmWelcome;

// The setup's background window and the wizard's windows over one TSetupProgram, which does the
// work: the pages edit its choices and call its sequences, exactly as the scripted mode does.
//
// Creating the window starts the program (detection, the log's start sections, the archives and the
// script) and shows the first page: Welcome, or Uninstall in uninstall mode. Destroying it ends the
// program: the log's end section, and the install log moved to the install directory.
class TfmMain : public QWidget {
 public:
  explicit TfmMain(TSetupProgram& program);
  ~TfmMain() override;

  TSetupProgram& Program() const { return program_; }

  // The pages, in the order they were created, which decides ties of navigation.
  const std::vector<TSetupPage*>& Pages() const { return pages_; }
  TfmWelcome& Welcome() const { return *welcome_; }
  TfmLicense& License() const { return *license_; }
  TfmCompilers& Compilers() const { return *compilers_; }
  TfmDrivers& Drivers() const { return *drivers_; }
  TfmPackages& Packages() const { return *packages_; }
  TfmDirectory& Directory() const { return *directory_; }
  TfmExtract& Extract() const { return *extract_; }
  TfmComplete& Complete() const { return *complete_; }
  TfmFailure& Failure() const { return *failure_; }
  TfmUninstall& Uninstall() const { return *uninstall_; }

  // The page in front, and the page the Failure page returns to.
  TSetupPage* ActivePage() const { return active_; }
  TSetupPage* ReturnPage() const { return return_page_; }

  // Moves to the page of the next larger Tag (forward) or the next smaller one; arriving at the
  // extraction page runs the installation and then moves on to the Complete page.
  void ChangePage(bool forward);
  void NextPage() { ChangePage(true); }
  void PriorPage() { ChangePage(false); }
  void ShowFailure();
  void ResumePage();
  // The page's picture panel receives the Welcome page's picture.
  void CopyPicture(TSetupPage& page);

  // Ends the program: the pages go and the event loop ends. `completed` when the installation or
  // the removal ran.
  void Terminate(bool completed);
  bool Ended() const { return ended_; }
  bool Completed() const { return completed_; }

  QLabel* Title() const { return title_; }

 private:
  void ShowPage(TSetupPage& page);
  void HidePage(TSetupPage& page);

  TSetupProgram& program_;
  QLabel* title_ = nullptr;
  std::unique_ptr<TfmExtract> extract_;
  std::unique_ptr<TfmLicense> license_;
  std::unique_ptr<TfmCompilers> compilers_;
  std::unique_ptr<TfmDirectory> directory_;
  std::unique_ptr<TfmComplete> complete_;
  std::unique_ptr<TfmFailure> failure_;
  std::unique_ptr<TfmDrivers> drivers_;
  std::unique_ptr<TfmPackages> packages_;
  std::unique_ptr<TfmWelcome> welcome_;
  std::unique_ptr<TfmUninstall> uninstall_;
  std::vector<TSetupPage*> pages_;
  TSetupPage* active_ = nullptr;
  TSetupPage* return_page_ = nullptr;
  bool ended_ = false;
  bool completed_ = false;
};

// True when a desktop session is there to show the wizard on.
bool DisplayAvailable();

}  // namespace lexhound
