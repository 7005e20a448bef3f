// lexhound-setup: installs Lexhound 2 into the Borland IDEs of a machine and removes it again.
//
//   lexhound-setup [--root DIR] [--answers FILE] [--answer KEY=VALUE]... [-u | /uninstall] [-NNN]
//
// The machine is the folder DIR (drives, the Windows folders and the registry hives below it; by
// default $HOME/.local/share/lexhound-setup). The archives lie beside the program. On a desktop the
// wizard asks for every choice; with answers, or without a display, every page takes its answer from
// the answers file and options (see src/setup/SetupScripted.h) and no window is shown.
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "setup/LocalPlatform.h"
#include "setup/SetupScripted.h"
#include "setup/osMain.h"

namespace {

std::filesystem::path ProgramFolder(const char* argv0) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::absolute(argv0) : self).parent_path();
}

std::filesystem::path DefaultRoot() {
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "lexhound-setup";
}

// Shows the wizard until the user finishes; 0 when the installation or removal ran.
int RunWizard(lexhound::TSetupProgram& program, int argc, char** argv) {
  QApplication application(argc, argv);
  lexhound::TfmMain wizard(program);
  if (!wizard.Ended()) QApplication::exec();
  return wizard.Completed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lexhound;
  std::filesystem::path root = DefaultRoot();
  TStringList answers;
  bool scripted = false;
  std::vector<std::string> params{argv[0]};
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if ((arg == "--root" || arg == "--answers" || arg == "--answer") && i + 1 == argc) {
        std::cerr << "lexhound-setup: " << arg << " needs a value\n";
        return 2;
      }
      if (arg == "--root") {
        root = argv[++i];
      } else if (arg == "--answers") {
        TStringList file;
        TMemoryStream stream;
        stream.LoadFromFile(argv[++i]);
        file.SetText(std::string_view(reinterpret_cast<const char*>(stream.Memory()),
                                      static_cast<std::size_t>(stream.Size())));
        answers.AddStrings(file);
        scripted = true;
      } else if (arg == "--answer") {
        answers.Add(argv[++i]);
        scripted = true;
      } else {
        params.push_back(arg);
      }
    }
    TLocalPlatform machine(root);
    TSetupProgram program(machine, params, ProgramFolder(argv[0]).string());
    if (!scripted && DisplayAvailable()) return RunWizard(program, argc, argv);
    return RunScriptedSetup(program, answers, std::cout);
  } catch (const std::exception& error) {
    std::cerr << "lexhound-setup: " << error.what() << "\n";
    return 1;
  }
}
