/*
 * Exercises TBorlandIDEs against a fake Windows machine whose files and registry live under a
 * temporary folder: detecting the installed IDEs, editing their library search paths, registering
 * and installing packages, and linking help files. The fixture's members take one another by
 * reference, from TempDir through TLocalPlatform and TSetupSteps to TBorlandIDEs. SetUp fills the
 * machine before detecting compilers, so each test starts with Delphi 5, Delphi 7 and C++Builder 6
 * detected. Setup steps log to a file opened in SetUp, and LogText closes that file before reading
 * it.
 */
#include <gtest/gtest.h>

#include "setup/LocalPlatform.h"
#include "setup/SetupRig.h"
#include "setup/osBorlnd.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

using test::HKCU;
using test::HKLM;
// Compiler indices, as WithCompiler, CompilerKey and the TBorlandIDEs queries take them.
constexpr int kDelphi5 = 4;
constexpr int kDelphi7 = 6;
constexpr int kBuilder6 = 13;
const std::string kD7Root = "c:\\program files\\borland\\delphi7";
const std::string kD7Known = "Software\\Borland\\Delphi\\7.0\\Known Packages";
const std::string kD7Library = "Software\\Borland\\Delphi\\7.0\\Library";

class BorlandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake machine must exist before DetectCompilers reads its registry, and the log is opened
    // first so every logging call in a test lands in c:\lh2setup.log.
    test::BuildFakeMachine(machine_);
    steps_.InstallDir = "c:\\lexhound2";
    steps_.Log().LogOpen("c:\\lh2setup.log");
    ides_.DetectCompilers();
  }

  std::string LogText() {
    steps_.Log().LogClose("");
    return ReadFile(machine_.LocalPath("c:\\lh2setup.log"));
  }

  // A package of ours, extracted below the install directory.
  std::string OurPackage(const std::string& name) {
    const std::string path = "c:\\lexhound2\\d7\\" + name;
    test::WriteFile(machine_.LocalPath(path), test::VersionedFile({2, 0, 0, 1}, "Lexhound 2 Components"));
    return path;
  }

  // Members are constructed in declaration order and each one takes the one before it, so this
  // order must stay.
  test::TempDir root_;
  TLocalPlatform machine_{root_.Path()};
  TSetupSteps steps_{machine_, {"setup"}, "c:\\setup"};
  TBorlandIDEs ides_{steps_};
};

TEST_F(BorlandTest, DetectsTheIDEsWithTheirRootsPackagesAndPalettePages) {
  EXPECT_EQ(ides_.InstalledCompilers(),
            WithCompiler(WithCompiler(WithCompiler(0, kDelphi5), kDelphi7), kBuilder6));
  EXPECT_EQ(ides_.RootDir(kDelphi7), kD7Root);
  // Known packages come back as full paths; index 3, with no IDE, yields an empty list.
  EXPECT_EQ(ides_.KnownPackages(kDelphi7)[1], kD7Root + "\\Bin\\dcldb70.bpl");
  EXPECT_EQ(ides_.KnownPackages(kBuilder6)[0], "c:\\program files\\borland\\cbuilder6\\Bin\\dclstd60.bpl");
  EXPECT_EQ(ides_.PalettePages(kDelphi5).CommaText(), "Standard,\"FlashFiler Client\",ADO");
  EXPECT_EQ(ides_.KnownPackages(3).Count(), 0);
  ides_.LogRootDirs();
  ides_.LogKnownPackages();
  ides_.LogSearchPaths();
  // Each Log call writes one section with a line per detected IDE, and package paths that contain
  // a space are quoted.
  EXPECT_EQ(LogText(),
            "[RootDir]\r\n"
            "Delphi 5=c:\\program files\\borland\\delphi5\r\n"
            "Delphi 7=c:\\program files\\borland\\delphi7\r\n"
            "C++Builder 6=c:\\program files\\borland\\cbuilder6\r\n"
            "[KnownPackages]\r\n"
            "Delphi 5=\"c:\\program files\\borland\\delphi5\\Bin\\dclstd50.bpl\",c:\\DOA\\dcldoa50.bpl\r\n"
            "Delphi 7=\"c:\\program files\\borland\\delphi7\\Bin\\dclstd70.bpl\","
            "\"c:\\program files\\borland\\delphi7\\Bin\\dcldb70.bpl\",\"c:\\program "
            "files\\borland\\delphi7\\Bin\\dclado70.bpl\"\r\n"
            "C++Builder 6=\"c:\\program files\\borland\\cbuilder6\\Bin\\dclstd60.bpl\"\r\n"
            "[SearchPaths]\r\n"
            "Delphi 5=$(DELPHI)\\Lib;$(DELPHI)\\Bin\r\n"
            "Delphi 7=$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports\r\n"
            "C++Builder 6=$(BCB)\\Lib;$(BCB)\\Lib\\Obj\r\n");

  // A delphi.ini holding only an empty [Delphi] section makes index 0 count as installed after
  // redetection, though no root folder is known for it.
  test::WriteFile(machine_.LocalPath("c:\\windows\\delphi.ini"), "[Delphi]\r\n");
  ides_.DetectCompilers();
  EXPECT_TRUE(ides_.Installed(0));
  EXPECT_EQ(ides_.RootDir(0), "");
}

TEST_F(BorlandTest, SearchPathGainsAFolderOnceAndLosesEveryOccurrence) {
  // Delphi 3 keeps its path in a value of another name.
  machine_.CreateKey(HKCU, "Software\\Borland\\Delphi\\3.0\\Known Packages");
  machine_.WriteValue(HKCU, "Software\\Borland\\Delphi\\3.0\\Library", "SearchPath", "$(DELPHI)\\Lib");
  ides_.DetectCompilers();
  const struct {
    int index;
    std::string before;
    std::string folder;
    bool add;
    std::string after;
  } cases[] = {
      {kDelphi7, "$(DELPHI)\\Lib", "c:\\lexhound2", true, "$(DELPHI)\\Lib;c:\\lexhound2"},
      {kDelphi7, "$(DELPHI)\\Lib;c:\\lexhound2", "c:\\lexhound2", false, "$(DELPHI)\\Lib"},
      {kDelphi7, "$(DELPHI)\\Lib;C:\\LEXHOUND2", "c:\\lexhound2\\", true, "$(DELPHI)\\Lib;C:\\LEXHOUND2"},
      {kDelphi7, "C:\\Lexhound2;$(DELPHI)\\Lib;c:\\lexhound2", "c:\\lexhound2", false, "$(DELPHI)\\Lib"},
      {kDelphi7, "$(DELPHI)\\Lib", "\\", true, "$(DELPHI)\\Lib"},
      {kDelphi7, "$(DELPHI)\\Lib", "", true, "$(DELPHI)\\Lib"},
      {2, "$(DELPHI)\\Lib", "c:\\lexhound2", true, "$(DELPHI)\\Lib;c:\\lexhound2"},
  };
  for (const auto& c : cases) {
    const std::string key = std::string(CompilerKey[static_cast<std::size_t>(c.index)]) + "\\Library";
    const char* value = c.index == 2 ? "SearchPath" : "Search Path";
    machine_.WriteValue(HKCU, key, value, c.before);
    ides_.UpdateSearchPath(c.folder, c.index, c.add);
    EXPECT_EQ(ides_.GetSearchPath(c.index), c.after) << c.before << " " << c.folder;
  }
  EXPECT_EQ(machine_.ReadValue(HKCU, "Software\\Borland\\Delphi\\3.0\\Library", "Search Path"), std::nullopt);
  ides_.UpdateSearchPath("c:\\lexhound2", 3, true);  // Delphi 4 is not on this machine
  // Updating an IDE that is not installed creates no key for it.
  EXPECT_FALSE(machine_.KeyExists(HKCU, "Software\\Borland\\Delphi\\4.0"));
}

TEST_F(BorlandTest, RegisteringMovesAPackageAndUnregisteringTakesItOut) {
  machine_.WriteValue(HKCU, kD7Known, "c:\\old\\LX20R70D.BPL", "old registration");
  const std::string package = OurPackage("lx20r70d.bpl");
  ides_.RegisterPackage(package, kDelphi7, true);
  // Registering stores the package under its own path, with the text of its version resource, and
  // appends its folder to the search path.
  EXPECT_EQ(machine_.ReadValue(HKCU, kD7Known, "c:\\old\\lx20r70d.bpl"), std::nullopt);
  EXPECT_EQ(machine_.ReadValue(HKCU, kD7Known, package), "Lexhound 2 Components");
  EXPECT_EQ(ides_.GetSearchPath(kDelphi7),
            "$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports;c:\\lexhound2\\d7");

  ides_.RegisterPackage(package, kDelphi7, false);
  EXPECT_EQ(machine_.ReadValue(HKCU, kD7Known, package), std::nullopt);
  EXPECT_EQ(machine_.ValueNames(HKCU, kD7Known).size(), 3u);
  // Unregistering also takes the package's folder back out of the search path.
  EXPECT_EQ(ides_.GetSearchPath(kDelphi7), "$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports");

  ides_.RegisterPackage(package, 3, true);  // Delphi 4 is not on this machine
  EXPECT_FALSE(machine_.KeyExists(HKCU, "Software\\Borland\\Delphi\\4.0"));
}

TEST_F(BorlandTest, InstallPackageChecksTheRequiredPackageAndItsVersion) {
  const std::string package = OurPackage("lx20r70d.bpl");
  const struct {
    std::string required;
    std::string needed;
    bool conservative;
    std::string message;
    bool registered;
  } cases[] = {
      {"dcldb70", "7.0", true, "Installed", true},
      {"DCLDB70.bpl", "7.0.4.453", true, "Installed", true},
      {"dcldb70", "6.0", true, "Version mismatch (needed dcldb70 6.0, found 7.0.4.453)", false},
      {"dcldb70", "6.0", false, "Version mismatch (needed dcldb70 6.0, found 7.0.4.453), attempting install",
       true},
      {"dcldb70", "", true, "Version mismatch (needed dcldb70 <blank>, found 7.0.4.453)", false},
      {"dclibx70", "7.0", false, "Required package dclibx70 not installed", false},
      {"dclado70", "7.0", false, "Required package " + kD7Root + "\\Bin\\dclado70.bpl not found", false},
  };
  for (const auto& c : cases) {
    // Unregistering first makes the registered check reflect this case alone, and reopening the
    // log makes its text this case's single line.
    ides_.RegisterPackage(package, kDelphi7, false);
    TSetupLog& log = steps_.Log();
    log.LogOpen("c:\\case.log");
    ides_.InstallPackage(package, c.required, c.needed, kDelphi7, c.conservative);
    log.LogClose("");
    EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\case.log")), package + " " + c.message + "\r\n") << c.required;
    EXPECT_EQ(machine_.ReadValue(HKCU, kD7Known, package).has_value(), c.registered) << c.required;
  }
  // A package without a version resource reads as a blank version.
  test::WriteFile(machine_.LocalPath(kD7Root + "\\Bin\\dcldb70.bpl"), "no version");
  steps_.Log().LogOpen("c:\\case.log");
  ides_.InstallPackage(package, "dcldb70", "7.0", kDelphi7, true);
  steps_.Log().LogClose("");
  EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\case.log")),
            package + " Version mismatch (needed dcldb70 7.0, found <blank>)\r\n");
}

TEST_F(BorlandTest, HelpIsLinkedOnceAndRemovedAgain) {
  const std::string list = kD7Root + "\\help\\d7.ohl";
  const std::string list_before = ReadFile(machine_.LocalPath(list));
  const std::string winhelp_before = ReadFile(machine_.LocalPath("c:\\windows\\winhelp.ini"));
  steps_.Answers().Checked = WithCompiler(WithCompiler(0, kDelphi7), kDelphi5);
  steps_.Answers().Selected = WithCompiler(0, kDelphi7);  // Delphi 5's box is checked but disabled
  // Without its help list, Delphi 5 is logged as Failed on each call.
  fs::remove(machine_.LocalPath("c:\\program files\\borland\\delphi5\\help\\delphi5.ohl"));
  ides_.SetupHelp(true);
  ides_.SetupHelp(true);
  // After two calls the list still holds a single lexhound2.hlp link, and only the first call logs
  // Registry lines.
  EXPECT_EQ(ReadFile(machine_.LocalPath(list)),
            ":Link vcl.hlp\r\n:Link delphi.hlp\r\n:Link lexhound2.hlp\r\n\r\n");
  // Linking deletes the IDE's d7vcl.gid next to its help list.
  EXPECT_FALSE(fs::exists(machine_.LocalPath(kD7Root + "\\help\\d7vcl.gid")));
  EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\windows\\winhelp.ini")),
            "[Files]\r\nvcl.hlp=c:\\help\r\nlexhound2.hlp=c:\\lexhound2\\help\r\nlexhound2.cnt=c:"
            "\\lexhound2\\help\r\n");
  EXPECT_EQ(machine_.ReadValue(HKLM, "SOFTWARE\\Microsoft\\Windows\\Help", "lexhound2.cnt"),
            "c:\\lexhound2\\help");
  // Unlinking restores the help list and winhelp.ini as they were and leaves only vcl.hlp under
  // the Windows Help key; its log section also names C++Builder 6.
  ides_.SetupHelp(false);
  EXPECT_EQ(ReadFile(machine_.LocalPath(list)), list_before);
  EXPECT_EQ(ReadFile(machine_.LocalPath("c:\\windows\\winhelp.ini")), winhelp_before);
  EXPECT_EQ(machine_.ValueNames(HKLM, "SOFTWARE\\Microsoft\\Windows\\Help"),
            std::vector<std::string>{"vcl.hlp"});
  EXPECT_EQ(LogText(),
            "[Help]\r\n"
            "Registry=lexhound2.hlp:c:\\lexhound2\\help (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
            "Registry=lexhound2.cnt:c:\\lexhound2\\help (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
            "Delphi 5=Failed\r\n"
            "Delphi 7=d7vcl.gid,d7.ohl,:Link ,lexhound2.hlp,lexhound2.cnt,c:\\lexhound2\\help\r\n"
            "[Help]\r\n"
            "Delphi 5=Failed\r\n"
            "Delphi 7=d7vcl.gid,d7.ohl,:Link ,lexhound2.hlp,lexhound2.cnt,c:\\lexhound2\\help\r\n"
            "[Help]\r\n"
            "Registry=lexhound2.hlp (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
            "Registry=lexhound2.cnt (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
            "Delphi 5=Failed\r\n"
            "Delphi 7\r\n"
            "C++Builder 6\r\n");
}

}  // namespace
}  // namespace lexhound
