/*
 * Holds the setup's choices and runs its sequences without any windows. The constructor builds the
 * steps, the IDE helper and the fixed compiler and driver box lists. Start detects and logs, then
 * derives each box's default. The Leave methods turn the boxes into the answers the steps read.
 * RunInstall and RunUninstall call the steps and IDE helpers in a fixed order, and Finish closes
 * the log. The user is reached only through the ShowError and AskYesNo callbacks, whose defaults
 * show nothing and answer No.
 */
#include "setup/SetupProgram.h"

#include <algorithm>
#include <filesystem>

namespace lexhound {

namespace fs = std::filesystem;

namespace {

constexpr const char* kIDERunningText =
    "Setup has detected a copy of Delphi or C++Builder running.  Please close the application.";
// Files that must all be present in a folder before RunUninstall offers to delete it.
constexpr const char* kMarkerFiles = "lxbase.int,lxmake.int,lxsearch.int";

// Where each IDE keeps the product's design packages below the install directory ("~": the letter).
std::string PackageTemplate(int index) {
  // Any index not listed gives the bare prefix with no IDE folder. Example: index 6 with letter
  // 'b' gives "\d7\lx20b70d.bpl".
  switch (index) {
    case 2:
      return "\\d3\\lx20~30d.dpl";
    case 3:
      return "\\d4\\lx20~40d.bpl";
    case 4:
      return "\\d5\\lx20~50d.bpl";
    case 5:
      return "\\d6\\lx20~60d.bpl";
    case 6:
      return "\\d7\\lx20~70d.bpl";
    case 10:
      return "\\cb3\\lx20~35d.bpl";
    case 11:
      return "\\cb4\\lx20~41d.bpl";
    case 12:
      return "\\cb5\\lx20~51d.bpl";
    case 13:
      return "\\cb6\\lx20~61d.bpl";
    default:
      return "\\lx20~";
  }
}

// Returns entry names in byte order. The error_code overloads never throw: on a failure to open or
// advance, the loop stops and returns what it has, possibly nothing.
std::vector<std::string> SortedEntries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// uninstall_ is initialised from params before steps_ moves them, and steps_ is built before ides_
// uses it. Both rely on the members' declaration order. cbBorland is the only box that starts
// checked.
TSetupProgram::TSetupProgram(TSetupPlatform& platform, std::vector<std::string> params,
                             std::string program_dir)
    : platform_(platform),
      uninstall_(IsUninstall(params)),
      steps_(platform, std::move(params), std::move(program_dir)),
      ides_(steps_),
      compiler_boxes_{{"cbD1", 0}, {"cbD2", 1},   {"cbD3", 2},   {"cbD4", 3},   {"cbD5", 4},  {"cbD6", 5},
                      {"cbD7", 6}, {"cbCB3", 10}, {"cbCB4", 11}, {"cbCB5", 12}, {"cbCB6", 13}},
      driver_boxes_{{"cbBorland", 'b', true}, {"cbADO", 'm'}, {"cbADS", 'a'}, {"cbApollo", 'p'},
                    {"cbDBISAM", 'd'},        {"cbDBX", 's'}, {"cbDOA", 'o'}, {"cbFF", 'f'},
                    {"cbHalcyon", 'h'},       {"cbIBX", 'e'}, {"cbIBO", 'i'}, {"cbOE", 'x'},
                    {"cbTopaz", 'z'}} {}

bool TSetupProgram::IsUninstall(const std::vector<std::string>& params) {
  // Skips the first element, the program path, unless the list is empty. Accepts -u, /u,
  // -uninstall or /uninstall in any letter case. Example: {"setup.exe", "/U"} gives true, while a
  // lone "-" fails the size check.
  return std::any_of(params.begin() + (params.empty() ? 0 : 1), params.end(), [](const std::string& p) {
    return p.size() > 1 && (p[0] == '-' || p[0] == '/') &&
           (SameText(p.substr(1), "u") || SameText(p.substr(1), "uninstall"));
  });
}

TSetupBox* TSetupProgram::Box(std::string_view name) {
  // Searches the compiler boxes, then the driver boxes, case-insensitively. The first match wins;
  // null means no box has that name.
  for (auto* boxes : {&compiler_boxes_, &driver_boxes_}) {
    for (auto& box : *boxes) {
      if (SameText(box.Name, name)) return &box;
    }
  }
  return nullptr;
}

void TSetupProgram::Start() {
  ides_.DetectCompilers();
  TSetupLog& log = steps_.Log();
  // An existing product key supplies the earlier install path, or empty when the value is missing.
  // Otherwise an install defaults to c:\lexhound2, and an uninstall leaves InstallDir unchanged.
  if (platform_.KeyExists(THive::HKEY_LOCAL_MACHINE, kProductKey)) {
    steps_.InstallDir =
        platform_.ReadValue(THive::HKEY_LOCAL_MACHINE, kProductKey, "InstallPath").value_or("");
  } else if (!uninstall_) {
    steps_.InstallDir = "c:\\lexhound2";
  }
  log.LogOpen(uninstall_ ? "c:\\lh2remove.log" : "c:\\lh2setup.log");
  log.LogSection("Setup");
  log.LogLine("Version=1.14");
  log.LogLine("DefaultIntallDir=" + steps_.InstallDir);
  const auto& params = steps_.Params();
  // ParamCount excludes the program path, but every element is logged. Example: for {"setup.exe",
  // "/u"} the log shows ParamCount=1, Param0 and Param1.
  const std::size_t count = params.empty() ? 0 : params.size() - 1;
  log.LogSection("Params");
  log.LogLine("ParamCount=" + std::to_string(count));
  for (std::size_t i = 0; i < params.size(); ++i) log.LogLine("Param" + std::to_string(i) + "=" + params[i]);
  ides_.LogRootDirs();
  ides_.LogKnownPackages();
  // Only an install loads the archives and the script.
  if (!uninstall_) {
    steps_.LoadZipFiles();
    steps_.LoadFileList("filelist.txt");
  }

  // The pages' defaults, computed once from what was found.
  const TCompilers with_archive = steps_.FindArchiveCompilers();
  // A box starts checked when that IDE is installed and is enabled only when the archives hold
  // files for it. So an installed IDE without archive files is checked but disabled.
  for (auto& box : compiler_boxes_) {
    box.Checked = ides_.Installed(box.Index);
    box.Enabled = HasCompiler(with_archive, box.Index);
  }
  // Set when index 3 (the cbD4 box) is installed and its key has no update value. Only the value's
  // presence is tested, not its text.
  delphi4_note_ =
      ides_.Installed(3) && !platform_.ReadValue(THive::HKEY_LOCAL_MACHINE, "SOFTWARE\\Borland\\Delphi\\4.0",
                                                 "Update #2 Installed");
  // Maps each driver letter to the palette page whose presence marks that driver as in use. 'b'
  // and 'o' have no row; they are handled before the lookup.
  static constexpr std::pair<char, const char*> kPalettePage[] = {
      {'m', "ADO"},         {'a', "Advantage"},         {'p', "Apollo"},   {'d', "DBISAM"},
      {'s', "dbExpress"},   {'f', "FlashFiler Client"}, {'h', "Halcyon6"}, {'e', "InterBase"},
      {'i', "iboTDataset"}, {'x', "ODBCExpress"},       {'z', "SSI"}};
  std::string known;
  // Joins every IDE's known packages, lowercased, into one string for substring searches.
  for (int index = 0; index < kCompilerCount; ++index)
    known += LowerCase(ides_.KnownPackages(index).CommaText());
  for (auto& box : driver_boxes_) {
    // cbBorland keeps its initial checked state.
    if (box.Index == 'b') continue;
    if (box.Index == 'o') {
      // The 'o' driver is detected by a known package path containing "\doa" rather than by a
      // palette page.
      box.Checked = known.find("\\doa") != std::string::npos;
      continue;
    }
    const char* page = std::find_if(std::begin(kPalettePage), std::end(kPalettePage), [&](const auto& row) {
                         return row.first == box.Index;
                       })->second;
    box.Checked = false;
    // Only these IDE indices' palette pages are checked. A case-insensitive match on any of their
    // pages checks the box.
    for (int index : {2, 3, 4, 5, 10, 11, 12}) {
      const TStringList& pages = ides_.PalettePages(index);
      for (int i = 0; i < pages.Count(); ++i) box.Checked = box.Checked || SameText(pages[i], page);
    }
  }
  // Seeds the answers from the defaults, so a run that never leaves the pages still has them.
  LeaveCompilerPage();
  LeaveDriverPage();
}

void TSetupProgram::LeaveCompilerPage() {
  TSetupAnswers& answers = steps_.Answers();
  // Checked collects every checked compiler. Selected collects only those that are also enabled.
  answers.Checked = answers.Selected = 0;
  for (const auto& box : compiler_boxes_) {
    if (box.Checked) answers.Checked = WithCompiler(answers.Checked, box.Index);
    if (box.Checked && box.Enabled) answers.Selected = WithCompiler(answers.Selected, box.Index);
  }
}

void TSetupProgram::LeaveDriverPage() {
  std::string letters;
  bool aggressive = false;
  for (const auto& box : driver_boxes_) {
    if (!box.Checked) continue;
    letters += static_cast<char>(box.Index);
    // Drivers is the checked letters in list order, e.g. "bmi" for cbBorland, cbADO and cbIBO. Any
    // of 'i', 'x' or 'z' turns on aggressive mode; otherwise the answers become conservative.
    aggressive = aggressive || box.Index == 'i' || box.Index == 'x' || box.Index == 'z';
  }
  steps_.Answers().Drivers = letters;
  SetAggressive(aggressive);
}

bool TSetupProgram::ReadMeExists() {
  return fs::exists(platform_.LocalPath(steps_.InstallDir + "\\readme.txt"));
}

bool TSetupProgram::IDERunning() {
  // Reports the running IDE through ShowError and returns true so the caller can stop.
  if (!platform_.IDERunning()) return false;
  ShowError(kIDERunningText);
  return true;
}

bool TSetupProgram::CheckDirectories() {
  steps_.Log().LogSection("Directories");
  const std::string& folder = steps_.InstallDir;
  const fs::path local = platform_.LocalPath(folder);
  // An existing directory passes without a log line. An empty name is rejected without touching
  // the file system.
  if (!folder.empty() && fs::is_directory(local)) return true;
  std::error_code error;
  if (folder.empty()) error = std::make_error_code(std::errc::invalid_argument);
  if (!error) fs::create_directories(local, error);
  if (error) {
    ShowError("Invalid directory name");
    return false;
  }
  // The directory's existence is checked again after creation rather than assumed, and the result
  // is logged as folder=1 or folder=0.
  const bool created = fs::is_directory(local);
  if (!created) ShowError("Invalid directory name");
  steps_.Log().LogLine(folder + "=" + (created ? "1" : "0"));
  return created;
}

void TSetupProgram::LogForms() {
  TSetupLog& log = steps_.Log();
  log.LogSection("Application");
  for (const auto& box : compiler_boxes_)
    log.LogLine(std::string(box.Name) + "=" + (box.Checked ? "1" : "0"));
  log.LogLine("edPath=" + steps_.InstallDir);
  log.LogLine(std::string("cbReadMe=") + (ReadMeChecked ? "1" : "0"));
  for (const auto& box : driver_boxes_) log.LogLine(std::string(box.Name) + "=" + (box.Checked ? "1" : "0"));
}

void TSetupProgram::RunInstall() {
  LogForms();
  // Old st*.dcu files are deleted first, and the files are identified, extracted and moved before
  // any registry, help, package, search path or alias changes.
  steps_.DeleteFiles(steps_.InstallDir, "st*.dcu", "");
  steps_.IdentifyFiles();
  steps_.LastFile.clear();
  steps_.ExtractFiles();
  steps_.MoveFiles();
  ides_.SetupRegistry(true);
  ides_.SetupHelp(true);
  ides_.InstallPackages();
  ides_.SetupSearchPath(true);
  ides_.SetupAliases(true);
}

void TSetupProgram::RunUninstall() {
  // Aliases, registry entries and help are undone before any file is deleted.
  ides_.SetupAliases(false);
  ides_.SetupRegistry(false);
  ides_.SetupHelp(false);
  steps_.Log().LogSection("DeleteDirectory");
  const std::string& folder = steps_.InstallDir;
  // The tree is deleted only when all marker files are present and the user answers Yes twice.
  // With the default AskYesNo, nothing is deleted.
  if (FilesPresent(folder, kMarkerFiles) &&
      AskYesNo("Delete Directory", "Delete all the contents of " + folder + "?") &&
      AskYesNo("Confirm Delete Directory",
               "All files in " + folder + " and its subdirectories will be deleted.  Continue?")) {
    DeleteTree(folder);
  }
  RemovePackages();
  steps_.DeleteFiles(steps_.SystemDir, "lx20????.?pl", "2.0");
}

void TSetupProgram::RemovePackages() {
  steps_.Log().LogSection("RemovePackages");
  // Indices below 2 are skipped. For each installed IDE, the install directory is first taken out
  // of its search path.
  for (int index = 2; index < kCompilerCount; ++index) {
    if (!ides_.Installed(index)) continue;
    ides_.UpdateSearchPath(steps_.InstallDir, index, false);
    const std::string pattern = PackageTemplate(index);
    const std::string known = LowerCase(ides_.KnownPackages(index).CommaText());
    // Tries every letter in the template. For index 3 and 'i', the candidate is InstallDir +
    // "\d4\lx20i40d.bpl", and it is unregistered only if its lowercased file name occurs in that
    // IDE's known packages.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      const std::string candidate = steps_.InstallDir + ReplaceAll(pattern, "~", std::string(1, letter));
      const std::string name = LowerCase(candidate.substr(candidate.rfind('\\') + 1));
      if (known.find(name) == std::string::npos) continue;
      // Lets the view handle pending events between registry updates.
      steps_.View().ProcessMessages();
      ides_.RegisterPackage(candidate, index, false);
      steps_.Log().LogLine(candidate);
    }
  }
}

void TSetupProgram::DeleteTree(std::string folder) {
  // A trailing backslash lets names be appended directly; an empty folder becomes "\".
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const fs::path local = platform_.LocalPath(folder);
  for (const std::string& name : SortedEntries(local)) {
    steps_.View().ProcessMessages();
    std::error_code ignored;
    // symlink_status does not follow links, so a link to a directory is removed as a file instead
    // of being recursed into.
    if (fs::is_directory(fs::symlink_status(local / name, ignored))) {
      DeleteTree(folder + name);
    } else {
      fs::remove(local / name, ignored);
    }
  }
  std::error_code error;
  // Success needs both a true result and no error. A folder that still holds entries stays and is
  // logged as not deleted.
  const bool removed = fs::remove(local, error) && !error;
  steps_.Log().LogLine(folder + (removed ? " deleted" : "not deleted"));
}

bool TSetupProgram::FilesPresent(const std::string& folder, const std::string& names) {
  // An empty folder or an empty name list counts as absent.
  if (folder.empty() || names.empty()) return false;
  TStringList wanted;
  wanted.SetCommaText(LowerCase(names));
  for (const std::string& name : SortedEntries(platform_.LocalPath(folder))) {
    // Each entry, lowercased, strikes its name from the wanted list. The loop stops once none
    // remain, and the result is true only in that case.
    if (wanted.Count() == 0) break;
    if (const int at = wanted.IndexOf(LowerCase(name)); at >= 0) wanted.Delete(at);
  }
  return wanted.Count() == 0;
}

void TSetupProgram::Finish() {
  ides_.LogSearchPaths();
  // An uninstall passes an empty destination; an install passes InstallDir + "\setup.log".
  steps_.Log().LogClose(uninstall_ ? "" : steps_.InstallDir + "\\setup.log");
}

}  // namespace lexhound
