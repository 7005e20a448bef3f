#pragma once

#include <map>
#include <memory>

#include "setup/SetupPlatform.h"

namespace lexhound {

// The setup's machine as folders and files below one root folder:
//
//   <root>/c/...               drive c: ("c:\lexhound2" is <root>/c/lexhound2); likewise other letters
//   <root>/c/windows           the Windows directory, c:\windows
//   <root>/c/windows/system32  the system directory, c:\windows\system32
//   <root>/registry/hklm.reg   the hive HKEY_LOCAL_MACHINE; hkcu.reg for HKEY_CURRENT_USER
//
// A hive file lists its keys in the order they were created, each as a line "[key path]" followed
// by one line "name"="data" per value, a blank line after each key; inside quotes "\" is written
// "\\", a double quote "\"" and a line break "\n". Only created keys are listed: their parents exist
// by implication, so deleting the last key below a parent makes the parent go too.
//
// File versions are read as on Windows, from the fixed file information (the signature 0xFEEF04BD
// followed by the structure version and the file version's two 32-bit halves, little-endian),
// wherever it lies in the file. A package's description is the text after the bytes
// "LXRES:DESCRIPTION=" up to the next zero byte.
//
// A running IDE is a process whose command name is "delphi32.exe" or "bcb.exe" (the IDEs run under
// Wine here), found in the process folder (normally /proc).
class TLocalPlatform : public TSetupPlatform {
 public:
  struct Options {
    std::filesystem::path process_dir = "/proc";
    std::string viewer = "xdg-open";  // started with the file's local path as its one argument
  };

  // Creates the root with the Windows and system directories when they are missing.
  explicit TLocalPlatform(std::filesystem::path root);
  TLocalPlatform(std::filesystem::path root, Options options);
  ~TLocalPlatform() override;

  const std::filesystem::path& Root() const { return root_; }

  std::string WindowsDir() const override { return "c:\\windows"; }
  std::string SystemDir() const override { return "c:\\windows\\system32"; }
  std::filesystem::path LocalPath(std::string_view path) const override;
  std::optional<std::string> MachinePath(const std::filesystem::path& local) const override;

  bool KeyExists(THive hive, std::string_view key) override;
  void CreateKey(THive hive, std::string_view key) override;
  bool DeleteKey(THive hive, std::string_view key) override;
  std::optional<std::string> ReadValue(THive hive, std::string_view key, std::string_view name) override;
  void WriteValue(THive hive, std::string_view key, std::string_view name, std::string_view data) override;
  bool DeleteValue(THive hive, std::string_view key, std::string_view name) override;
  std::vector<std::string> ValueNames(THive hive, std::string_view key) override;

  std::optional<std::array<int, 4>> FileVersion(std::string_view file) const override;
  std::string PackageDescription(std::string_view file) const override;

  bool IDERunning() const override;
  bool ViewTextFile(std::string_view file) override;

  std::filesystem::path HiveFile(THive hive) const;

 private:
  struct Hive;
  Hive& Load(THive hive);
  void Save(THive hive);

  std::filesystem::path root_;
  Options options_;
  std::map<THive, std::unique_ptr<Hive>> hives_;
};

}  // namespace lexhound
