/*
 * Drives TSetupSteps on a TLocalPlatform rooted in a temporary folder, with fixture archives
 * beside c:\setup. Loaded repeats the start-up order: open the log, set InstallDir, LoadZipFiles,
 * then LoadFileList. Each test then runs the later steps in the order it needs:
 * FindArchiveCompilers, the answers, IdentifyFiles, ExtractFiles and MoveFiles. DeleteFiles and
 * ShortFileName are exercised on their own. Results are checked through the files left on the fake
 * machine and the CRLF-separated log sections.
 */
#include <gtest/gtest.h>

#include <set>

#include "setup/LocalPlatform.h"
#include "setup/SetupRig.h"
#include "setup/SetupSteps.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// skipped.pas has Extract=no and is never found. lxmake.pas, with Int=yes beside its Extract=No,
// is still found, and its .int file is extracted. missing.txt lies in no archive, so it is never
// found.
constexpr const char* kStepsScript =
    "; Lexhound 2 files\n"
    "+Lexhound | ZipRoot=, DstRoot=\n"
    "  readme.txt\n"
    "  +Source | ZipPath=source\n"
    "    lxbase.pas | Int=yes\n"
    "    lxmake.pas | Int=yes, Extract=No\n"
    "    skipped.pas | Extract=no\n"
    "  -\n"
    "  +Delphi7 | Compiler=d7, ZipPath=d7\n"
    "    lx20r70d.bpl\n"
    "    lx20f70d.bpl | Driver=f\n"
    "    lx20r70r.bpl | DstRoot=<system>, DstPath=!\n"
    "  -\n"
    "  +CB6 | Compiler=cb6, ZipPath=cb6\n"
    "    lx20r61d.bpl\n"
    "  -\n"
    "  missing.txt\n"
    "-\n";

class SetupStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The system folder is made here so that moves into it can succeed. It also means c:\windows
    // exists for the failed-move test.
    const fs::path setup = machine_.LocalPath("c:\\setup");
    fs::create_directories(machine_.LocalPath(machine_.SystemDir()));
    test::WriteZip(setup / "lh220.zip", {{"filelist.txt", kStepsScript},
                                         {"readme.txt", "Read me."},
                                         {"source/lxmake.int", "unit lxMake;"},
                                         {"source/skipped.pas", "skipped"}});
    // The Delphi 7 archive also carries source/lxbase.int. That is why lxbase.pas is found in
    // archive 2.
    test::WriteZip(setup / "lh220d7.zip", {{"d7/lx20r70d.bpl", "engine design"},
                                           {"d7/lx20f70d.bpl", "flashfiler design"},
                                           {"d7/lx20r70r.bpl", "engine runtime"},
                                           {"source/lxbase.int", "unit lxBase;"}});
    test::WriteZip(setup / "lh220cb6.zip", {{"cb6/lx20r61d.bpl", "cb6 design"}});
    // lh213.zip belongs to another version and is loaded only when a switch picks it; notes.txt is
    // no archive.
    test::WriteZip(setup / "lh213.zip", {{"filelist.txt", "old.txt\n"}});
    WriteFile(setup / "notes.txt", "not an archive");
  }

  // Steps loaded as at start-up, with the log at c:\lh2setup.log.
  std::unique_ptr<TSetupSteps> Loaded(std::vector<std::string> params = {"c:\\setup\\setup.exe"}) {
    auto steps = std::make_unique<TSetupSteps>(machine_, std::move(params), "c:\\setup");
    // The log is opened before loading so that the LoadZipFiles and LoadFileList sections are
    // recorded.
    steps->Log().LogOpen("c:\\lh2setup.log");
    steps->InstallDir = "c:\\lexhound2";
    steps->LoadZipFiles();
    steps->LoadFileList("filelist.txt");
    return steps;
  }

  std::string LogText(TSetupSteps& steps) {
    // The log is closed first so that its contents are on disk before the file is read.
    steps.Log().LogClose("");
    return ReadFile(machine_.LocalPath("c:\\lh2setup.log"));
  }

  // The entries that IdentifyFiles found, with their destinations.
  static std::string Found(const TSetupSteps& steps) {
    std::string found;
    steps.Files.ForEach([&](TScriptNode& node) {
      // IdentifyFiles gives Bytes only to the entries it found. ZipIndex is the entry's position
      // in ZipFiles.
      if (!node.Setting("Bytes").empty()) {
        found += node.Text + "@" + node.Setting("ZipIndex") + ">" + node.Setting("DstFilename") + ";";
      }
    });
    return found;
  }

  test::TempDir root_;
  // root_ is declared before machine_, so the folder exists by the time the machine is built on
  // it.
  TLocalPlatform machine_{root_.Path()};
};

TEST_F(SetupStepsTest, FindsTheArchivesOfItsVersionAndReadsTheScriptFromThem) {
  auto steps = Loaded();
  ASSERT_EQ(steps->ZipFiles.size(), 3u);
  EXPECT_EQ(steps->FindArchiveCompilers(), WithCompiler(WithCompiler(0, 6), 13));
  // The archives are sorted by name: lh220.zip, then lh220cb6.zip, then lh220d7.zip. The
  // packageless common archive gets tag -1, and the two package archives carry the compiler codes
  // 13 and 6.
  EXPECT_EQ(steps->ZipFiles[0]->Unzipper.Tag(), -1);
  EXPECT_EQ(steps->ZipFiles[1]->Unzipper.Tag(), 13);
  EXPECT_EQ(steps->ZipFiles[2]->Unzipper.Tag(), 6);
  EXPECT_EQ(LogText(*steps),
            "[LoadZipFiles]\r\nPath=c:\\setup\\\r\nZipFile0=lh220.zip\r\nZipFile1=lh220cb6.zip\r\n"
            "ZipFile2=lh220d7.zip\r\nFileCount=3\r\n[LoadFileList]\r\nZipFile=c:\\setup\\lh220.zip\r\n");

  // With these switches only lh213.zip is loaded, and the script is read from it.
  auto older = Loaded({"c:\\setup\\setup.exe", "/u", "-213", "/214"});
  ASSERT_EQ(older->ZipFiles.size(), 1u);
  ASSERT_NE(older->Files.First(), nullptr);
  EXPECT_EQ(older->Files.First()->Text, "old.txt");
  auto none = Loaded({"c:\\setup\\setup.exe", "-219"});
  EXPECT_TRUE(none->ZipFiles.empty());
  EXPECT_TRUE(none->Files.Empty());
  // With no archive of version 219, neither ZipFile lines nor FileCount are written, and the file
  // list stays empty.
  EXPECT_EQ(LogText(*none), "[LoadZipFiles]\r\nPath=c:\\setup\\\r\n[LoadFileList]\r\n");
}

// Selecting nothing keeps only the common entries. Code 6 adds the Delphi 7 group, but its
// Driver=f entry only when the drivers hold "f". Code 13 adds the C++Builder 6 entry from archive
// 1.
TEST_F(SetupStepsTest, IdentifyFilesKeepsTheEntriesOfTheSelectedCompilersAndDrivers) {
  const std::string d7 = "c:\\lexhound2\\d7\\";
  const struct {
    TCompilers selected;
    std::string drivers;
    std::string found;
  } cases[] = {
      {0, "b",
       "readme.txt@0>c:\\lexhound2\\readme.txt;lxbase.pas@2>c:\\lexhound2\\source\\lxbase.pas;"
       "lxmake.pas@0>c:\\lexhound2\\source\\lxmake.pas;"},
      {WithCompiler(0, 6), "bf",
       "readme.txt@0>c:\\lexhound2\\readme.txt;lxbase.pas@2>c:\\lexhound2\\source\\lxbase.pas;"
       "lxmake.pas@0>c:\\lexhound2\\source\\lxmake.pas;lx20r70d.bpl@2>" +
           d7 + "lx20r70d.bpl;lx20f70d.bpl@2>" + d7 +
           "lx20f70d.bpl;lx20r70r.bpl@2>c:\\windows\\system32\\lx20r70r.bpl;"},
      {WithCompiler(0, 13), "",
       "readme.txt@0>c:\\lexhound2\\readme.txt;lxbase.pas@2>c:\\lexhound2\\source\\lxbase.pas;"
       "lxmake.pas@0>c:\\lexhound2\\source\\lxmake.pas;lx20r61d.bpl@1>c:\\lexhound2\\cb6\\lx20r61d.bpl;"},
  };
  for (const auto& [selected, drivers, found] : cases) {
    auto steps = Loaded();
    steps->FindArchiveCompilers();
    steps->Answers().Selected = selected;
    steps->Answers().Drivers = drivers;
    steps->IdentifyFiles();
    EXPECT_EQ(Found(*steps), found) << drivers;
    // IdentifyFiles fills the script's empty ZipRoot with InstallDir.
    EXPECT_EQ(steps->Files.First()->Setting("ZipRoot"), "c:\\lexhound2");
  }
}

TEST_F(SetupStepsTest, UnknownCompilerCodeEndsIdentification) {
  // Rewriting lh220.zip replaces the fixture's common archive before Loaded reads its script.
  test::WriteZip(machine_.LocalPath("c:\\setup\\lh220.zip"),
                 {{"filelist.txt", "a.txt | Compiler=d0\n"}, {"a.txt", "a"}});
  auto steps = Loaded();
  EXPECT_THROW(
      {
        try {
          steps->IdentifyFiles();
        } catch (const ESetupError& error) {
          EXPECT_STREQ(error.what(), "Invalid compiler string");
          throw;
        }
      },
      ESetupError);
}

TEST_F(SetupStepsTest, ExtractsTheSelectedArchivesAndMovesFilesToTheirDestinations) {
  auto steps = Loaded();
  steps->FindArchiveCompilers();
  steps->Answers().Selected = WithCompiler(0, 6);
  steps->Answers().Drivers = "b";
  std::vector<int> progress;
  std::vector<std::string> shown;
  steps->View().ShowProgress = [&](int percent) { progress.push_back(percent); };
  steps->View().ShowFile = [&](const std::string& file) { shown.push_back(file); };
  steps->IdentifyFiles();
  steps->ExtractFiles();
  steps->MoveFiles();

  // ExtractFiles drops the archive that serves no selected compiler from ZipFiles.
  EXPECT_EQ(steps->ZipFiles.size(), 2u);  // the C++Builder 6 archive is left out
  const fs::path install = machine_.LocalPath("c:\\lexhound2");
  EXPECT_EQ(ReadFile(install / "readme.txt"), "Read me.");
  EXPECT_EQ(ReadFile(install / "source" / "lxbase.int"), "unit lxBase;");
  EXPECT_EQ(ReadFile(install / "source" / "lxmake.int"), "unit lxMake;");
  EXPECT_EQ(ReadFile(install / "d7" / "lx20r70d.bpl"), "engine design");
  EXPECT_FALSE(fs::exists(install / "d7" / "lx20f70d.bpl"));  // FlashFiler not chosen
  EXPECT_FALSE(fs::exists(install / "source" / "skipped.pas"));
  EXPECT_FALSE(fs::exists(install / "d7" / "lx20r70r.bpl"));  // moved to the system directory
  EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\windows\\system32\\lx20r70r.bpl")), "engine runtime");
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(shown.front(), "c:\\lexhound2\\readme.txt");

  const std::string log = LogText(*steps);
  // Files are extracted archive by archive. lx20r70r.bpl first lands in the install folder and is
  // only then moved, and it is the one move counted.
  EXPECT_NE(
      log.find("[IdentifyFiles]\r\n[ExtractFiles]\r\nc:\\lexhound2\\readme.txt\r\nc:"
               "\\lexhound2\\source\\lxmake.int\r\n"
               "c:\\lexhound2\\d7\\lx20r70d.bpl\r\nc:\\lexhound2\\d7\\lx20r70r.bpl\r\n"
               "c:\\lexhound2\\source\\lxbase.int\r\n[MoveFiles]\r\n"
               "ZipName0=c:\\lexhound2\\d7\\lx20r70r.bpl\r\nDstName0=c:\\windows\\system32\\lx20r70r.bpl\r\n"
               "MoveCount=1\r\n"),
      std::string::npos)
      << log;
}

TEST_F(SetupStepsTest, HiddenExtractionPageStopsTheExtraction) {
  auto steps = Loaded();
  steps->FindArchiveCompilers();
  steps->Answers().Selected = WithCompiler(0, 6);
  steps->IdentifyFiles();
  // The page check runs before the first file is written, so not even the readme is extracted.
  steps->View().ExtractionVisible = [] { return false; };
  EXPECT_THROW(steps->ExtractFiles(), EUnzipAbort);
  EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\lexhound2\\readme.txt")));
}

TEST_F(SetupStepsTest, FailedMoveIsLoggedAndTheExtractedFileStays) {
  // a.txt's root folder does not exist, so its move fails, while b.txt goes to the existing
  // c:\windows.
  test::WriteZip(
      machine_.LocalPath("c:\\setup\\lh220.zip"),
      {{"filelist.txt", "+Top | ZipRoot=\n a.txt | DstRoot=c:\\nowhere\n b.txt | DstRoot=<windows>\n-\n"},
       {"a.txt", "a"},
       {"b.txt", "b"}});
  auto steps = Loaded();
  steps->FindArchiveCompilers();
  steps->IdentifyFiles();
  steps->ExtractFiles();
  steps->MoveFiles();
  EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\lexhound2\\a.txt")), "a");
  EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\windows\\b.txt")), "b");
  const std::string log = LogText(*steps);
  // A failed move logs its errno as Error<n> and still counts toward MoveCount, which is 2 here.
  EXPECT_NE(
      log.find("[MoveFiles]\r\nZipName0=c:\\lexhound2\\a.txt\r\nDstName0=c:\\nowhere\\a.txt\r\nError0=" +
               std::to_string(ENOENT) +
               "\r\nZipName1=c:\\lexhound2\\b.txt\r\nDstName1=c:\\windows\\b.txt\r\n"
               "MoveCount=2\r\n"),
      std::string::npos)
      << log;
}

TEST_F(SetupStepsTest, DeleteFilesKeepsFilesOfOtherVersions) {
  const fs::path system = machine_.LocalPath(machine_.SystemDir());
  WriteFile(system / "lx20r70r.bpl", test::VersionedFile({2, 0, 1, 3}));
  WriteFile(system / "lx20f70r.bpl", test::VersionedFile({12, 0, 0, 0}));
  WriteFile(system / "lx20m70r.bpl", "no version");
  WriteFile(system / "LX20E70R.DPL", test::VersionedFile({2, 0, 0, 0}));
  WriteFile(system / "lx20r70r.dcp", test::VersionedFile({2, 0, 0, 0}));
  WriteFile(system / ".lx20h70r.bpl", test::VersionedFile({2, 0, 0, 0}));  // hidden
  // Built without loading any archives, because DeleteFiles needs only the platform and the open
  // log.
  TSetupSteps steps(machine_, {"setup"}, "c:\\setup");
  steps.Log().LogOpen("c:\\lh2setup.log");
  steps.DeleteFiles("c:\\windows\\system32", "lx20????.?pl", "2.0");
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(system)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"lx20f70r.bpl", "lx20m70r.bpl", "lx20r70r.dcp", ".lx20h70r.bpl"}));
  EXPECT_EQ(LogText(steps),
            "[DeleteFiles]\r\nPath=c:\\windows\\system32\r\nMask=lx20????.?pl\r\nVersion=2.0\r\n"
            "c:\\windows\\system32\\LX20E70R.DPL\r\nc:\\windows\\system32\\lx20r70r.bpl\r\n");
}

TEST(SetupStepsShortNameTest, LongPathsLoseLeadingFolders) {
  const struct {
    std::string path;
    std::string shown;
  } cases[] = {
      {"c:\\lexhound2\\source\\abcdefghijklmnop.int", "c:\\lexhound2\\source\\abcdefghijklmnop.int"},  // 40
      {"c:\\lexhound2\\source\\abcdefghijklmnopq.int", "..\\source\\abcdefghijklmnopq.int"},           // 41
      {"c:\\lexhound2\\examples\\data\\a-very-long-file-name-here.txt",
       "..\\data\\a-very-long-file-name-here.txt"},
      {"c:\\x\\a-file-name-that-is-longer-than-forty-chars.txt",
       "..\\a-file-name-that-is-longer-than-forty-chars.txt"},
      // a leading "\\" stops the cutting at once
      {"\\lexhound2\\source\\abcdefghijklmnopqrstuvwxyz.int",
       "..\\\\lexhound2\\source\\abcdefghijklmnopqrstuvwxyz.int"},
  };
  // Paths of at most 40 characters are kept whole. Longer ones lose leading folders behind "..\"
  // until they fit or only the file name is left; the 48-character name stays over the limit.
  for (const auto& [path, shown] : cases) EXPECT_EQ(TSetupSteps::ShortFileName(path), shown) << path;
}

}  // namespace
}  // namespace lexhound
