#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "setup/SetupRig.h"
#include "support/TestSupport.h"

extern char** environ;

namespace lexhound {
namespace {

// Runs the setup program with these arguments; its exit code.
int RunProgram(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), LEXHOUND_SETUP_PROGRAM);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SetupCommandTest, RunsOnTheMachineBelowItsRootWithAnswersFromFileAndOptions) {
  // Without a display, a run without answers takes every page's default instead of showing the wizard.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  test::TempDir root;
  const std::string machine = (root.Path() / "machine").string();
  test::WriteFile(root.Path() / "answers.txt", "ReadMe=0\nCancel=License\n");
  // No archives lie beside the program: the install ends on the Failure page.
  EXPECT_EQ(RunProgram({"--root", machine, "--answers", root.File("answers.txt"), "--answer", "Drivers=b"}),
            1);
  const std::string log = test::ReadFile(root.Path() / "machine" / "c" / "lh2setup.log");
  EXPECT_EQ(
      log.rfind("[Setup]\r\nVersion=1.14\r\nDefaultIntallDir=c:\\lexhound2\r\n[Params]\r\nParamCount=0\r\n",
                0),
      0u)
      << log;
  // Removing from a machine that never had the product changes nothing and succeeds.
  EXPECT_EQ(RunProgram({"--root", machine, "/u"}), 0);
  EXPECT_NE(test::ReadFile(root.Path() / "machine" / "c" / "lh2remove.log").find("ParamCount=1\r\nParam0="),
            std::string::npos);
  EXPECT_EQ(RunProgram({"--root", machine, "--answers", root.File("missing.txt")}), 1);
  EXPECT_EQ(RunProgram({"--root"}), 2);
}

}  // namespace
}  // namespace lexhound
