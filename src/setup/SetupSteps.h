#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/SetupPlatform.h"
#include "setup/SetupScript.h"
#include "setup/Unzipper.h"
#include "setup/osUtils.h"

namespace lexhound {

// A setup archive: the reader with the path as it was loaded (the compiler code is read from it).
struct TSetupArchive {
  std::string FileName;
  TUnzipper Unzipper;  // Tag: the compiler index the archive serves, -1 for every compiler
};

// What the wizard's pages hold when the steps read them.
struct TSetupAnswers {
  TCompilers Checked = 0;     // the compiler page's checked boxes, enabled or not
  TCompilers Selected = 0;    // the compiler page's checked and enabled boxes
  std::string Drivers = "b";  // the letters of the driver page's checked boxes
  bool Conservative = true;   // the packages page's choice
};

// How the steps show their progress and learn of a cancel.
struct TSetupView {
  std::function<bool()> ExtractionVisible = [] { return true; };
  std::function<void(const std::string&)> ShowFile = [](const std::string&) {};
  std::function<void(int)> ShowProgress = [](int) {};
  std::function<void()> ProcessMessages = [] {};
};

// The archives, the setup script and the file steps of an installation, with the log they write.
// Paths are Windows-shaped texts; the platform maps them to this machine's files.
class TSetupSteps {
 public:
  // `params` is the command line, the program's own path first; `program_dir` the folder the
  // archives lie in.
  TSetupSteps(TSetupPlatform& platform, std::vector<std::string> params, std::string program_dir);

  TSetupPlatform& Platform() { return platform_; }
  TSetupLog& Log() { return log_; }
  const std::vector<std::string>& Params() const { return params_; }
  TSetupAnswers& Answers() { return answers_; }
  const TSetupAnswers& Answers() const { return answers_; }
  TSetupView& View() { return view_; }

  std::string InstallDir;
  std::string LastFile;
  std::string SystemDir;
  std::string WindowsDir;
  std::vector<std::unique_ptr<TSetupArchive>> ZipFiles;
  TScriptTree Files;

  void LoadZipFiles();
  void LoadFileList(const std::string& name);
  // Sets each archive's compiler index; returns the set of compilers that have an archive.
  TCompilers FindArchiveCompilers();
  bool DriverSelected(const std::string& letter) const;
  void IdentifyFiles();
  void ExtractFiles();
  void MoveFiles();
  void DeleteFiles(const std::string& folder, const std::string& mask, const std::string& version);
  std::string FileVersionText(const std::string& file) const;

  // The extraction page's text for a path: longer than 40 characters, it loses leading folders.
  static std::string ShortFileName(std::string path);

 private:
  // The ordinary files of a folder (not folders, not hidden) whose names match a mask with "*" and
  // "?", letter case ignored, sorted by name.
  std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& mask) const;
  void ReportItem(const TZipItem& item, bool& abort);

  TSetupPlatform& platform_;
  std::vector<std::string> params_;
  std::string program_dir_;
  TSetupLog log_;
  TSetupAnswers answers_;
  TSetupView view_;
};

// True when `name` matches the mask ("*" any run, "?" one character), letter case ignored.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace lexhound
