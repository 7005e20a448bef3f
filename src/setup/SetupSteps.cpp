/*
 * Performs the file work of an installation in a fixed order. LoadZipFiles finds the archives
 * beside the program, and LoadFileList reads the setup script from the first archive holding it.
 * FindArchiveCompilers tags each archive with a compiler, and IdentifyFiles tags the archive items
 * that the chosen script leaves need. ExtractFiles then unpacks those items, and MoveFiles copies
 * each one to its destination name. The steps share ZipFiles, the Files tree, InstallDir and the
 * wizard's answers, so each relies on the ones before it.
 */
#include "setup/SetupSteps.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace lexhound {

namespace fs = std::filesystem;

// A leading "*" tries every split, from consuming nothing to the whole rest, so "lh220*.zip"
// matches both "LH220d7.zip" and "lh220.zip"; an empty mask matches only an empty name.
bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask.empty()) return name.empty();
  if (mask.front() == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchesMask(name.substr(skip), mask.substr(1))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (mask.front() != '?' && LowerCase(name.substr(0, 1)) != LowerCase(mask.substr(0, 1))) return false;
  return MatchesMask(name.substr(1), mask.substr(1));
}

TSetupSteps::TSetupSteps(TSetupPlatform& platform, std::vector<std::string> params, std::string program_dir)
    : SystemDir(platform.SystemDir()),
      WindowsDir(platform.WindowsDir()),
      platform_(platform),
      params_(std::move(params)),
      program_dir_(std::move(program_dir)),
      log_(platform) {}

std::vector<std::string> TSetupSteps::MatchingFiles(const std::string& folder,
                                                    const std::string& mask) const {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that cannot be listed, or an error midway, ends the loop with the names gathered so
  // far rather than throwing.
  for (fs::directory_iterator it(platform_.LocalPath(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.front() == '.' || !it->is_regular_file() || !MatchesMask(name, mask)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void TSetupSteps::LoadZipFiles() {
  std::string folder = program_dir_;
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  log_.LogSection("LoadZipFiles");
  log_.LogLine("Path=" + folder);
  // The version defaults to 220; a switch such as "-215" or "/215" in 213..221 picks another, the
  // lowest given candidate winning. The first parameter is the program path and is skipped.
  int version = 220;
  for (int candidate = 213; candidate <= 221; ++candidate) {
    const std::string number = std::to_string(candidate);
    const bool given =
        std::any_of(params_.begin() + (params_.empty() ? 0 : 1), params_.end(), [&](const std::string& p) {
          return p.size() > 1 && (p[0] == '-' || p[0] == '/') && p.substr(1) == number;
        });
    if (given) {
      version = candidate;
      break;
    }
  }
  // Archives are loaded in name order, which fixes the ZipIndex numbers and which archive
  // LoadFileList tries first.
  const auto names = MatchingFiles(folder, "lh" + std::to_string(version) + "*.zip");
  for (const std::string& name : names) {
    auto archive = std::make_unique<TSetupArchive>();
    archive->FileName = folder + name;
    archive->Unzipper.SetFileName(platform_.LocalPath(archive->FileName));
    log_.LogLine("ZipFile" + std::to_string(ZipFiles.size()) + "=" + name);
    ZipFiles.push_back(std::move(archive));
  }
  if (!names.empty()) log_.LogLine("FileCount=" + std::to_string(names.size()));
}

void TSetupSteps::LoadFileList(const std::string& name) {
  log_.LogSection("LoadFileList");
  TMemoryStream stream;
  const TSetupArchive* holder = nullptr;
  for (const auto& archive : ZipFiles) {
    // One stream serves all archives; an archive without the item writes nothing, so the first
    // non-empty stream marks the holder. If no archive has it, Files is left as it was.
    archive->Unzipper.ExtractToStream(name, stream);
    if (stream.Size() > 0) {
      holder = archive.get();
      break;
    }
  }
  if (holder == nullptr) return;
  log_.LogLine("ZipFile=" + holder->FileName);
  TStringList lines;
  lines.SetText(std::string_view(reinterpret_cast<const char*>(stream.Memory()),
                                 static_cast<std::size_t>(stream.Size())));
  Files.Load(lines);
}

TCompilers TSetupSteps::FindArchiveCompilers() {
  // Indices 7 to 9 are not searched; the first code found in the lowercased path wins in this
  // order. An archive with no code gets -1, which ExtractFiles keeps for every selection.
  static constexpr int kSearched[] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13};
  TCompilers found = 0;
  for (const auto& archive : ZipFiles) {
    const std::string path = LowerCase(archive->FileName);
    int index = -1;
    for (int candidate : kSearched) {
      if (path.find(CompilerCode[static_cast<std::size_t>(candidate)]) != std::string::npos) {
        index = candidate;
        break;
      }
    }
    archive->Unzipper.SetTag(index);
    if (index >= 0) found = WithCompiler(found, index);
  }
  return found;
}

bool TSetupSteps::DriverSelected(const std::string& letter) const {
  const std::string value = LowerCase(letter);
  // An empty letter and "r" always count as selected; any other value must be a single letter
  // present in the driver page's letters.
  return value.empty() || value == "r" ||
         (value.size() == 1 && answers_.Drivers.find(value[0]) != std::string::npos);
}

void TSetupSteps::IdentifyFiles() {
  log_.LogSection("IdentifyFiles");
  const TReplacements replacements = {{"<system>", SystemDir}, {"<windows>", WindowsDir}};
  // The root node gets the install directory as both roots, so every leaf's merged settings
  // inherit them.
  if (TScriptNode* first = Files.First(); first != nullptr && first->Settings) {
    first->Settings->SetValues("ZipRoot", InstallDir);
    first->Settings->SetValues("DstRoot", InstallDir);
  }
  TStringList settings;
  Files.ForEach([&](TScriptNode& node) {
    if (node.HasChildren()) return;
    MergedSettings(node, settings);
    if (const std::string code = settings.Values("Compiler"); !code.empty()) {
      if (!HasCompiler(answers_.Selected, CompilerIndex(code))) return;
    }
    if (!DriverSelected(settings.Values("Driver")) || settings.Values("Extract") == "no") return;
    std::string archive_path = ReplaceAll(ZipRelPath(node.Text, settings), "\\", "/");
    // Int=yes replaces everything from the first ".pas" on with ".int": "src/a.pas" becomes
    // "src/a.int"; a path without ".pas" becomes just "int".
    if (settings.Values("Int") == "yes") {
      const auto pas = archive_path.find(".pas");
      archive_path = (pas == std::string::npos ? std::string() : archive_path.substr(0, pas + 1)) + "int";
    }
    // The first untagged item with that name (case ignored), archives in order, is claimed;
    // tagging it keeps a second leaf from claiming it. The leaf's Bytes setting later tells
    // MoveFiles and package installation that it was extracted.
    for (std::size_t z = 0; z < ZipFiles.size(); ++z) {
      TUnzipper& zip = ZipFiles[z]->Unzipper;
      for (int i = 0; i < zip.Count(); ++i) {
        TZipItem& item = zip.Items(i);
        if (item.Tagged || !SameText(item.FileName, archive_path)) continue;
        item.Tagged = true;
        TStringList& own = node.OwnSettings();
        own.SetValues("ZipIndex", std::to_string(z));
        own.SetValues("ZipFilename", ZipFilePath(node.Text, settings, replacements));
        own.SetValues("DstFilename", DstFilePath(node.Text, settings, replacements));
        own.SetValues("Bytes", std::to_string(item.UncompressedSize));
        return;
      }
    }
  });
}

std::string TSetupSteps::ShortFileName(std::string path) {
  if (path.size() <= 40) return path;
  // Leading folders are dropped while the path exceeds 35 characters and has a backslash past its
  // first character; once the drive is gone the result is prefixed with "..\".
  for (std::size_t slash; path.size() > 35 && (slash = path.find('\\')) != std::string::npos && slash >= 1;) {
    path.erase(0, slash + 1);
  }
  if (path.find(':') == std::string::npos) path = "..\\" + path;
  return path;
}

void TSetupSteps::ReportItem(const TZipItem& item, bool& abort) {
  abort = !view_.ExtractionVisible();
  const std::string path = LowerCase(InstallDir + "\\" + ReplaceAll(item.FileName, "/", "\\"));
  // Item reports arrive several times per item; only a change of path is logged and shown.
  if (path != LastFile) {
    log_.LogLine(path);
    LastFile = path;
    view_.ShowFile(ShortFileName(path));
  }
  view_.ProcessMessages();
}

void TSetupSteps::ExtractFiles() {
  log_.LogSection("ExtractFiles");
  std::erase_if(ZipFiles, [&](const auto& archive) {
    const int tag = archive->Unzipper.Tag();
    return tag >= 0 && !HasCompiler(answers_.Selected, tag);
  });
  const double count = static_cast<double>(ZipFiles.size());
  for (std::size_t z = 0; z < ZipFiles.size(); ++z) {
    TUnzipper& zip = ZipFiles[z]->Unzipper;
    zip.SetBaseDirectory(platform_.LocalPath(InstallDir));
    zip.OnItemProgress = [this](const TZipItem& item, double, bool& abort) { ReportItem(item, abort); };
    zip.OnArchiveProgress = [this, z, count](double percent, bool& abort) {
      abort = !view_.ExtractionVisible();
      // Archives share the bar evenly: with 4 archives, 50 % of the third (z=2) gives (200+50)/4 =
      // 62.5, which rounds to 63.
      view_.ShowProgress(static_cast<int>(std::lround((static_cast<double>(z) * 100 + percent) / count)));
      view_.ProcessMessages();
    };
    zip.ExtractTaggedFiles();
  }
}

void TSetupSteps::MoveFiles() {
  log_.LogSection("MoveFiles");
  int moved = 0;
  Files.ForEach([&](TScriptNode& node) {
    // Only leaves IdentifyFiles matched are moved; equal source and target (case ignored) mean the
    // file was extracted in place.
    if (node.HasChildren() || node.Setting("Bytes").empty()) return;
    const std::string source = node.Setting("ZipFilename");
    const std::string target = node.Setting("DstFilename");
    if (SameText(source, target)) return;
    const int n = moved++;
    log_.LogLine("ZipName" + std::to_string(n) + "=" + source);
    log_.LogLine("DstName" + std::to_string(n) + "=" + target);
    std::error_code error;
    fs::copy_file(platform_.LocalPath(source), platform_.LocalPath(target),
                  fs::copy_options::overwrite_existing, error);
    // A failed copy is logged with its error number and the source stays; after a good copy the
    // source is removed, errors ignored.
    if (error) {
      log_.LogLine("Error" + std::to_string(n) + "=" + std::to_string(error.value()));
      return;
    }
    fs::remove(platform_.LocalPath(source), error);
  });
  log_.LogLine("MoveCount=" + std::to_string(moved));
}

std::string TSetupSteps::FileVersionText(const std::string& file) const {
  const auto version = platform_.FileVersion(file);
  if (!version) return {};
  const auto& v = *version;
  return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
         std::to_string(v[3]);
}

void TSetupSteps::DeleteFiles(const std::string& folder, const std::string& mask,
                              const std::string& version) {
  log_.LogSection("DeleteFiles");
  log_.LogLine("Path=" + folder);
  log_.LogLine("Mask=" + mask);
  log_.LogLine("Version=" + version);
  for (const std::string& name : MatchingFiles(folder, mask)) {
    const std::string path = folder + "\\" + name;
    // The version is a prefix test: "2.2" deletes matches whose version begins with "2.2" and
    // skips unversioned files; an empty version deletes every match.
    if (!version.empty() && FileVersionText(path).rfind(version, 0) != 0) continue;
    log_.LogLine(path);
    std::error_code ignored;
    fs::remove(platform_.LocalPath(path), ignored);
  }
}

}  // namespace lexhound
