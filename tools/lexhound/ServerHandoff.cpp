// The form of the program without PostgreSQL: linked statically for the speed of short SQLite
// commands, it hands a --dsn command to lexhound-pg beside it, the same program with libpq (which
// has no complete static form).

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "Database.h"

namespace lexhound::cli {

std::unique_ptr<TIndexDatabase> OpenServerDatabase(const std::string&) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string companion = (self.parent_path() / "lexhound-pg").string();
  std::vector<char*> argv = CommandLine();
  argv[0] = const_cast<char*>(companion.c_str());
  argv.push_back(nullptr);
  std::cout.flush();
  execv(companion.c_str(), argv.data());
  throw TCliError("PostgreSQL needs lexhound-pg beside this program: " + companion + ": " +
                  std::strerror(errno));
}

}  // namespace lexhound::cli
