#pragma once

// Argument parsing of the command-line program: one table of options per command, GNU-style long
// options ("--name value" or "--name=value"), operands, the help text made from the same table, and
// the error that ends the program with a one-line message.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexhound::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
// Bad usage or input: an unknown option, a missing table or field, a database that does not exist.
inline constexpr int kExitUsage = 2;
// Stopped by Ctrl-C.
inline constexpr int kExitInterrupted = 130;

// An error reported as one line on standard error; the program then exits with Status().
class TCliError : public std::runtime_error {
 public:
  explicit TCliError(const std::string& message, int status = kExitUsage)
      : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

struct TOptionSyntax {
  std::string name;        // without the leading "--"
  std::string value_name;  // empty: a flag without a value
  std::string help;
  // May be given more than once; TArgs::All gives every value.
  bool repeatable = false;
};

struct TCommandSyntax {
  std::string name;
  std::string operands;  // shown in the usage line, e.g. "QUERY"
  std::string summary;
  std::vector<TOptionSyntax> options;
  int min_operands = 0;
  int max_operands = 0;
};

// The parsed command line of one command.
class TArgs {
 public:
  bool Help() const { return help_; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  // The value of a required option; TCliError naming it when it is missing or empty.
  std::string Required(const std::string& name) const;
  // An integer option within [min, max]; TCliError naming the option otherwise.
  std::int64_t Integer(const std::string& name, std::int64_t fallback, std::int64_t min, std::int64_t max) const;
  // One of `choices`; TCliError listing them otherwise.
  std::string Choice(const std::string& name, const std::string& fallback,
                     const std::vector<std::string>& choices) const;
  // A comma-separated list with blanks trimmed and empty items dropped.
  std::vector<std::string> List(const std::string& name) const;
  // Every value of a repeatable option, in command-line order.
  std::vector<std::string> All(const std::string& name) const;
  const std::vector<std::string>& Operands() const { return operands_; }

 private:
  friend TArgs ParseArgs(const TCommandSyntax& syntax, const std::vector<std::string>& args);
  std::map<std::string, std::string> values_;
  std::map<std::string, std::vector<std::string>> repeated_;
  std::vector<std::string> operands_;
  bool help_ = false;
};

// Parses `args` (the words after the command name). "--help" or "-h" anywhere sets Help() and skips
// every other check. Unknown options, missing values and a wrong number of operands raise TCliError.
TArgs ParseArgs(const TCommandSyntax& syntax, const std::vector<std::string>& args);

// "Usage: lexhound NAME [options] OPERANDS", the summary and one line per option.
std::string HelpText(const TCommandSyntax& syntax);

// Splits "a,b, c" into {"a", "b", "c"}.
std::vector<std::string> SplitList(const std::string& text);

}  // namespace lexhound::cli
