/*
 * Runs the setup wizard without windows, taking each page's input from key=value answers and
 * writing every message to a stream. The uninstall branch ends after RunUninstall. The install
 * branch checks the Cancel answer before each page and applies the compiler, driver, package and
 * directory answers in page order, then runs the install and may open the readme. A TFinally guard
 * holding program.Finish is created right after Start, so every later return leaves through it.
 */
#include "setup/SetupScripted.h"

#include "platform/Cleanup.h"

namespace lexhound {

namespace {

// Each cancel or failed check ends here with the "Setup Incomplete" prefix and result 1, the same
// code a running IDE yields.
int Failure(std::ostream& messages, const std::string& text) {
  messages << "Setup Incomplete: " << text << "\n";
  return 1;
}

}  // namespace

int RunScriptedSetup(TSetupProgram& program, const TStrings& answers, std::ostream& messages) {
  program.ShowError = [&](const std::string& text) { messages << "Error: " << text << "\n"; };
  program.AskYesNo = [&](const std::string& caption, const std::string& text) {
    const bool yes = SameText(answers.Values("DeleteDirectory"), "yes");
    messages << caption << ": " << text << (yes ? " Yes\n" : " No\n");
    return yes;
  };
  program.Start();
  TFinally finish([&] { program.Finish(); });
  if (program.Uninstall()) {
    if (program.IDERunning()) return 1;
    program.RunUninstall();
    return 0;
  }

  const std::string cancel = answers.Values("Cancel");
  const auto cancelled = [&](const char* caption) { return SameText(cancel, caption); };
  if (cancelled("Welcome")) return Failure(messages, kNotInstalled);
  if (program.Steps().ZipFiles.empty()) return Failure(messages, kZipFilesMissing);
  if (program.IDERunning()) return 1;
  if (cancelled("License") || cancelled("Select Compilers")) return Failure(messages, kNotInstalled);

  // Only an explicit Compilers key changes the boxes: all are cleared, then a box is rechecked
  // when its Index equals any listed code's index, so "d7,cb6" leaves exactly those two checked.
  if (answers.IndexOfName("Compilers") >= 0) {
    TStringList codes;
    codes.SetCommaText(answers.Values("Compilers"));
    for (auto& box : program.CompilerBoxes()) box.Checked = false;
    for (int i = 0; i < codes.Count(); ++i) {
      const int index = CompilerIndex(codes[i]);
      for (auto& box : program.CompilerBoxes()) box.Checked = box.Checked || box.Index == index;
    }
  }
  program.LeaveCompilerPage();
  if (cancelled("Select Drivers")) return Failure(messages, kNotInstalled);

  if (answers.IndexOfName("Drivers") >= 0) {
    const std::string letters = LowerCase(answers.Values("Drivers"));
    // Each box's Index is used as a character code and looked for in the lowercased letters, so
    // Drivers=BF checks the 'b' and 'f' boxes and clears all others.
    for (auto& box : program.DriverBoxes())
      box.Checked = letters.find(static_cast<char>(box.Index)) != std::string::npos;
  }
  program.LeaveDriverPage();
  if (cancelled("Package IDE Installation")) return Failure(messages, kNotInstalled);
  if (const std::string choice = answers.Values("Packages"); !choice.empty()) {
    program.SetAggressive(SameText(choice, "aggressive"));
  }
  if (cancelled("Directory")) return Failure(messages, kNotInstalled);

  TSetupSteps& steps = program.Steps();
  if (const std::string directory = answers.Values("Directory"); !directory.empty())
    steps.InstallDir = directory;
  if (!program.CheckDirectories()) return Failure(messages, "Invalid directory name");

  // The cancel is read once; the view then reports extraction as hidden on every progress call,
  // which makes the extraction abort.
  const bool extraction_cancelled = cancelled("Installing Files");
  steps.View().ExtractionVisible = [extraction_cancelled] { return !extraction_cancelled; };
  steps.View().ShowFile = [&](const std::string& file) { messages << "Installing " << file << "\n"; };
  try {
    program.RunInstall();
  } catch (const std::exception& error) {
    messages << "Error: " << error.what() << "\n";
    return Failure(messages, kNotInstalled);
  }

  // ReadMe defaults to checked; only the exact text "0" unchecks it.
  program.ReadMeChecked = answers.Values("ReadMe") != "0";
  if (program.ReadMeExists() && program.ReadMeChecked) {
    program.Steps().Platform().ViewTextFile(steps.InstallDir + "\\readme.txt");
  }
  messages << "The software has been properly installed.\n";
  return 0;
}

}  // namespace lexhound
