/*
 * Applies the installation to the Borland IDEs on the machine. DetectCompilers learns which IDEs
 * exist from delphi.ini and the registry, reading each one's root folder, known packages and
 * palette pages. The later steps rely on that state through Installed, RootDir and KnownPackages,
 * so DetectCompilers must run first. The search-path, package, product-key and help steps add
 * their entries on install and remove them on uninstall. They change the IDE Library and Known
 * Packages keys, the product key, the Windows Help key, the IDE help lists and winhelp.ini. Help
 * failures are logged per IDE instead of being raised.
 */
#include "setup/osBorlnd.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lexhound {

namespace fs = std::filesystem;

namespace {

constexpr THive HKLM = THive::HKEY_LOCAL_MACHINE;
constexpr THive HKCU = THive::HKEY_CURRENT_USER;
constexpr const char* kHelpKey = "SOFTWARE\\Microsoft\\Windows\\Help";
constexpr const char* kHelpFile = "lexhound2.hlp";
constexpr const char* kContentsFile = "lexhound2.cnt";

// The help files of each IDE. Delphi 7's removal works on the files its installation changed.
struct THelpRow {
  int index;
  const char* cache_file;
  const char* list_file;
  const char* prefix;
};
// Each row pairs a compiler index with its help cache file, which is deleted on every change, its
// help list file and the prefix written before the help name in that list; rows 10 to 12 use
// ":Index =".
constexpr THelpRow kHelpRows[] = {
    {2, "delphi3.gid", "delphi3.cfg", ":Link "}, {3, "delphi4.gid", "delphi4.cfg", ":Link "},
    {4, "delphi5.gid", "delphi5.ohl", ":Link "}, {5, "delphi6.gid", "delphi6.ohl", ":Link "},
    {6, "d7vcl.gid", "d7.ohl", ":Link "},        {10, "bcb.gid", "bcb.ohi", ":Index ="},
    {11, "bcb4.gid", "bcb4.ohi", ":Index ="},    {12, "bcb5.gid", "bcb5.ohi", ":Index ="},
    {13, "bcb6vcl.gid", "bcb6.ohl", ":Link "},
};

std::string Key(int index, const char* below) {
  return std::string(CompilerKey[static_cast<std::size_t>(index)]) + below;
}

// Indices 1 and 2 keep the path under "SearchPath", all others under "Search Path".
const char* SearchPathValue(int index) { return index == 1 || index == 2 ? "SearchPath" : "Search Path"; }

// Files are read in binary with a trailing CR dropped, so CRLF and LF files both load; WriteLines
// always writes CRLF.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ESetupError("Cannot open file \"" + file.string() + "\"");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line << "\r\n";
  if (!out.flush()) throw ESetupError("Cannot write file \"" + file.string() + "\"");
}

void RemoveLinesContaining(std::vector<std::string>& lines, const std::string& text) {
  std::erase_if(lines, [&](const std::string& line) { return ContainsText(line, text); });
}

// Sets key=value in a section of an INI file, creating the file, section or key as needed.
void WriteIniString(const fs::path& file, const std::string& section, const std::string& key,
                    const std::string& value) {
  std::vector<std::string> lines = fs::exists(file) ? ReadLines(file) : std::vector<std::string>();
  // Section headers compare trimmed and case-ignored; a missing section is appended at the end
  // with the key.
  std::size_t at = 0;
  while (at < lines.size() && !SameText(Trim(lines[at]), "[" + section + "]")) ++at;
  if (at == lines.size()) {
    lines.push_back("[" + section + "]");
    lines.push_back(key + "=" + value);
    WriteLines(file, lines);
    return;
  }
  std::size_t end = at + 1;
  // The section runs to the next line starting with "["; a key matching (trimmed, case ignored) is
  // overwritten in place.
  for (; end < lines.size() && Trim(lines[end]).rfind('[', 0) != 0; ++end) {
    const auto eq = lines[end].find('=');
    if (eq != std::string::npos && SameText(Trim(lines[end].substr(0, eq)), key)) {
      lines[end] = key + "=" + value;
      WriteLines(file, lines);
      return;
    }
  }
  while (end > at + 1 && Trim(lines[end - 1]).empty()) --end;
  // The new key goes after the section's last non-blank line, so blank lines before the next
  // section stay after it.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), key + "=" + value);
  WriteLines(file, lines);
}

}  // namespace

// All detected state is reset first, so a repeated call reflects only what is found now.
void TBorlandIDEs::DetectCompilers() {
  TSetupPlatform& platform = steps_.Platform();
  installed_ = 0;
  for (auto& root : root_dir_) root.clear();
  // delphi.ini in the Windows folder is the only sign for index 0; another index counts when its
  // CompilerKey is non-empty and HKCU holds its Known Packages key.
  if (fs::exists(platform.LocalPath(steps_.WindowsDir + "\\delphi.ini")))
    installed_ = WithCompiler(installed_, 0);
  for (int index = 0; index < kCompilerCount; ++index) {
    if (*CompilerKey[static_cast<std::size_t>(index)] != '\0' &&
        platform.KeyExists(HKCU, Key(index, "\\Known Packages"))) {
      installed_ = WithCompiler(installed_, index);
    }
  }
  for (int index = 0; index < kCompilerCount; ++index) {
    auto& known = known_packages_[static_cast<std::size_t>(index)];
    auto& pages = palette_pages_[static_cast<std::size_t>(index)];
    known.Clear();
    pages.Clear();
    if (!Installed(index) || *CompilerKey[static_cast<std::size_t>(index)] == '\0') continue;
    std::string& root = root_dir_[static_cast<std::size_t>(index)];
    root = platform.ReadValue(HKLM, CompilerKey[static_cast<std::size_t>(index)], "RootDir").value_or("");
    for (const auto& name : platform.ValueNames(HKCU, Key(index, "\\Known Packages"))) known.Add(name);
    // $(DELPHI) and $(BCB) expand to the IDE's RootDir so the package paths can be checked on
    // disk; a missing RootDir expands them to nothing.
    known.SetText(ReplaceAll(ReplaceAll(known.Text(), "$(DELPHI)", root), "$(BCB)", root));
    for (const auto& name : platform.ValueNames(HKCU, Key(index, "\\Palette"))) pages.Add(name);
  }
}

void TBorlandIDEs::LogRootDirs() {
  steps_.Log().LogSection("RootDir");
  for (int index = 0; index < kCompilerCount; ++index) {
    if (Installed(index))
      steps_.Log().LogLine(std::string(CompilerName[static_cast<std::size_t>(index)]) + "=" + RootDir(index));
  }
}

void TBorlandIDEs::LogKnownPackages() {
  steps_.Log().LogSection("KnownPackages");
  for (int index = 0; index < kCompilerCount; ++index) {
    if (Installed(index)) {
      steps_.Log().LogLine(std::string(CompilerName[static_cast<std::size_t>(index)]) + "=" +
                           KnownPackages(index).CommaText());
    }
  }
}

void TBorlandIDEs::LogSearchPaths() {
  steps_.Log().LogSection("SearchPaths");
  for (int index = 0; index < kCompilerCount; ++index) {
    if (Installed(index))
      steps_.Log().LogLine(std::string(CompilerName[static_cast<std::size_t>(index)]) + "=" +
                           GetSearchPath(index));
  }
}

std::string TBorlandIDEs::GetSearchPath(int index) {
  if (!Installed(index)) return {};
  return steps_.Platform().ReadValue(HKCU, Key(index, "\\Library"), SearchPathValue(index)).value_or("");
}

void TBorlandIDEs::UpdateSearchPath(const std::string& folder, int index, bool add) {
  TSetupPlatform& platform = steps_.Platform();
  const std::string key = Key(index, "\\Library");
  // Empty or root-only folders are ignored, as are IDEs not installed or lacking a Library key.
  if (folder.empty() || folder == "\\" || !Installed(index) || !platform.KeyExists(HKCU, key)) return;
  // A trailing ";" is added to both path and entry so every entry ends in ";". Adding "c" to "a;b"
  // gives "a;b;;c;", the doubled ";" collapses to "a;b;c;", and the final pop leaves "a;b;c".
  // Removing "b" from "a;b" gives "a;", then "a".
  std::string path = platform.ReadValue(HKCU, key, SearchPathValue(index)).value_or("") + ";";
  std::string entry = folder;
  if (entry.back() == '\\') entry.pop_back();
  entry += ";";
  if (add) {
    if (!ContainsText(path, entry)) path += ";" + entry;
  } else {
    path = ReplaceAllText(path, entry, "");
  }
  path = ReplaceAll(path, ";;", ";");
  path.pop_back();
  platform.WriteValue(HKCU, key, SearchPathValue(index), path);
}

void TBorlandIDEs::RegisterPackage(const std::string& package, int index, bool add) {
  if (!Installed(index)) return;
  TSetupPlatform& platform = steps_.Platform();
  const auto slash = package.rfind('\\');
  const std::string folder = LowerCase(slash == std::string::npos ? "" : package.substr(0, slash));
  const std::string name = LowerCase(slash == std::string::npos ? package : package.substr(slash + 1));
  // With a folder the needle is "\name", so any value containing that file name below some folder
  // matches; every match is deleted before the new value is written, replacing copies registered
  // from other folders.
  const std::string needle = (folder.empty() ? "" : "\\") + name;
  const std::string key = Key(index, "\\Known Packages");
  if (platform.KeyExists(HKCU, key)) {
    for (const auto& value : platform.ValueNames(HKCU, key)) {
      if (LowerCase(value).find(needle) != std::string::npos) platform.DeleteValue(HKCU, key, value);
    }
    if (add) platform.WriteValue(HKCU, key, package, platform.PackageDescription(package));
  }
  // The package's own folder is added to or removed from the search path together with the
  // package.
  UpdateSearchPath(folder, index, add);
}

void TBorlandIDEs::InstallPackage(const std::string& package, const std::string& required,
                                  const std::string& needed, int index, bool conservative) {
  if (package.empty() || !Installed(index)) return;
  const TStringList& known = KnownPackages(index);
  // The search runs from the last known package backwards, so the last entry containing the
  // required name is used.
  int line = known.Count() - 1;
  while (line >= 0 && !ContainsText(known[line], required)) --line;
  std::string message;
  if (line < 0) {
    message = "Required package " + required + " not installed";
  } else if (const std::string found_path = known[line];
             !fs::exists(steps_.Platform().LocalPath(found_path))) {
    message = "Required package " + found_path + " not found";
  } else if (const std::string found = steps_.FileVersionText(found_path);
             !needed.empty() && found.rfind(needed, 0) == 0) {
    RegisterPackage(package, index, true);
    message = "Installed";
  } else {
    message = "Version mismatch (needed " + required + " " + (needed.empty() ? "<blank>" : needed) +
              ", found " + (found.empty() ? "<blank>" : found) + ")";
    if (!conservative) {
      RegisterPackage(package, index, true);
      message += ", attempting install";
    }
  }
  steps_.Log().LogLine(package + " " + message);
}

void TBorlandIDEs::InstallPackages() {
  steps_.Log().LogSection("Packages");
  TStringList settings;
  steps_.Files.ForEach([&](TScriptNode& node) {
    // Only extracted leaves whose names contain .bpl or .dpl, that state Requires and whose
    // destination exists are installed, under the index of their merged Compiler setting.
    if (node.HasChildren() || node.Setting("Bytes").empty()) return;
    const std::string name = LowerCase(node.Text);
    if (name.find(".bpl") == std::string::npos && name.find(".dpl") == std::string::npos) return;
    MergedSettings(node, settings);
    const std::string target = node.Setting("DstFilename");
    const std::string required = settings.Values("Requires");
    if (required.empty() || !fs::exists(steps_.Platform().LocalPath(target))) return;
    InstallPackage(target, required, settings.Values("FileVersion"),
                   CompilerIndex(settings.Values("Compiler")), steps_.Answers().Conservative);
  });
}

void TBorlandIDEs::SetupSearchPath(bool add) {
  steps_.Log().LogSection("SearchPath");
  // The loop starts at index 2, so indices 0 and 1 never get the install folder; only IDEs both
  // installed and selected are changed.
  for (int index = 2; index < kCompilerCount; ++index) {
    if (!Installed(index) || !HasCompiler(steps_.Answers().Selected, index)) continue;
    UpdateSearchPath(steps_.InstallDir, index, add);
    steps_.Log().LogLine(std::string(CompilerName[static_cast<std::size_t>(index)]) + "=" +
                         steps_.InstallDir);
  }
}

void TBorlandIDEs::SetupRegistry(bool install) {
  steps_.Log().LogSection("Registry");
  // On uninstall the whole product key is deleted, not just InstallPath.
  steps_.Log().LogLine(std::string("Key=") + kProductKey);
  if (install) {
    steps_.Platform().WriteValue(HKLM, kProductKey, "InstallPath", steps_.InstallDir);
    steps_.Log().LogLine("InstallPath=" + steps_.InstallDir);
  } else {
    steps_.Platform().DeleteKey(HKLM, kProductKey);
  }
}

void TBorlandIDEs::SetupAliases(bool) {
  // This platform has no database engine with an alias configuration.
  steps_.Log().LogSection("Aliases");
  steps_.Log().LogLine("No BDE");
}

void TBorlandIDEs::SetHelpLocation(bool add, const std::string& name, const std::string& folder) {
  TSetupPlatform& platform = steps_.Platform();
  // Without the Windows Help key nothing is registered or removed; on install a value is rewritten
  // and logged only when it differs.
  if (!platform.KeyExists(HKLM, kHelpKey)) return;
  if (add) {
    if (platform.ReadValue(HKLM, kHelpKey, name) != folder) {
      platform.WriteValue(HKLM, kHelpKey, name, folder);
      steps_.Log().LogLine("Registry=" + name + ":" + folder + " (" + kHelpKey + ")");
    }
  } else if (platform.DeleteValue(HKLM, kHelpKey, name)) {
    steps_.Log().LogLine("Registry=" + name + " (" + kHelpKey + ")");
  }
}

std::string TBorlandIDEs::HelpFolder(int index) const {
  // Without a RootDir the help folder is empty, so cache and list paths become bare file names.
  return RootDir(index).empty() ? std::string() : RootDir(index) + "\\help\\";
}

void TBorlandIDEs::InstallHelp(int index, const std::string& cache_file, const std::string& list_file,
                               const std::string& prefix, const std::string& help_file,
                               const std::string& contents_file, const std::string& folder) {
  if (!Installed(index) || help_file.empty()) return;
  SetHelpLocation(true, help_file, folder);
  SetHelpLocation(true, contents_file, folder);
  const std::string name = CompilerName[static_cast<std::size_t>(index)];
  TSetupPlatform& platform = steps_.Platform();
  // A failure reading or writing the list or winhelp.ini logs "=Failed" for that IDE; the Help key
  // values set above remain.
  try {
    std::error_code ignored;
    fs::remove(platform.LocalPath(HelpFolder(index) + cache_file), ignored);
    const fs::path list = platform.LocalPath(HelpFolder(index) + list_file);
    // Trailing blank lines go and the first line linking the help file is removed before
    // appending, so a repeated install keeps one link followed by one empty line.
    std::vector<std::string> lines = ReadLines(list);
    while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
    const auto linked = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& l) { return ContainsText(l, help_file); });
    if (linked != lines.end()) lines.erase(linked);
    lines.push_back(prefix + LowerCase(help_file));
    lines.push_back("");
    WriteLines(list, lines);
    const fs::path winhelp = platform.LocalPath(steps_.WindowsDir + "\\winhelp.ini");
    WriteIniString(winhelp, "Files", LowerCase(help_file), folder);
    WriteIniString(winhelp, "Files", LowerCase(contents_file), folder);
    steps_.Log().LogLine(name + "=" + cache_file + "," + list_file + "," + prefix + "," + help_file + "," +
                         contents_file + "," + folder);
  } catch (const std::exception&) {
    steps_.Log().LogLine(name + "=Failed");
  }
}

void TBorlandIDEs::RemoveHelp(int index, const std::string& cache_file, const std::string& list_file,
                              const std::string& help_file, const std::string& contents_file) {
  if (!Installed(index)) return;
  SetHelpLocation(false, help_file);
  SetHelpLocation(false, contents_file);
  TSetupPlatform& platform = steps_.Platform();
  std::error_code ignored;
  fs::remove(platform.LocalPath(HelpFolder(index) + cache_file), ignored);
  const std::string name = CompilerName[static_cast<std::size_t>(index)];
  try {
    const fs::path list = platform.LocalPath(HelpFolder(index) + list_file);
    std::vector<std::string> lines = ReadLines(list);
    RemoveLinesContaining(lines, help_file);
    WriteLines(list, lines);
    const fs::path winhelp = platform.LocalPath(steps_.WindowsDir + "\\winhelp.ini");
    // winhelp.ini must exist here; if it cannot be read, the failure is logged after the list file
    // has already been rewritten.
    std::vector<std::string> ini = ReadLines(winhelp);
    RemoveLinesContaining(ini, help_file);
    RemoveLinesContaining(ini, contents_file);
    WriteLines(winhelp, ini);
    steps_.Log().LogLine(name);
  } catch (const std::exception&) {
    steps_.Log().LogLine(name + "=Failed");
  }
}

void TBorlandIDEs::SetupHelp(bool install) {
  steps_.Log().LogSection("Help");
  const std::string folder = steps_.InstallDir + "\\help";
  for (const auto& row : kHelpRows) {
    if (install) {
      // Install uses the checked boxes, enabled or not, while removal tries every row; InstallHelp
      // and RemoveHelp skip IDEs not installed.
      if (HasCompiler(steps_.Answers().Checked, row.index)) {
        InstallHelp(row.index, row.cache_file, row.list_file, row.prefix, kHelpFile, kContentsFile, folder);
      }
    } else {
      RemoveHelp(row.index, row.cache_file, row.list_file, kHelpFile, kContentsFile);
    }
  }
}

}  // namespace lexhound
