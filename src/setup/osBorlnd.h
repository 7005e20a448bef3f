/*
 * Declares the product's registry key and the per-IDE store that the setup pages and steps read.
 * Each per-IDE array has one slot per compiler index, from 0 to kCompilerCount − 1. The same index
 * addresses the installed set, the root folder, the known packages and the palette pages.
 * DetectCompilers fills that state, so it must run before the accessors, the log sections or the
 * registration methods see anything but empty values.
 */
#pragma once

#include <array>
#include <string>

#include "platform/Strings.h"
#include "setup/SetupSteps.h"

namespace lexhound {

// The product's own registry key under HKEY_LOCAL_MACHINE.
inline constexpr const char* kProductKey = "\\SOFTWARE\\Corvale Labs\\Lexhound";

// The Borland IDEs of the machine: what DetectCompilers found at start-up (never refreshed), and the
// registration of packages, search paths and help in them.
class TBorlandIDEs {
 public:
  // Holds a reference to the steps object, which must outlive this one.
  explicit TBorlandIDEs(TSetupSteps& steps) : steps_(steps) {}

  void DetectCompilers();
  TCompilers InstalledCompilers() const { return installed_; }
  bool Installed(int index) const { return HasCompiler(installed_, index); }
  // The index is cast to size_t and checked by at(), so a negative index such as −1 becomes a huge
  // value and throws std::out_of_range, as does any index of kCompilerCount or more.
  const std::string& RootDir(int index) const { return root_dir_.at(static_cast<std::size_t>(index)); }
  const TStringList& KnownPackages(int index) const {
    return known_packages_.at(static_cast<std::size_t>(index));
  }
  const TStringList& PalettePages(int index) const {
    return palette_pages_.at(static_cast<std::size_t>(index));
  }

  // The log sections of the detected IDEs.
  void LogRootDirs();
  void LogKnownPackages();
  void LogSearchPaths();

  std::string GetSearchPath(int index);
  void UpdateSearchPath(const std::string& folder, int index, bool add);
  void RegisterPackage(const std::string& package, int index, bool add);
  void InstallPackage(const std::string& package, const std::string& required, const std::string& needed,
                      int index, bool conservative);
  void InstallPackages();

  void SetupSearchPath(bool add);
  void SetupRegistry(bool install);
  void SetupHelp(bool install);
  void SetupAliases(bool add);

  void SetHelpLocation(bool add, const std::string& name, const std::string& folder = "");
  void InstallHelp(int index, const std::string& cache_file, const std::string& list_file,
                   const std::string& prefix, const std::string& help_file, const std::string& contents_file,
                   const std::string& folder);
  void RemoveHelp(int index, const std::string& cache_file, const std::string& list_file,
                  const std::string& help_file, const std::string& contents_file);

 private:
  std::string HelpFolder(int index) const;

  TSetupSteps& steps_;
  TCompilers installed_ = 0;
  std::array<std::string, kCompilerCount> root_dir_;
  std::array<TStringList, kCompilerCount> known_packages_;
  std::array<TStringList, kCompilerCount> palette_pages_;
};

}  // namespace lexhound
