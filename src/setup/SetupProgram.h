#pragma once

#include <functional>
#include <string>
#include <vector>

#include "setup/osBorlnd.h"

namespace lexhound {

// The Failure page's message, and the one it shows when no archives lie beside the program.
inline constexpr const char* kNotInstalled =
    "This software has not been properly installed and will not work correctly if you try to use it.";
inline constexpr const char* kZipFilesMissing =
    "Zip files are missing.  Please download the zip files of Lexhound 2 from the Corvale Labs web site and "
    "place them beside this setup program.";

// A check box of the wizard as the steps and the log see it.
struct TSetupBox {
  const char* Name;
  int Index;  // compiler index, or the driver letter
  bool Checked = false;
  bool Enabled = true;
};

// The setup program without its windows: start-up, the choices of the wizard's pages, the install
// and uninstall sequences and the end. The wizard shows and edits the choices; the scripted mode
// sets them from answers.
class TSetupProgram {
 public:
  // `params` is the command line with the program's own path first.
  TSetupProgram(TSetupPlatform& platform, std::vector<std::string> params, std::string program_dir);

  static bool IsUninstall(const std::vector<std::string>& params);

  // Message boxes: an error with OK, a Yes/No question whose default is No.
  std::function<void(const std::string& text)> ShowError = [](const std::string&) {};
  std::function<bool(const std::string& caption, const std::string& text)> AskYesNo =
      [](const std::string&, const std::string&) { return false; };

  // Detection, the log's start sections, the archives and the script, and the pages' defaults.
  void Start();
  // The log's end section; the install log moves to the install directory.
  void Finish();

  bool Uninstall() const { return uninstall_; }
  TSetupSteps& Steps() { return steps_; }
  TBorlandIDEs& IDEs() { return ides_; }

  std::vector<TSetupBox>& CompilerBoxes() { return compiler_boxes_; }
  std::vector<TSetupBox>& DriverBoxes() { return driver_boxes_; }
  TSetupBox* Box(std::string_view name);
  bool Aggressive() const { return !steps_.Answers().Conservative; }
  void SetAggressive(bool value) { steps_.Answers().Conservative = !value; }
  bool ReadMeChecked = true;

  // What leaving the compiler and driver pages forward does to the choices.
  void LeaveCompilerPage();
  void LeaveDriverPage();

  // The compiler page's note that Delphi 4 needs its second update: shown when the Delphi 4 box
  // starts checked and Delphi 4's key does not record that update.
  bool Delphi4NoteVisible() const { return delphi4_note_; }

  // The readme the Complete page offers, when the install directory holds one.
  bool ReadMeExists();

  bool IDERunning();
  bool CheckDirectories();
  void LogForms();
  void RunInstall();
  void RunUninstall();
  void RemovePackages();
  void DeleteTree(std::string folder);
  bool FilesPresent(const std::string& folder, const std::string& names);

 private:
  TSetupPlatform& platform_;
  bool uninstall_;
  TSetupSteps steps_;
  TBorlandIDEs ides_;
  std::vector<TSetupBox> compiler_boxes_;
  std::vector<TSetupBox> driver_boxes_;
  bool delphi4_note_ = false;
};

}  // namespace lexhound
