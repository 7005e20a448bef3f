// lexhound: index a table of an SQLite or PostgreSQL database and search it from the command line.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "Database.h"
#include "Options.h"
#include "platform/Encoding.h"
#include "platform/Exception.h"

namespace lexhound::cli {
namespace {

const std::vector<TCommand>& Commands() {
  static const std::vector<TCommand> commands = {
      {MakeSyntax(), RunMake},         {UpdateSyntax(), RunUpdate}, {AppendSyntax(), RunAppend},
      {ConvertSyntax(), RunConvert},   {CheckSyntax(), RunCheck},   {SearchSyntax(), RunSearch},
      {HintsSyntax(), RunHints},       {StatsSyntax(), RunStats},   {ServeSyntax(), RunServe},
      {ClientEditSyntax(), RunClientEdit}, {GuiSyntax(), RunGui}};
  return commands;
}

void PrintHelp() {
  std::cout << "Usage: lexhound COMMAND [options]\n\n"
               "Full-text index and search over a table of an SQLite database (--db) or a PostgreSQL\n"
               "database (--dsn).\n\nCommands:\n";
  for (const TCommand& command : Commands())
    std::cout << "  " << command.syntax.name << std::string(13 - std::min<std::size_t>(command.syntax.name.size(), 12), ' ')
              << command.syntax.summary.substr(0, command.syntax.summary.find('\n')) << "\n";
  std::cout << "\nRun 'lexhound COMMAND --help' for the options of a command.\n";
}

// One line on standard error; newlines inside a message are folded so that it stays one line.
void PrintError(const std::string& message) {
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "lexhound: " << line << std::endl;
}

// Said once, after the command, however many texts lost characters: the query, the indexed texts and
// the texts shown may all have, so no count would mean much to the user.
void WarnOfUnmappedChars() {
  if (lexhound::UnmappedCharCount() == 0) return;
  std::cerr << "lexhound: characters that Windows-1252 cannot hold (or malformed UTF-8) were left out; "
               "each separates words"
            << std::endl;
}

int Run(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.empty()) {
    PrintHelp();
    return kExitUsage;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    PrintHelp();
    return kExitOk;
  }
  for (const TCommand& command : Commands())
    if (command.syntax.name == words[0]) {
      const int status = command.run({words.begin() + 1, words.end()});
      WarnOfUnmappedChars();
      return status;
    }
  throw TCliError(words[0][0] == '-' ? "unknown option '" + words[0] + "'"
                                     : "unknown command '" + words[0] + "'");
}

}  // namespace
}  // namespace lexhound::cli

int main(int argc, char** argv) {
  using namespace lexhound::cli;
  SetCommandLine(argc, argv);
  try {
    return Run(argc, argv);
  } catch (const TCliError& e) {
    PrintError(e.what());
    return e.Status();
  } catch (const std::exception& e) {
    PrintError(e.what());
    return kExitFailure;
  }
}
