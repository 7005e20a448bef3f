#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"

namespace lexhound {

// The two registry hives the setup reads and writes.
enum class THive { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER };

// A registry operation that cannot be done: writing through a key opened read-only, a hive file
// that cannot be read or written.
class ERegistryException : public Exception {
  using Exception::Exception;
};

// The operating system services of the setup program. Paths given to and returned by these services
// are Windows-shaped ("c:\lexhound2\d7"): the setup's steps compose, compare and log them as such;
// LocalPath turns one into the file of this machine that stands for it.
class TSetupPlatform {
 public:
  virtual ~TSetupPlatform() = default;

  virtual std::string WindowsDir() const = 0;
  virtual std::string SystemDir() const = 0;
  virtual std::filesystem::path LocalPath(std::string_view path) const = 0;
  // The Windows-shaped path of one of this machine's folders (what a folder picker returns); none
  // when the folder stands for no path of the machine.
  virtual std::optional<std::string> MachinePath(const std::filesystem::path& local) const = 0;

  // Key paths are separated by "\" and compared without regard to letter case; a leading "\" is
  // ignored. A key exists once created or when a key below it exists.
  virtual bool KeyExists(THive hive, std::string_view key) = 0;
  virtual void CreateKey(THive hive, std::string_view key) = 0;
  // Deletes the key with every key below it; false when there was none.
  virtual bool DeleteKey(THive hive, std::string_view key) = 0;
  // String values; names are compared without regard to letter case and listed in the order written.
  virtual std::optional<std::string> ReadValue(THive hive, std::string_view key, std::string_view name) = 0;
  virtual void WriteValue(THive hive, std::string_view key, std::string_view name, std::string_view data) = 0;
  virtual bool DeleteValue(THive hive, std::string_view key, std::string_view name) = 0;
  virtual std::vector<std::string> ValueNames(THive hive, std::string_view key) = 0;

  // The file's fixed file version as four numbers, most significant first; none without one.
  virtual std::optional<std::array<int, 4>> FileVersion(std::string_view file) const = 0;
  // The text of a package file's "DESCRIPTION" resource; empty without one.
  virtual std::string PackageDescription(std::string_view file) const = 0;

  // True when a Delphi or C++Builder IDE is running.
  virtual bool IDERunning() const = 0;
  // Shows a text file in the desktop's viewer, without waiting for it; false when it cannot start.
  virtual bool ViewTextFile(std::string_view file) = 0;
};

}  // namespace lexhound
