#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "setup/SetupPlatform.h"

namespace lexhound {
class TLocalPlatform;
}

namespace lexhound::test {

inline constexpr THive HKLM = THive::HKEY_LOCAL_MACHINE;
inline constexpr THive HKCU = THive::HKEY_CURRENT_USER;

// Writes a ZIP archive with the given items (stored name, content), deflated unless `stored`.
void WriteZip(const std::filesystem::path& file,
              const std::vector<std::pair<std::string, std::string>>& items, bool stored = false);

// The bytes of a file that carries a fixed file version, as a library built for Windows does, and
// optionally a package description.
std::string VersionedFile(std::array<int, 4> version, const std::string& description = "");

// A machine with Delphi 5, Delphi 7 and C++Builder 6: their registry keys (root folders, known
// packages, palette pages, library search paths), the packages' files with their versions, the help
// list files and caches, winhelp.ini and the Windows help key.
void BuildFakeMachine(TLocalPlatform& machine);

// The setup script of the fixture archives: the readme, the engine's marker interface files, help,
// Delphi 7's design and runtime packages (the FlashFiler driver's for letter f), C++Builder 6's.
extern const char* const kSetupScript;
// The archives beside c:\setup\setup.exe: lh220.zip with the script and the common files,
// lh220d7.zip and lh220cb6.zip with the packages (file version 2.0.0.1).
void WriteSetupArchives(TLocalPlatform& machine);

// Every file below the root with its contents, one "path: contents" line each, sorted by path.
std::string MachineSnapshot(const std::filesystem::path& root);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);

}  // namespace lexhound::test
