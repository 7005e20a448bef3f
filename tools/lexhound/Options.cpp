/*
 * Turns the words after a command name into a TArgs by checking them against that command's option
 * table, and renders the same table as help text. ParseArgs is the only writer of a TArgs, as its
 * friend. The typed getters then read its maps and raise TCliError naming the option when a value
 * does not fit. Values stay plain strings throughout: flags store "1", and Integer, Choice and
 * List convert only when asked.
 */
#include "Options.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace lexhound::cli {

namespace {

// Only spaces and tabs count as blanks; an all-blank string becomes empty so that SplitList can
// drop it.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A linear scan of the command's table; nullptr means the name is unknown to this command.
const TOptionSyntax* FindOption(const TCommandSyntax& syntax, const std::string& name) {
  for (const TOptionSyntax& option : syntax.options)
    if (option.name == name) return &option;
  return nullptr;
}

}  // namespace

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // The loop runs while start <= size so that the item after the last comma is read too; "a,,b, "
  // yields {"a", "b"} and "" yields nothing.
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = Trim(text.substr(start, end - start));
    if (!item.empty()) items.push_back(std::move(item));
    start = end + 1;
  }
  return items;
}

std::string TArgs::Get(const std::string& name, const std::string& fallback) const {
  const auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}

std::string TArgs::Required(const std::string& name) const {
  // An option given with an empty value, as "--db=", counts as missing, the same as one never
  // given.
  const std::string value = Get(name);
  if (value.empty()) throw TCliError("missing option --" + name);
  return value;
}

std::int64_t TArgs::Integer(const std::string& name, std::int64_t fallback, std::int64_t min,
                            std::int64_t max) const {
  if (!Has(name)) return fallback;
  const std::string text = Get(name);
  std::int64_t value = 0;
  // from_chars skips no blanks, accepts no '+' and stops at the first non-digit, so the end check
  // rejects trailing text such as "10k".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    throw TCliError("--" + name + " needs an integer, not '" + text + "'");
  // Example: --limit=0 with min 1 and max 1000 fails with "must lie between 1 and 1000, not 0".
  if (value < min || value > max)
    throw TCliError("--" + name + " must lie between " + std::to_string(min) + " and " + std::to_string(max) +
                    ", not " + text);
  return value;
}

std::string TArgs::Choice(const std::string& name, const std::string& fallback,
                          const std::vector<std::string>& choices) const {
  std::string value = Get(name, fallback);
  // The fallback is lowercased and looked up too; "JSON" on the command line matches the choice
  // "json".
  std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
  if (std::find(choices.begin(), choices.end(), value) != choices.end()) return value;
  std::string list;
  for (const std::string& c : choices) list += (list.empty() ? "" : ", ") + c;
  // The message quotes the value as typed, before lowercasing.
  throw TCliError("--" + name + " must be one of " + list + ", not '" + Get(name) + "'");
}

std::vector<std::string> TArgs::List(const std::string& name) const { return SplitList(Get(name)); }

std::vector<std::string> TArgs::All(const std::string& name) const {
  const auto it = repeated_.find(name);
  return it == repeated_.end() ? std::vector<std::string>{} : it->second;
}

TArgs ParseArgs(const TCommandSyntax& syntax, const std::vector<std::string>& args) {
  TArgs result;
  // This first pass runs before any check, so "--bogus -h" shows help rather than an error.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      result.help_ = true;
      return result;
    }
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and every word after "--" are operands.
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      result.operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    // A single-dash word other than -h is not an option of any command.
    if (arg.compare(0, 2, "--") != 0) throw TCliError("unknown option '" + arg + "' for " + syntax.name);
    std::string name = arg.substr(2);
    std::string value;
    const auto eq = name.find('=');
    const bool inline_value = eq != std::string::npos;
    if (inline_value) {
      value = name.substr(eq + 1);
      name.erase(eq);
    }
    const TOptionSyntax* option = FindOption(syntax, name);
    if (option == nullptr) throw TCliError("unknown option '--" + name + "' for " + syntax.name);
    if (option->value_name.empty()) {
      if (inline_value) throw TCliError("option --" + name + " takes no value");
      value = "1";
    } else if (!inline_value) {
      if (i + 1 >= args.size()) throw TCliError("option --" + name + " needs a value (" + option->value_name + ")");
      value = args[++i];
    }
    // values_ keeps only the last occurrence for Get, while repeated_ keeps each one in
    // command-line order for All.
    if (option->repeatable) result.repeated_[name].push_back(value);
    result.values_[name] = value;
  }
  // Operands are counted only after every option has been parsed, so an option error is reported
  // before a count error.
  const int count = static_cast<int>(result.operands_.size());
  if (count < syntax.min_operands) throw TCliError(syntax.name + " needs " + syntax.operands);
  if (count > syntax.max_operands)
    throw TCliError("unexpected argument '" + result.operands_[syntax.max_operands] + "' for " + syntax.name);
  return result;
}

std::string HelpText(const TCommandSyntax& syntax) {
  std::ostringstream out;
  out << "Usage: lexhound " << syntax.name << " [options]" << (syntax.operands.empty() ? "" : " ") << syntax.operands
      << "\n\n"
      << syntax.summary << "\n\nOptions:\n";
  // Example: heads "--limit N" (9 characters) and "-h, --help" (10) give width 10; the first line
  // then pads with 3 blanks, so every help text starts in the same column.
  std::size_t width = 0;
  std::vector<std::string> heads;
  for (const TOptionSyntax& option : syntax.options) {
    heads.push_back("--" + option.name + (option.value_name.empty() ? "" : " " + option.value_name));
    width = std::max(width, heads.back().size());
  }
  // The help line goes after the table's options and is matched by index below, so it must stay
  // last.
  heads.push_back("-h, --help");
  width = std::max(width, heads.back().size());
  for (std::size_t i = 0; i < heads.size(); ++i) {
    const std::string& help = i < syntax.options.size() ? syntax.options[i].help : std::string("show this help");
    out << "  " << heads[i] << std::string(width - heads[i].size() + 2, ' ') << help << "\n";
  }
  return out.str();
}

}  // namespace lexhound::cli
