/*
 * Tests a local platform that keeps registry-like keys and values in one text file per hive under
 * a root folder, maps drive-letter paths to folders below that root and back, reads a file's
 * version numbers and description from its bytes, detects a running IDE from command-name files in
 * a process folder, and starts a viewer program. Each test makes its own temporary root, so no
 * key, file or process entry carries over between tests. Two tests pass a process folder and a
 * viewer command to the constructor, so that detection and viewing run on folders and programs the
 * test controls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "setup/LocalPlatform.h"
#include "setup/SetupRig.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

using test::HKCU;
using test::HKLM;

TEST(LocalPlatformTest, HiveFileKeepsKeysValuesAndQuotingAcrossInstances) {
  test::TempDir root;
  {
    // The first instance lives in its own scope and is gone before the hive file is read and a
    // second instance is opened, so the values read later must come from the file.
    TLocalPlatform machine(root.Path());
    machine.WriteValue(HKLM, "\\SOFTWARE\\Corvale Labs\\Lexhound", "InstallPath", "c:\\lexhound2");
    machine.WriteValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Known Packages", "$(DELPHI)\\Bin\\dclstd70.bpl",
                       "Borland \"Standard\" Components");
    machine.WriteValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Known Packages", "c:\\x\\two.bpl",
                       "line\nbreak");
    // This name differs only in case from the value written before it, so it replaces that value;
    // ValueNames still lists the first spelling.
    machine.WriteValue(HKCU, "SOFTWARE\\BORLAND\\DELPHI\\7.0\\KNOWN PACKAGES", "C:\\X\\TWO.BPL", "replaced");
  }
  // The leading backslash of the key is dropped in the section header, and backslashes inside the
  // quoted value are doubled.
  EXPECT_EQ(ReadFile(root.Path() / "registry" / "hklm.reg"),
            "[SOFTWARE\\Corvale Labs\\Lexhound]\n\"InstallPath\"=\"c:\\\\lexhound2\"\n\n");
  TLocalPlatform machine(root.Path());
  // Key and value names are looked up without regard to case, and the names come back in the order
  // they were written.
  EXPECT_EQ(machine.ValueNames(HKCU, "software\\borland\\delphi\\7.0\\known packages"),
            (std::vector<std::string>{"$(DELPHI)\\Bin\\dclstd70.bpl", "c:\\x\\two.bpl"}));
  EXPECT_EQ(machine.ReadValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Known Packages",
                              "$(delphi)\\bin\\DCLSTD70.bpl"),
            "Borland \"Standard\" Components");
  EXPECT_EQ(machine.ReadValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Known Packages", "c:\\x\\two.bpl"),
            "replaced");
  EXPECT_EQ(machine.ReadValue(HKLM, "SOFTWARE\\Corvale Labs\\Lexhound", "Missing"), std::nullopt);
  EXPECT_EQ(machine.ReadValue(HKLM, "SOFTWARE\\Nowhere", "InstallPath"), std::nullopt);
}

TEST(LocalPlatformTest, ParentsExistWhileAKeyBelowThemDoes) {
  test::TempDir root;
  TLocalPlatform machine(root.Path());
  // Taken before any write, so that deleting the whole tree can be shown to return the file to
  // this text.
  const std::string before = ReadFile(machine.HiveFile(HKLM));
  machine.WriteValue(HKLM, "SOFTWARE\\Corvale Labs\\Lexhound", "InstallPath", "c:\\lexhound2");
  machine.CreateKey(HKLM, "SOFTWARE\\Corvale Labs\\Lexhound\\Sub");
  // A parent key counts as existing only while some key below it exists.
  EXPECT_TRUE(machine.KeyExists(HKLM, "software\\corvale labs"));
  EXPECT_FALSE(machine.KeyExists(HKLM, "SOFTWARE\\Corvale"));  // a prefix of a name is no parent
  EXPECT_FALSE(machine.KeyExists(HKCU, "SOFTWARE\\Corvale Labs"));

  // Deleting removes the subkeys too, and also the parents that are left with nothing below them;
  // a second delete of the same key returns false.
  EXPECT_TRUE(machine.DeleteKey(HKLM, "\\SOFTWARE\\Corvale Labs\\Lexhound"));
  EXPECT_FALSE(machine.KeyExists(HKLM, "SOFTWARE\\Corvale Labs\\Lexhound\\Sub"));
  EXPECT_FALSE(machine.KeyExists(HKLM, "SOFTWARE\\Corvale Labs"));
  EXPECT_FALSE(machine.DeleteKey(HKLM, "SOFTWARE\\Corvale Labs\\Lexhound"));
  EXPECT_EQ(ReadFile(machine.HiveFile(HKLM)), before);

  machine.WriteValue(HKCU, "Software\\A", "x", "1");
  EXPECT_FALSE(machine.DeleteValue(HKCU, "Software\\A", "y"));
  // Value names are matched without regard to case, so "X" removes "x".
  EXPECT_TRUE(machine.DeleteValue(HKCU, "Software\\A", "X"));
  EXPECT_TRUE(machine.KeyExists(HKCU, "Software\\A"));  // a key outlives its last value
  EXPECT_TRUE(machine.ValueNames(HKCU, "Software\\A").empty());
}

TEST(LocalPlatformTest, MalformedHiveFileIsReportedNotGuessed) {
  test::TempDir root;
  WriteFile(root.Path() / "registry" / "hkcu.reg", "[Software\\A]\n\"name\"=unquoted\n");
  // Constructing the instance must not throw; the damaged line is reported when it is read.
  TLocalPlatform machine(root.Path());
  EXPECT_THROW(machine.ReadValue(HKCU, "Software\\A", "name"), ERegistryException);
}

TEST(LocalPlatformTest, WindowsPathsMapBelowTheRoot) {
  test::TempDir root;
  TLocalPlatform machine(root.Path());
  const fs::path c = root.Path() / "c";
  const struct {
    std::string windows;
    fs::path local;
  } cases[] = {
      {"c:\\lexhound2\\d7\\lx20r70d.bpl", c / "lexhound2/d7/lx20r70d.bpl"},
      {"C:/lexhound2/", c / "lexhound2/"},
      {"c:\\", c},
      {"c:", c},
      {"d:\\data", root.Path() / "d" / "data"},
      {"c:\\..\\..\\etc\\passwd", c / "etc/passwd"},  // cannot climb out of the drive
      {"c:\\a\\..\\b", c / "b"},
      {"/tmp/native", "/tmp/native"},
      {"relative\\file", "relative/file"},
  };
  for (const auto& [windows, local] : cases) EXPECT_EQ(machine.LocalPath(windows), local) << windows;
  EXPECT_EQ(machine.LocalPath(machine.SystemDir()), c / "windows" / "system32");
  EXPECT_EQ(machine.LocalPath(machine.WindowsDir()), c / "windows");

  // Back from a folder a picker returned; folders that stand for no drive path have none.
  const struct {
    fs::path local;
    std::optional<std::string> windows;
  } back[] = {
      {c / "lexhound2" / "d7", "c:\\lexhound2\\d7"},
      {c / "lexhound2/", "c:\\lexhound2"},
      {c, "c:\\"},
      {root.Path() / "d" / "x" / ".." / "data", "d:\\data"},
      {root.Path() / "registry", std::nullopt},
      {root.Path(), std::nullopt},
      {root.Path() / ".." / "elsewhere", std::nullopt},
      {"/tmp", std::nullopt},
  };
  // The reverse mapping resolves "..", drops a trailing slash except on a drive's root, and has no
  // answer for the root itself, for the registry folder, or for anything outside the root.
  for (const auto& [local, windows] : back) EXPECT_EQ(machine.MachinePath(local), windows) << local;
}

TEST(LocalPlatformTest, FileVersionAndDescriptionComeFromTheFilesBytes) {
  test::TempDir root;
  TLocalPlatform machine(root.Path());
  const fs::path system = machine.LocalPath(machine.SystemDir());
  WriteFile(system / "versioned.bpl", test::VersionedFile({2, 0, 1, 3}, "Lexhound 2 Components"));
  WriteFile(system / "high.bpl", test::VersionedFile({65535, 12, 0, 40000}));
  WriteFile(system / "plain.bpl", "no resource here");
  std::string cut = test::VersionedFile({2, 0, 1, 3});
  // A file cut off shortly after this byte sequence must be read as having no version rather than
  // a partly read one.
  cut.resize(cut.find("\xBD\x04\xEF\xFE") + 10);
  WriteFile(system / "cut.bpl", cut);

  const struct {
    std::string file;
    std::optional<std::array<int, 4>> version;
    std::string description;
  } cases[] = {
      {"c:\\windows\\system32\\versioned.bpl", std::array{2, 0, 1, 3}, "Lexhound 2 Components"},
      {"c:\\windows\\system32\\high.bpl", std::array{65535, 12, 0, 40000}, ""},
      {"c:\\windows\\system32\\plain.bpl", std::nullopt, ""},
      {"c:\\windows\\system32\\cut.bpl", std::nullopt, ""},
      {"c:\\windows\\system32\\missing.bpl", std::nullopt, ""},
  };
  // Every file without a readable version, a missing one included, reports no version and an empty
  // description rather than raising.
  for (const auto& [file, version, description] : cases) {
    EXPECT_EQ(machine.FileVersion(file), version) << file;
    EXPECT_EQ(machine.PackageDescription(file), description) << file;
  }
}

TEST(LocalPlatformTest, OurLibrariesCarryTheVersionAndDescriptionTheSetupReads) {
  test::TempDir root;
  TLocalPlatform machine(root.Path());
  const std::string library = LEXHOUND_PLATFORM_LIBRARY;
  const auto version = machine.FileVersion(library);
  ASSERT_TRUE(version.has_value());
  // The four fields joined by dots must equal the project's version macro with ".0" appended.
  const std::string text = std::to_string((*version)[0]) + "." + std::to_string((*version)[1]) + "." +
                           std::to_string((*version)[2]) + "." + std::to_string((*version)[3]);
  EXPECT_EQ(text, LEXHOUND_VERSION ".0");
  EXPECT_EQ(machine.PackageDescription(library), "Lexhound Platform");
}

TEST(LocalPlatformTest, RunningIDEIsFoundByItsCommandName) {
  test::TempDir root;
  const fs::path processes = root.Path() / "proc";
  WriteFile(processes / "1" / "comm", "systemd\n");
  WriteFile(processes / "self" / "comm", "setup\n");
  // IDERunning reads the `comm` files in the subfolders of the given folder. It is asked again
  // after each change, with no new instance, so entries that are added or removed must be seen.
  TLocalPlatform machine(root.Path(), {processes, "xdg-open"});
  EXPECT_FALSE(machine.IDERunning());
  WriteFile(processes / "4242" / "comm", "Delphi32.exe\n");
  EXPECT_TRUE(machine.IDERunning());
  fs::remove_all(processes / "4242");
  WriteFile(processes / "4343" / "comm", "bcb.exe\n");
  EXPECT_TRUE(machine.IDERunning());
  // A process folder that does not exist means no IDE is running, not an error.
  EXPECT_FALSE(TLocalPlatform(root.Path(), {root.Path() / "no-such-folder", "xdg-open"}).IDERunning());
}

TEST(LocalPlatformTest, ViewerIsStartedWithTheLocalFileAndNotWaitedFor) {
  test::TempDir root;
  TLocalPlatform machine(root.Path(), {"/proc", "touch"});
  fs::create_directories(root.Path() / "c" / "lexhound2");
  ASSERT_TRUE(machine.ViewTextFile("c:\\lexhound2\\readme.txt"));
  const fs::path shown = root.Path() / "c" / "lexhound2" / "readme.txt";
  // ViewTextFile returns without waiting for the program, so the test polls for up to 200 × 10 ms,
  // about two seconds, for `touch` to create the mapped local file.
  for (int i = 0; i < 200 && !fs::exists(shown); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::exists(shown));
  // A viewer program that cannot be found makes ViewTextFile return false.
  EXPECT_FALSE(TLocalPlatform(root.Path(), {"/proc", "no-such-viewer-program"}).ViewTextFile("c:\\x"));
}

}  // namespace
}  // namespace lexhound
