/*
 * Serves the setup platform from one local folder tree. LocalPath and MachinePath convert between
 * drive paths and folders below the root. Load parses each hive file once and caches it in hives_;
 * every registry call that changes something edits that cached hive and then has Save rewrite the
 * whole file. File versions and package descriptions come from scanning a file's raw bytes. The
 * IDE check reads the process folder, and the viewer is started with posix_spawnp.
 */
#include "setup/LocalPlatform.h"

#include <spawn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "setup/osUtils.h"

// The process environment, handed to posix_spawnp so the viewer inherits it.
extern char** environ;

namespace lexhound {

namespace fs = std::filesystem;

// One hive as parsed from its file: keys in file order, each with its values in the order they
// were first written.
struct TLocalPlatform::Hive {
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<Key> keys;

  // Returns the first key whose path matches ignoring case, or nullptr; the pointer is only good
  // until keys grows, since push_back may move the keys.
  Key* Find(std::string_view path) {
    auto it =
        std::find_if(keys.begin(), keys.end(), [&](const Key& key) { return SameText(key.path, path); });
    return it == keys.end() ? nullptr : &*it;
  }
};

namespace {

// Strips leading and trailing backslashes, so "\Software\Lx\" and "Software\Lx" name the same key;
// a key made only of backslashes becomes empty.
std::string NormalKey(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return std::string(key);
}

// Strictly below: "A\B\C" is below "A\B" but "A\BC" is not, because the character after the parent
// part must be a backslash.
bool IsBelow(std::string_view key, std::string_view parent) {
  return key.size() > parent.size() && key[parent.size()] == '\\' &&
         SameText(key.substr(0, parent.size()), parent);
}

// Escapes backslash, double quote and line break so Unquote reads the text back unchanged; for
// example a"b is written "a\"b".
std::string Quote(std::string_view text) {
  std::string result = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') {
      result += '\\';
      result += c;
    } else if (c == '\n') {
      result += "\\n";
    } else {
      result += c;
    }
  }
  return result + '"';
}

// Reads a quoted text at `pos`, leaving `pos` after its closing quote.
std::string Unquote(std::string_view line, std::size_t& pos, const fs::path& file) {
  if (pos >= line.size() || line[pos] != '"')
    throw ERegistryException("Malformed registry file " + file.string());
  std::string result;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return result;
    }
    // An escaped n becomes a line break and any other escaped character stands for itself; a
    // backslash that is the line's last character is kept as text.
    if (c == '\\' && pos + 1 < line.size()) {
      c = line[++pos];
      if (c == 'n') c = '\n';
    }
    result += c;
  }
  // The line ended without a closing quote.
  throw ERegistryException("Malformed registry file " + file.string());
}

// A missing or unreadable file gives an empty string, so Load treats a missing hive file as an
// empty hive.
std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TLocalPlatform::TLocalPlatform(fs::path root) : TLocalPlatform(std::move(root), Options()) {}

TLocalPlatform::TLocalPlatform(fs::path root, Options options)
    : root_(std::move(root)), options_(std::move(options)) {
  // Like any Windows machine, this one has a drive c: with the Windows and system directories.
  std::error_code ignored;
  // The error_code overload reports no failure, so construction does not throw on a root it cannot
  // create.
  fs::create_directories(LocalPath(SystemDir()), ignored);
}

TLocalPlatform::~TLocalPlatform() = default;

fs::path TLocalPlatform::LocalPath(std::string_view path) const {
  std::string text = ReplaceAll(path, "\\", "/");
  // A path without a drive letter and colon, such as "lexhound2\x", comes back with slashes only
  // and is not placed under the root.
  if (text.size() < 2 || text[1] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
    return fs::path(text);
  // A drive path stays inside its drive's folder: ".." cannot climb out of it.
  const fs::path drive = root_ / LowerCase(text.substr(0, 1));
  // Rooting the rest at "/" before normalizing keeps ".." inside the drive: "C:\a\..\..\b" becomes
  // "/b", then "b", giving <root>/c/b with the letter lower-cased.
  fs::path inside = fs::path("/" + text.substr(2)).lexically_normal().relative_path();
  return inside.empty() ? drive : drive / inside;
}

std::optional<std::string> TLocalPlatform::MachinePath(const fs::path& local) const {
  const fs::path inside =
      fs::absolute(local).lexically_normal().lexically_relative(fs::absolute(root_).lexically_normal());
  auto part = inside.begin();
  // A path equal to the root yields "." and one outside it starts with "..", so both give nullopt,
  // as does <root>/registry because its first part is not one lower-case letter.
  if (inside.empty() || *part == ".." || *part == ".") return std::nullopt;
  const std::string drive = part->string();
  if (drive.size() != 1 || !std::islower(static_cast<unsigned char>(drive[0]))) return std::nullopt;
  std::string path = drive + ":";
  for (++part; part != inside.end(); ++part) {
    // A trailing separator leaves an empty last part, which is skipped.
    if (!part->empty()) path += "\\" + part->string();
  }
  // A bare drive gets its backslash: <root>/c gives "c:\".
  return path.size() == 2 ? path + "\\" : path;
}

fs::path TLocalPlatform::HiveFile(THive hive) const {
  // Every hive other than HKEY_LOCAL_MACHINE maps to hkcu.reg.
  return root_ / "registry" / (hive == THive::HKEY_LOCAL_MACHINE ? "hklm.reg" : "hkcu.reg");
}

TLocalPlatform::Hive& TLocalPlatform::Load(THive hive) {
  // Once a hive is parsed it is never reread, so later changes to its file by other programs are
  // not seen.
  auto& slot = hives_[hive];
  if (slot) return *slot;
  auto loaded = std::make_unique<Hive>();
  const fs::path file = HiveFile(hive);
  std::istringstream in(ReadWholeFile(file));
  Hive::Key* key = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // The bracketed path is kept exactly as written, without NormalKey.
    if (line.front() == '[' && line.back() == ']') {
      loaded->keys.push_back({line.substr(1, line.size() - 2), {}});
      key = &loaded->keys.back();
      continue;
    }
    std::size_t pos = 0;
    std::string name = Unquote(line, pos, file);
    // A value line before any key line, or one without "=" after its name, is malformed.
    if (key == nullptr || pos >= line.size() || line[pos] != '=') {
      throw ERegistryException("Malformed registry file " + file.string());
    }
    ++pos;
    std::string data = Unquote(line, pos, file);
    key->values.emplace_back(std::move(name), std::move(data));
  }
  // The slot is filled only after the whole file parsed, so a malformed file throws, leaves the
  // slot empty, and the next call parses again.
  slot = std::move(loaded);
  return *slot;
}

void TLocalPlatform::Save(THive hive) {
  const Hive& loaded = Load(hive);
  std::string text;
  for (const auto& key : loaded.keys) {
    text += "[" + key.path + "]\n";
    for (const auto& [name, data] : key.values) text += Quote(name) + "=" + Quote(data) + "\n";
    text += "\n";
  }
  const fs::path file = HiveFile(hive);
  // The text goes to a ".new" file first and is then renamed over the hive file, so a failed write
  // leaves the old file in place.
  const fs::path temporary = fs::path(file).concat(".new");
  std::error_code error;
  // A failure here is not checked on its own; rename's outcome overwrites this error code.
  fs::create_directories(file.parent_path(), error);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw ERegistryException("Cannot write registry file " + file.string());
  }
  fs::rename(temporary, file, error);
  if (error) throw ERegistryException("Cannot write registry file " + file.string() + ": " + error.message());
}

bool TLocalPlatform::KeyExists(THive hive, std::string_view key) {
  const std::string path = NormalKey(key);
  // Parents exist only by implication, so a key counts as present when it was created itself or
  // any created key lies below it.
  const auto& keys = Load(hive).keys;
  return std::any_of(keys.begin(), keys.end(),
                     [&](const Hive::Key& k) { return SameText(k.path, path) || IsBelow(k.path, path); });
}

void TLocalPlatform::CreateKey(THive hive, std::string_view key) {
  const std::string path = NormalKey(key);
  // An empty path or an existing key (ignoring case) changes nothing and saves nothing.
  if (path.empty() || Load(hive).Find(path) != nullptr) return;
  Load(hive).keys.push_back({path, {}});
  Save(hive);
}

bool TLocalPlatform::DeleteKey(THive hive, std::string_view key) {
  const std::string path = NormalKey(key);
  auto& keys = Load(hive).keys;
  // Removes the key together with every key below it; when nothing matches, the file is not
  // rewritten.
  const auto removed = std::erase_if(
      keys, [&](const Hive::Key& k) { return SameText(k.path, path) || IsBelow(k.path, path); });
  if (removed == 0) return false;
  Save(hive);
  return true;
}

std::optional<std::string> TLocalPlatform::ReadValue(THive hive, std::string_view key,
                                                     std::string_view name) {
  const Hive::Key* found = Load(hive).Find(NormalKey(key));
  if (found == nullptr) return std::nullopt;
  for (const auto& [value_name, data] : found->values) {
    if (SameText(value_name, name)) return data;
  }
  return std::nullopt;
}

void TLocalPlatform::WriteValue(THive hive, std::string_view key, std::string_view name,
                                std::string_view data) {
  // CreateKey runs first so a missing key is made; Find runs after it, since CreateKey may move
  // the keys. Only a key that normalizes to empty reaches the throw.
  CreateKey(hive, key);
  Hive::Key* found = Load(hive).Find(NormalKey(key));
  if (found == nullptr) throw ERegistryException("Invalid registry key \"" + std::string(key) + "\"");
  auto it = std::find_if(found->values.begin(), found->values.end(),
                         [&](const auto& value) { return SameText(value.first, name); });
  // A value that already exists keeps its original name spelling and position; only its data is
  // replaced.
  if (it == found->values.end()) {
    found->values.emplace_back(std::string(name), std::string(data));
  } else {
    it->second = std::string(data);
  }
  Save(hive);
}

bool TLocalPlatform::DeleteValue(THive hive, std::string_view key, std::string_view name) {
  Hive::Key* found = Load(hive).Find(NormalKey(key));
  if (found == nullptr) return false;
  if (std::erase_if(found->values, [&](const auto& value) { return SameText(value.first, name); }) == 0)
    return false;
  Save(hive);
  return true;
}

std::vector<std::string> TLocalPlatform::ValueNames(THive hive, std::string_view key) {
  std::vector<std::string> names;
  if (const Hive::Key* found = Load(hive).Find(NormalKey(key))) {
    for (const auto& value : found->values) names.push_back(value.first);
  }
  return names;
}

std::optional<std::array<int, 4>> TLocalPlatform::FileVersion(std::string_view file) const {
  const std::string bytes = ReadWholeFile(LocalPath(file));
  static constexpr char kSignature[] = {'\xBD', '\x04', '\xEF', '\xFE'};
  // Only the first occurrence is used, and the 16 bytes from the signature must all be present.
  const auto at = bytes.find(std::string_view(kSignature, 4));
  if (at == std::string::npos || bytes.size() < at + 16) return std::nullopt;
  const auto word = [&](std::size_t offset) {
    return static_cast<int>(static_cast<unsigned char>(bytes[offset]) |
                            static_cast<unsigned char>(bytes[offset + 1]) << 8);
  };
  const std::size_t ms = at + 8;
  const std::size_t ls = at + 12;
  // Each half gives its high word, then its low word: bytes 02 00 01 00 at ms give 1, then 2.
  return std::array<int, 4>{word(ms + 2), word(ms), word(ls + 2), word(ls)};
}

std::string TLocalPlatform::PackageDescription(std::string_view file) const {
  const std::string bytes = ReadWholeFile(LocalPath(file));
  static constexpr std::string_view kMarker = "LXRES:DESCRIPTION=";
  const auto at = bytes.find(kMarker);
  if (at == std::string::npos) return {};
  const auto start = at + kMarker.size();
  // With no zero byte after the marker, find gives npos and substr returns the rest of the file.
  return bytes.substr(start, bytes.find('\0', start) - start);
}

bool TLocalPlatform::IDERunning() const {
  std::error_code error;
  for (fs::directory_iterator it(options_.process_dir, error), end; !error && it != end;
       it.increment(error)) {
    // A missing or unreadable process folder, or an entry without a comm file, reads as empty, and
    // Trim drops the trailing newline before the case-insensitive compare.
    const std::string command = Trim(ReadWholeFile(it->path() / "comm"));
    if (SameText(command, "delphi32.exe") || SameText(command, "bcb.exe")) return true;
  }
  return false;
}

bool TLocalPlatform::ViewTextFile(std::string_view file) {
  std::string program = options_.viewer;
  std::string argument = LocalPath(file).string();
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The program is looked up on PATH; true means only that it started, and its exit status is
  // never checked.
  return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0;
}

}  // namespace lexhound
