// lexhound-setup: installs Lexhound 2 into the Borland IDEs of a machine and removes it again.
//
//   lexhound-setup [--root DIR] [--answers FILE] [--answer KEY=VALUE]... [-u | /uninstall] [-NNN]
//
// The machine is the folder DIR (drives, the Windows folders and the registry hives below it; by
// default $HOME/.local/share/lexhound-setup). The archives lie beside the program. Every page takes
// its answer from the answers file and options (see src/setup/SetupScripted.h).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "setup/LocalPlatform.h"
#include "setup/SetupScripted.h"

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

}  // namespace

int main(int argc, char** argv) {
  using namespace lexhound;
  std::filesystem::path root = DefaultRoot();
  TStringList answers;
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
      } else if (arg == "--answer") {
        answers.Add(argv[++i]);
      } else {
        params.push_back(arg);
      }
    }
    TLocalPlatform machine(root);
    TSetupProgram program(machine, params, ProgramFolder(argv[0]).string());
    return RunScriptedSetup(program, answers, std::cout);
  } catch (const std::exception& error) {
    std::cerr << "lexhound-setup: " << error.what() << "\n";
    return 1;
  }
}
