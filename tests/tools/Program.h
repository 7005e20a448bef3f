#pragma once

// Runs the built lexhound program as a child process and collects what it writes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace lexhound::test {

struct TRun {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// Runs the program with `args` and waits for it.
TRun RunProgram(const std::vector<std::string>& args);

// A running child whose output is collected by Wait.
class TChild {
 public:
  explicit TChild(const std::vector<std::string>& args);
  ~TChild();
  pid_t Pid() const { return pid_; }
  // True while the child has not ended.
  bool Running();
  TRun Wait();

 private:
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace lexhound::test
