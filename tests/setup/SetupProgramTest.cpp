/*
 * Tests TSetupProgram by running scripted installs and removals against a fake machine kept under
 * a temporary directory. Each fixture test starts in SetUp, which fills the machine with three IDE
 * installations and writes the setup archives. Run then feeds answer lines to RunScriptedSetup and
 * returns its exit code, optionally with the messages it printed. Machine() snapshots the whole
 * tree, so an install followed by an uninstall can be compared with the state before. The later
 * tests build a TSetupProgram directly and call Start, page handlers and Finish in that order.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "setup/LocalPlatform.h"
#include "setup/SetupProgram.h"
#include "setup/SetupRig.h"
#include "setup/SetupScripted.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

using test::HKCU;

class SetupProgramTest : public ::testing::Test {
 protected:
  // BuildFakeMachine must run first: it creates the IDE registry keys and package files that the
  // setup detects, and WriteSetupArchives then places the archives in c:\setup.
  void SetUp() override {
    test::BuildFakeMachine(machine_);
    test::WriteSetupArchives(machine_);
  }

  // Runs the setup as `lexhound-setup` would with these switches and answers.
  int Run(std::vector<std::string> switches, const std::string& answers, std::string* messages = nullptr) {
    // The program's own path always sits at index 0 of the parameters, as on a real command line;
    // IsUninstall skips it when looking for switches.
    switches.insert(switches.begin(), "c:\\setup\\setup.exe");
    TSetupProgram program(machine_, switches, "c:\\setup");
    TStringList lines;
    // Answers are newline-separated Key=Value lines such as "ReadMe=0"; an empty string gives no
    // answers, so every page keeps its default.
    lines.SetText(answers);
    std::ostringstream out;
    // Returns 0 for a completed run; the cancel and missing-archive tests below expect 1.
    const int result = RunScriptedSetup(program, lines, out);
    if (messages != nullptr) *messages = out.str();
    return result;
  }

  std::string Machine() {
    // The help viewer rebuilds its index caches, which the setup deletes.
    std::istringstream lines(test::MachineSnapshot(root_.Path()));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      // Dropping these lines makes the comparison ignore the help cache files, which
      // BuildFakeMachine writes with the content "cache".
      if (line.find(".gid: cache") == std::string::npos) kept += line + "\n";
    }
    return kept;
  }

  test::TempDir root_;
  // Declared after root_, so the temporary root already exists when this member is built. The
  // first path is where running processes are looked up; the running-IDE test points a second
  // platform at a fake directory instead.
  TLocalPlatform machine_{root_.Path(), {"/proc", "true"}};
};

TEST_F(SetupProgramTest, InstallThenUninstallLeavesTheMachineAsItWas) {
  // Taken before the install, so the uninstall at the end must undo every file the install wrote.
  const std::string before = Machine();
  ASSERT_EQ(Run({}, "Drivers=bf\nReadMe=0\n"), 0);

  const std::string d7_known = "Software\\Borland\\Delphi\\7.0\\Known Packages";
  // The value is the description stored in the package's version data, which WriteSetupArchives
  // sets to "Lexhound 2 Components".
  EXPECT_EQ(machine_.ReadValue(HKCU, d7_known, "c:\\lexhound2\\d7\\lx20r70d.bpl"), "Lexhound 2 Components");
  // Both the compiler's subfolder and the install root are appended to the search path written by
  // BuildFakeMachine.
  EXPECT_EQ(machine_.ReadValue(HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path"),
            "$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports;c:\\lexhound2\\d7;c:\\lexhound2");
  // lx20r70r.bpl has DstRoot=<system> in the script, so it ends up in the system directory, not
  // under c:\lexhound2.
  EXPECT_TRUE(fs::exists(machine_.LocalPath("c:\\windows\\system32\\lx20r70r.bpl")));
  // Once the install directory exists, the start log c:\lh2setup.log moves to
  // c:\lexhound2\setup.log.
  EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\lh2setup.log")));
  const std::string log = ReadFile(machine_.LocalPath("c:\\lexhound2\\setup.log"));
  const std::string d5 = "c:\\program files\\borland\\delphi5";
  const std::string d7 = "c:\\program files\\borland\\delphi7";
  const std::string cb6 = "c:\\program files\\borland\\cbuilder6";
  const std::string expected =
      "[Setup]\r\nVersion=1.14\r\nDefaultIntallDir=c:\\lexhound2\r\n"
      "[Params]\r\nParamCount=0\r\nParam0=c:\\setup\\setup.exe\r\n"
      "[RootDir]\r\nDelphi 5=" +
      d5 + "\r\nDelphi 7=" + d7 + "\r\nC++Builder 6=" + cb6 +
      "\r\n"
      "[KnownPackages]\r\n"
      "Delphi 5=\"" +
      d5 +
      "\\Bin\\dclstd50.bpl\",c:\\DOA\\dcldoa50.bpl\r\n"
      "Delphi 7=\"" +
      d7 + "\\Bin\\dclstd70.bpl\",\"" + d7 + "\\Bin\\dcldb70.bpl\",\"" + d7 +
      "\\Bin\\dclado70.bpl\"\r\n"
      "C++Builder 6=\"" +
      cb6 +
      "\\Bin\\dclstd60.bpl\"\r\n"
      "[LoadZipFiles]\r\nPath=c:\\setup\\\r\nZipFile0=lh220.zip\r\nZipFile1=lh220cb6.zip\r\nZipFile2=lh220d7."
      "zip\r\n"
      "FileCount=3\r\n"
      "[LoadFileList]\r\nZipFile=c:\\setup\\lh220.zip\r\n"
      "[Directories]\r\nc:\\lexhound2=1\r\n"
      "[Application]\r\ncbD1=0\r\ncbD2=0\r\ncbD3=0\r\ncbD4=0\r\ncbD5=1\r\ncbD6=0\r\ncbD7=1\r\ncbCB3="
      "0\r\ncbCB4=0\r\n"
      "cbCB5=0\r\ncbCB6=1\r\nedPath=c:\\lexhound2\r\ncbReadMe=1\r\ncbBorland=1\r\ncbADO=0\r\ncbADS="
      "0\r\ncbApollo=0\r\n"
      "cbDBISAM=0\r\ncbDBX=0\r\ncbDOA=0\r\ncbFF=1\r\ncbHalcyon=0\r\ncbIBX=0\r\ncbIBO=0\r\ncbOE=0\r\ncbTopaz="
      "0\r\n"
      "[DeleteFiles]\r\nPath=c:\\lexhound2\r\nMask=st*.dcu\r\nVersion=\r\n"
      "[IdentifyFiles]\r\n"
      "[ExtractFiles]\r\nc:\\lexhound2\\readme.txt\r\nc:\\lexhound2\\lxbase.int\r\n"
      "c:\\lexhound2\\lxmake.int\r\nc:\\lexhound2\\lxsearch.int\r\nc:\\lexhound2\\help\\lexhound2.hlp\r\n"
      "c:\\lexhound2\\help\\lexhound2.cnt\r\nc:\\lexhound2\\cb6\\lx20r61d.bpl\r\nc:\\lexhound2\\d7\\lx20r70d."
      "bpl\r\n"
      "c:\\lexhound2\\d7\\lx20f70d.bpl\r\nc:\\lexhound2\\d7\\lx20r70r.bpl\r\n"
      "[MoveFiles]\r\nZipName0=c:\\lexhound2\\d7\\lx20r70r.bpl\r\nDstName0=c:\\windows\\system32\\lx20r70r."
      "bpl\r\n"
      "MoveCount=1\r\n"
      "[Registry]\r\nKey=\\SOFTWARE\\Corvale Labs\\Lexhound\r\nInstallPath=c:\\lexhound2\r\n"
      "[Help]\r\n"
      "Registry=lexhound2.hlp:c:\\lexhound2\\help (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
      "Registry=lexhound2.cnt:c:\\lexhound2\\help (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
      "Delphi 5=delphi5.gid,delphi5.ohl,:Link ,lexhound2.hlp,lexhound2.cnt,c:\\lexhound2\\help\r\n"
      "Delphi 7=d7vcl.gid,d7.ohl,:Link ,lexhound2.hlp,lexhound2.cnt,c:\\lexhound2\\help\r\n"
      "C++Builder 6=bcb6vcl.gid,bcb6.ohl,:Link ,lexhound2.hlp,lexhound2.cnt,c:\\lexhound2\\help\r\n"
      "[Packages]\r\n"
      "c:\\lexhound2\\d7\\lx20r70d.bpl Installed\r\n"
      "c:\\lexhound2\\d7\\lx20f70d.bpl Installed\r\n"
      "c:\\lexhound2\\cb6\\lx20r61d.bpl Installed\r\n"
      "[SearchPath]\r\nDelphi 7=c:\\lexhound2\r\nC++Builder 6=c:\\lexhound2\r\n"
      "[Aliases]\r\nNo BDE\r\n"
      "[SearchPaths]\r\n"
      "Delphi 5=$(DELPHI)\\Lib;$(DELPHI)\\Bin\r\n"
      "Delphi 7=$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports;c:\\lexhound2\\d7;c:\\lexhound2\r\n"
      "C++Builder 6=$(BCB)\\Lib;$(BCB)\\Lib\\Obj;c:\\lexhound2\\cb6;c:\\lexhound2\r\n";
  // The whole log is compared byte for byte, CRLF line ends included, so adding, renaming or
  // reordering any section breaks this test.
  EXPECT_EQ(log, expected);

  // DeleteDirectory=yes lets the removal delete the install folder with its subfolders.
  ASSERT_EQ(Run({"/UNINSTALL"}, "DeleteDirectory=yes\n"), 0);
  const std::string removal = ReadFile(machine_.LocalPath("c:\\lh2remove.log"));
  // The removal log sits outside the install directory, so it is deleted here before the snapshot
  // comparison.
  fs::remove(machine_.LocalPath("c:\\lh2remove.log"));
  EXPECT_EQ(Machine(), before);
  // The removal log records each key's known packages as found before removal, which still include
  // the two packages the install added.
  const std::string known_d7 =
      "Delphi 7=\"" + d7 + "\\Bin\\dclstd70.bpl\",\"" + d7 + "\\Bin\\dcldb70.bpl\",\"" + d7 +
      "\\Bin\\dclado70.bpl\",c:\\lexhound2\\d7\\lx20r70d.bpl,c:\\lexhound2\\d7\\lx20f70d.bpl\r\n";
  EXPECT_EQ(
      removal,
      "[Setup]\r\nVersion=1.14\r\nDefaultIntallDir=c:\\lexhound2\r\n"
      "[Params]\r\nParamCount=1\r\nParam0=c:\\setup\\setup.exe\r\nParam1=/UNINSTALL\r\n"
      "[RootDir]\r\nDelphi 5=" +
          d5 + "\r\nDelphi 7=" + d7 + "\r\nC++Builder 6=" + cb6 +
          "\r\n"
          "[KnownPackages]\r\n"
          "Delphi 5=\"" +
          d5 + "\\Bin\\dclstd50.bpl\",c:\\DOA\\dcldoa50.bpl\r\n" + known_d7 + "C++Builder 6=\"" + cb6 +
          "\\Bin\\dclstd60.bpl\",c:\\lexhound2\\cb6\\lx20r61d.bpl\r\n"
          "[Aliases]\r\nNo BDE\r\n"
          "[Registry]\r\nKey=\\SOFTWARE\\Corvale Labs\\Lexhound\r\n"
          "[Help]\r\n"
          "Registry=lexhound2.hlp (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
          "Registry=lexhound2.cnt (SOFTWARE\\Microsoft\\Windows\\Help)\r\n"
          "Delphi 5\r\nDelphi 7\r\nC++Builder 6\r\n"
          "[DeleteDirectory]\r\n"
          "c:\\lexhound2\\cb6\\ deleted\r\nc:\\lexhound2\\d7\\ deleted\r\nc:\\lexhound2\\help\\ deleted\r\n"
          "c:\\lexhound2\\ deleted\r\n"
          "[RemovePackages]\r\n"
          "c:\\lexhound2\\d7\\lx20f70d.bpl\r\nc:\\lexhound2\\d7\\lx20r70d.bpl\r\nc:"
          "\\lexhound2\\cb6\\lx20r61d.bpl\r\n"
          "[DeleteFiles]\r\nPath=c:\\windows\\system32\r\nMask=lx20????.?pl\r\nVersion=2.0\r\n"
          "c:\\windows\\system32\\lx20r70r.bpl\r\n"
          "[SearchPaths]\r\n"
          "Delphi 5=$(DELPHI)\\Lib;$(DELPHI)\\Bin\r\n"
          "Delphi 7=$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Imports\r\n"
          "C++Builder 6=$(BCB)\\Lib;$(BCB)\\Lib\\Obj\r\n");
}

TEST_F(SetupProgramTest, CancelOnAnyPageEndsOnTheFailurePageWithTheStartSections) {
  const struct {
    std::string cancel;
    bool directories;  // the Directory page was passed
    bool log_moved;    // the install directory exists, so the log moves there
  } cases[] = {
      {"Welcome", false, false},
      {"License", false, false},
      {"Select Compilers", false, false},
      {"Select Drivers", false, false},
      {"Package IDE Installation", false, false},
      {"Directory", false, false},
      {"Installing Files", true, true},
  };
  for (const auto& c : cases) {
    // Each case starts without the install directory, so whether the log moved depends only on the
    // page where the run was cancelled.
    fs::remove_all(machine_.LocalPath("c:\\lexhound2"));
    std::string messages;
    EXPECT_EQ(Run({}, "ReadMe=0\nCancel=" + c.cancel + "\n", &messages), 1) << c.cancel;
    EXPECT_NE(messages.find("Setup Incomplete: This software has not been properly installed"),
              std::string::npos);
    const std::string moved = "c:\\lexhound2\\setup.log";
    // The log is read from wherever the case expects it, and ReadFile returns an empty string for
    // a missing file, so a wrong expectation then fails the find below.
    const std::string log = ReadFile(machine_.LocalPath(c.log_moved ? moved : "c:\\lh2setup.log"));
    EXPECT_EQ(fs::exists(machine_.LocalPath("c:\\lh2setup.log")), !c.log_moved) << c.cancel;
    const auto load_end = log.find("[LoadFileList]\r\nZipFile=c:\\setup\\lh220.zip\r\n");
    ASSERT_NE(load_end, std::string::npos) << c.cancel;
    // 44 is the length of the marker just found: 14 for "[LoadFileList]", 2 for CRLF, 8 for
    // "ZipFile=", 18 for the archive path and 2 more for CRLF. After therefore starts right past
    // it.
    const std::string after = log.substr(load_end + 44);
    if (c.directories) {
      // The extraction stopped at its first report: the install sequence ended there.
      EXPECT_EQ(after.rfind("[Directories]\r\nc:\\lexhound2=1\r\n[Application]\r\n", 0), 0u) << c.cancel;
      EXPECT_EQ(after.find("[MoveFiles]"), std::string::npos);
      EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\lexhound2\\readme.txt")));
    } else {
      // A cancel before the Directory page passes no install steps, so the search-path section
      // follows the load section directly.
      EXPECT_EQ(after.rfind("[SearchPaths]\r\n", 0), 0u) << c.cancel;
    }
  }
  // With the default directory already there, a cancel on the Welcome page moves the log into it.
  fs::create_directories(machine_.LocalPath("c:\\lexhound2"));
  // Without the ReadMe answer, to check that a cancel on the first page already moves the log.
  EXPECT_EQ(Run({}, "Cancel=Welcome\n"), 1);
  EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\lh2setup.log")));
  EXPECT_TRUE(fs::exists(machine_.LocalPath("c:\\lexhound2\\setup.log")));
}

TEST_F(SetupProgramTest, PagesStartFromWhatTheMachineHolds) {
  // Built directly, without Run, so the boxes can be inspected after Start and before any page is
  // left.
  TSetupProgram program(machine_, {"setup"}, "c:\\setup");
  program.Start();
  const struct {
    const char* box;
    bool checked;
    bool enabled;
  } boxes[] = {
      {"cbD5", true, false},                          // detected, no archive: checked, disabled, not selected
      {"cbD7", true, true},   {"cbCB6", true, true},  // hidden in the wizard, still selected
      {"cbD4", false, false}, {"cbBorland", true, true},  {"cbFF", true, true},  // Delphi 5's palette pages
      {"cbADO", true, true},  {"cbDOA", true, true},       // a known package path with \DOA
      {"cbIBX", false, true},                              // Delphi 7's palette pages are not consulted
      {"cbDBX", false, true}, {"cbHalcyon", false, true},  // nor C++Builder 6's
  };
  for (const auto& b : boxes) {
    ASSERT_NE(program.Box(b.box), nullptr) << b.box;
    EXPECT_EQ(program.Box(b.box)->Checked, b.checked) << b.box;
    // Only the compiler boxes (prefixes cbD and cbCB) have their Enabled state checked; the driver
    // boxes are checked only for Checked.
    if (std::string(b.box).rfind("cbD", 0) == 0 || std::string(b.box).rfind("cbCB", 0) == 0) {
      EXPECT_EQ(program.Box(b.box)->Enabled, b.enabled) << b.box;
    }
  }
  // The selection holds exactly the two compilers that have archives, built from indices 6 and 13,
  // while cbD5 stays checked but out of it.
  EXPECT_EQ(program.Steps().Answers().Selected, WithCompiler(WithCompiler(0, 6), 13));
  EXPECT_FALSE(program.Aggressive());
  EXPECT_FALSE(program.Delphi4NoteVisible());
  // Each of these three driver boxes alone switches Aggressive on when the driver page is left,
  // and unchecking it switches it back off.
  for (const char* forcing : {"cbIBO", "cbOE", "cbTopaz"}) {
    // Resetting first keeps a value left by the previous box from hiding a failure.
    program.SetAggressive(false);
    program.Box(forcing)->Checked = true;
    program.LeaveDriverPage();
    EXPECT_TRUE(program.Aggressive()) << forcing;
    program.Box(forcing)->Checked = false;
    program.LeaveDriverPage();
    EXPECT_FALSE(program.Aggressive()) << forcing;
  }
  // Pairs with the Start call above.
  program.Finish();
}

TEST_F(SetupProgramTest, Delphi4NoteShowsUntilTheSecondUpdateIsRecorded) {
  // A RootDir under the 4.0 key, with its Known Packages key, is enough for the cbD4 box to be
  // detected and checked.
  machine_.WriteValue(THive::HKEY_LOCAL_MACHINE, "SOFTWARE\\Borland\\Delphi\\4.0", "RootDir", "c:\\delphi4");
  machine_.CreateKey(HKCU, "Software\\Borland\\Delphi\\4.0\\Known Packages");
  // The same machine is checked twice: first without the update value, so the note shows, then
  // with it, so the note hides.
  for (const bool updated : {false, true}) {
    if (updated)
      machine_.WriteValue(THive::HKEY_LOCAL_MACHINE, "SOFTWARE\\Borland\\Delphi\\4.0", "Update #2 Installed",
                          "");
    TSetupProgram program(machine_, {"setup"}, "c:\\setup");
    program.Start();
    EXPECT_TRUE(program.Box("cbD4")->Checked);
    EXPECT_EQ(program.Delphi4NoteVisible(), !updated);
    program.Finish();
  }
}

TEST_F(SetupProgramTest, DirectoriesSectionTellsWhetherTheFolderWasCreated) {
  TSetupProgram program(machine_, {"setup"}, "c:\\setup");
  std::vector<std::string> errors;
  program.ShowError = [&](const std::string& text) { errors.push_back(text); };
  // The log is opened by hand because CheckDirectories writes its section into the open log.
  program.Steps().Log().LogOpen("c:\\dirs.log");
  fs::create_directories(machine_.LocalPath("c:\\there"));
  test::WriteFile(machine_.LocalPath("c:\\file"), "a file, not a folder");
  const struct {
    std::string folder;
    bool result;
  } cases[] = {{"c:\\there", true}, {"c:\\new\\deep\\folder", true}, {"c:\\file\\below", false}, {"", false}};
  for (const auto& c : cases) {
    program.Steps().InstallDir = c.folder;
    EXPECT_EQ(program.CheckDirectories(), c.result) << c.folder;
  }
  program.Steps().Log().LogClose("");
  // Each call writes the section header, so four calls give four headers, and only the folder that
  // was created gets an entry.
  EXPECT_EQ(
      ReadFile(machine_.LocalPath("c:\\dirs.log")),
      "[Directories]\r\n[Directories]\r\nc:\\new\\deep\\folder=1\r\n[Directories]\r\n[Directories]\r\n");
  // One error for each of the two failing cases.
  EXPECT_EQ(errors, (std::vector<std::string>{"Invalid directory name", "Invalid directory name"}));
}

TEST_F(SetupProgramTest, AnsweringNoKeepsTheDirectoryButRemovesTheRegistrations) {
  ASSERT_EQ(Run({}, "Drivers=b\nReadMe=0\n"), 0);
  std::string messages;
  // "-u" is a switch that IsUninstall accepts.
  ASSERT_EQ(Run({"-u"}, "DeleteDirectory=no\n", &messages), 0);
  EXPECT_NE(messages.find("Delete Directory: Delete all the contents of c:\\lexhound2? No"),
            std::string::npos);
  // Answering no keeps the installed files in place.
  EXPECT_TRUE(fs::exists(machine_.LocalPath("c:\\lexhound2\\d7\\lx20r70d.bpl")));
  // Three are the key's own packages from BuildFakeMachine: the two that the install registered
  // are gone.
  EXPECT_EQ(machine_.ValueNames(HKCU, "Software\\Borland\\Delphi\\7.0\\Known Packages").size(), 3u);
  // The file moved to the system directory is still removed, and so is the product's registry key.
  EXPECT_FALSE(fs::exists(machine_.LocalPath("c:\\windows\\system32\\lx20r70r.bpl")));
  EXPECT_FALSE(machine_.KeyExists(THive::HKEY_LOCAL_MACHINE, "SOFTWARE\\Corvale Labs"));
}

TEST_F(SetupProgramTest, RunningIDEStopsBothModesAndMissingArchivesFailTheWelcomePage) {
  // With all three archives gone, the Welcome page fails and the run returns 1.
  fs::remove(machine_.LocalPath("c:\\setup\\lh220.zip"));
  fs::remove(machine_.LocalPath("c:\\setup\\lh220d7.zip"));
  fs::remove(machine_.LocalPath("c:\\setup\\lh220cb6.zip"));
  std::string messages;
  EXPECT_EQ(Run({}, "", &messages), 1);
  EXPECT_NE(messages.find("Setup Incomplete: Zip files are missing."), std::string::npos);

  const fs::path processes = root_.Path() / "proc";
  // A fake process entry whose comm names an IDE executable, so the setup sees the IDE as running.
  test::WriteFile(processes / "77" / "comm", "bcb.exe\n");
  TLocalPlatform busy(root_.Path(), {processes, "true"});
  for (const bool uninstall : {false, true}) {
    // Only the archive with the script is written, before each run, and the running-IDE check
    // stops both the install and the removal.
    test::WriteZip(busy.LocalPath("c:\\setup\\lh220.zip"), {{"filelist.txt", test::kSetupScript}});
    std::vector<std::string> params{"setup"};
    if (uninstall) params.push_back("-Uninstall");
    TSetupProgram program(busy, params, "c:\\setup");
    TStringList answers;
    std::ostringstream out;
    EXPECT_EQ(RunScriptedSetup(program, answers, out), 1);
    EXPECT_NE(
        out.str().find(
            "Setup has detected a copy of Delphi or C++Builder running.  Please close the application."),
        std::string::npos);
  }
}

TEST(SetupProgramSwitchTest, UninstallSwitchInAnyCase) {
  const struct {
    std::vector<std::string> params;
    bool uninstall;
  } cases[] = {
      {{"setup", "-u"}, true},         {{"setup", "/U"}, true}, {{"setup", "/Uninstall"}, true},
      {{"setup", "-UNINSTALL"}, true}, {{"setup", "u"}, false}, {{"setup", "-un"}, false},
      {{"setup", "-220"}, false},      {{"-u"}, false},  // the program's own path is no switch
  };
  // Index 0 is the program path and is never treated as a switch. Matching ignores case, needs a
  // leading "-" or "/", and accepts only "u" or "uninstall" after it.
  for (const auto& [params, uninstall] : cases)
    EXPECT_EQ(TSetupProgram::IsUninstall(params), uninstall) << params.back();
}

}  // namespace
}  // namespace lexhound
