// Feeds command lines to the option parsing of every command of the program. Input: one byte
// choosing the command, then the arguments separated by 0 bytes. Parsing either raises TCliError
// or gives arguments whose every option reads back without a crash, whatever its value holds.

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Commands.h"
#include "Options.h"

namespace {

using namespace lexhound::cli;

const std::vector<const TCommandSyntax*>& Syntaxes() {
  static const std::vector<const TCommandSyntax*> syntaxes = {
      &MakeSyntax(),  &UpdateSyntax(), &AppendSyntax(), &ConvertSyntax(), &CheckSyntax(),
      &SearchSyntax(), &HintsSyntax(), &StatsSyntax(),  &ServeSyntax(),   &ClientEditSyntax()};
  return syntaxes;
}

// Every way a command reads an option, each of which may refuse the value but must not crash.
void ReadBack(const TArgs& args, const TOptionSyntax& option) {
  const auto tolerate = [](auto&& read) {
    try {
      read();
    } catch (const TCliError&) {
    }
  };
  tolerate([&] { args.Required(option.name); });
  tolerate([&] { args.Integer(option.name, 0, std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max()); });
  tolerate([&] { args.Integer(option.name, 1, 1, 1000); });
  tolerate([&] { args.Choice(option.name, "and", {"and", "or", "not"}); });
  args.List(option.name);
  args.All(option.name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TCommandSyntax& syntax = *Syntaxes()[data[0] % Syntaxes().size()];
  std::vector<std::string> words;
  if (size > 1) words.emplace_back();
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0)
      words.emplace_back();
    else
      words.back() += static_cast<char>(data[i]);
  }
  TArgs args;
  try {
    args = ParseArgs(syntax, words);
  } catch (const TCliError&) {
    return 0;
  }
  if (args.Help()) {
    if (HelpText(syntax).empty()) std::abort();
    return 0;
  }
  const auto operands = static_cast<int>(args.Operands().size());
  if (operands < syntax.min_operands || operands > syntax.max_operands) std::abort();
  for (const TOptionSyntax& option : syntax.options) ReadBack(args, option);
  return 0;
}
