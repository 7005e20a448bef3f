// lexhound gui: opens the search window (lexhound-gui, beside this program) on a table's index.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "Commands.h"
#include "Database.h"

namespace lexhound::cli {

// Builds the syntax once; the copy with the database options added is what parsing and help both
// use.
const TCommandSyntax& GuiSyntax() {
  static const TCommandSyntax syntax{
      "gui",
      "",
      "Open the search window on the index of a table: hints while typing, the hits, each hit's text\n"
      "with the matching words marked, and building the index with a progress window.",
      {
          {"table", "T", "the indexed table"},
          {"words", "TABLE", "words table (default T_words)"},
          {"title", "FIELD", "the field listed beside each hit (default: title)"},
          {"key", "FIELD", "key field, to build an index the table does not have yet"},
          {"fields", "F1,F2", "fields to index, with --key"},
      },
      0,
      0};
  static const TCommandSyntax with_database = WithDatabaseOptions(syntax, "");
  return with_database;
}

int RunGui(const std::vector<std::string>& words) {
  const TArgs args = ParseArgs(GuiSyntax(), words);
  if (args.Help()) {
    std::cout << HelpText(GuiSyntax());
    return kExitOk;
  }
  // The window program is given a file path with --db, so a --dsn connection is refused here.
  if (args.Has("dsn")) throw TCliError("the search window works on SQLite databases (--db) only");
  const std::string db = args.Required("db");
  // Called only so that a missing --table fails here; its value is passed on in the loop below.
  args.Required("table");
  // Checked now, because once execv succeeds nothing is left here to report a bad path.
  if (!std::filesystem::is_regular_file(db)) throw TCliError("no database file " + db);

  std::error_code ec;
  // On Linux, /proc/self/exe links to the running program. If reading it fails, self is empty and
  // program becomes the bare name "lexhound-gui", which execv looks up relative to the current
  // directory.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string program = (self.parent_path() / "lexhound-gui").string();
  // The options pass on as they were given: the window program takes the same names.
  std::vector<std::string> argv_text{program};
  // Only the options given are passed. For example, "--db a.db --table docs" gives {program,
  // "--db", "a.db", "--table", "docs"}.
  for (const char* option : {"db", "table", "words", "title", "key", "fields"})
    if (args.Has(option)) argv_text.insert(argv_text.end(), {std::string("--") + option, args.Get(option)});
  std::vector<char*> argv;
  // The pointers point into argv_text's strings, so argv_text must stay unchanged until execv.
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  // execv needs the argument array ended by a null pointer.
  argv.push_back(nullptr);
  // execv replaces the process without flushing stdio buffers, so anything still buffered would be
  // lost.
  std::cout.flush();
  execv(program.c_str(), argv.data());
  // Reached only when execv fails, which leaves errno set.
  throw TCliError("the search window needs lexhound-gui beside this program: " + program + ": " +
                  std::strerror(errno));
}

}  // namespace lexhound::cli
