#pragma once

// The commands of the program. Each takes the words after its name, writes its output and returns
// the exit status; errors of usage or input are raised as TCliError.

#include <string>
#include <vector>

#include "Options.h"

namespace lexhound::cli {

using TCommandRun = int (*)(const std::vector<std::string>& args);

struct TCommand {
  const TCommandSyntax& syntax;
  TCommandRun run;
};

const TCommandSyntax& MakeSyntax();
int RunMake(const std::vector<std::string>& args);
const TCommandSyntax& AppendSyntax();
int RunAppend(const std::vector<std::string>& args);
const TCommandSyntax& ConvertSyntax();
int RunConvert(const std::vector<std::string>& args);
const TCommandSyntax& SearchSyntax();
int RunSearch(const std::vector<std::string>& args);
// lexhound search with --index: several indexes searched as one through a controller.
int RunSearchIndexes(const TArgs& args);
const TCommandSyntax& HintsSyntax();
int RunHints(const std::vector<std::string>& args);
const TCommandSyntax& UpdateSyntax();
int RunUpdate(const std::vector<std::string>& args);
const TCommandSyntax& CheckSyntax();
int RunCheck(const std::vector<std::string>& args);
const TCommandSyntax& StatsSyntax();
int RunStats(const std::vector<std::string>& args);
// The client/server pair over a queue table.
// The search window (lexhound-gui).
const TCommandSyntax& GuiSyntax();
int RunGui(const std::vector<std::string>& args);
const TCommandSyntax& ServeSyntax();
int RunServe(const std::vector<std::string>& args);
const TCommandSyntax& ClientEditSyntax();
int RunClientEdit(const std::vector<std::string>& args);

}  // namespace lexhound::cli
