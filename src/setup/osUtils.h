#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/Exception.h"

namespace lexhound {

class TSetupPlatform;

// Text helpers of the setup. Letter case is ASCII only: the names compared are paths, registry
// keys and script keys.
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool ContainsText(std::string_view text, std::string_view part);  // without regard to letter case
std::string Trim(std::string_view text);
// Every occurrence of `from` replaced by `to`, left to right, replacements not looked at again;
// ReplaceAllText finds `from` without regard to letter case.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to);

// The IDE versions, indexed 0 to 15: Delphi 1 to 9 are 0 to 8, C++Builder 1 is 9, C++Builder 3 to 8
// are 10 to 15 (there is no C++Builder 2). Indexes are stored in archives' names and in the setup
// script by their codes; never renumber them.
inline constexpr int kCompilerCount = 16;
extern const std::array<const char*, kCompilerCount> CompilerCode;
extern const std::array<const char*, kCompilerCount> CompilerName;
extern const std::array<const char*, kCompilerCount> CompilerKey;  // empty where the IDE has no key

// A set of compiler indexes.
using TCompilers = std::uint16_t;
inline bool HasCompiler(TCompilers set, int index) {
  return index >= 0 && index < kCompilerCount && (set >> index & 1) != 0;
}
inline TCompilers WithCompiler(TCompilers set, int index) {
  return static_cast<TCompilers>(set | 1u << index);
}

class ESetupError : public Exception {
  using Exception::Exception;
};

// The index of a compiler code, blanks and letter case ignored; raises "Invalid compiler string".
int CompilerIndex(std::string_view code);

// The setup log: INI-shaped text with CR LF line ends. Writing does nothing while it is closed.
class TSetupLog {
 public:
  explicit TSetupLog(TSetupPlatform& platform) : platform_(platform) {}

  // Creates or truncates the file; raises ESetupError when it cannot.
  void LogOpen(const std::string& path);
  void LogSection(std::string_view name) { LogLine("[" + std::string(name) + "]"); }
  void LogLine(std::string_view text);
  // Closes the log and moves it to `copy_path` (the copy overwrites; the log is deleted only when the
  // copy succeeded). An empty copy path leaves the log where it is.
  void LogClose(const std::string& copy_path);
  bool IsOpen() const { return out_.is_open(); }
  const std::string& Path() const { return path_; }

 private:
  TSetupPlatform& platform_;
  std::ofstream out_;
  std::string path_;
};

}  // namespace lexhound
