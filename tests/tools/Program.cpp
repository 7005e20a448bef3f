/*
 * Starts the lexhound program as a child process with its standard output and error on pipes, and
 * collects both until they close. The TChild constructor spawns the program, Running checks for
 * its end without blocking, and Wait drains both pipes, reaps the child and decodes its status;
 * RunProgram joins the two into a run-to-completion call. Running, Wait and the destructor share
 * reaped_ and status_, so the child is waited for once, and the destructor kills a child that was
 * never reaped.
 */
#include "Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace lexhound::test {

namespace {

// Turns a waitpid status into one number: the exit code, or 128 plus the signal number for a
// killed child (SIGKILL, 9, gives 137), and -1 for anything else.
int Decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

TChild::TChild(const std::vector<std::string>& args) {
  int out[2], err[2];
  // O_CLOEXEC keeps all four pipe ends out of the child; only the dup2 copies on descriptors 1 and
  // 2 survive the exec, because dup2 does not carry the flag.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> words = {LEXHOUND_PROGRAM};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of words, which must stay alive until posix_spawn returns;
  // argv[0] is the program path itself.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, LEXHOUND_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copies of the write ends, otherwise the read ends would never reach end
  // of file and Wait would block forever.
  close(out[1]);
  close(err[1]);
  out_fd_ = out[0];
  err_fd_ = err[0];
  if (rc != 0) throw std::runtime_error("cannot start " LEXHOUND_PROGRAM);
}

TChild::~TChild() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
}

bool TChild::Running() {
  if (reaped_) return false;
  // A status reaped here is kept in status_ for Wait, since a child can be waited for only once.
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

TRun TChild::Wait() {
  TRun run;
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_count = 2;
  while (open_count > 0) {
    // Both pipes are polled together, so output on either is drained as it comes instead of one
    // pipe being read to its end while the child blocks writing the other. A failed poll ends the
    // collection early.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        // poll ignores entries with a negative descriptor, so a pipe at end of file or read error
        // drops out of the loop.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  if (!reaped_) {
    waitpid(pid_, &status_, 0);
    reaped_ = true;
  }
  run.status = Decode(status_);
  return run;
}

TRun RunProgram(const std::vector<std::string>& args) { return TChild(args).Wait(); }

}  // namespace lexhound::test
