/*
 * Implements the setup's ASCII text helpers, the tables of IDE versions, and the setup log file.
 * CompilerIndex turns a code from an archive name or the script into an index by way of Trim and
 * LowerCase, and the three tables share that index. The log goes through the platform's local path
 * mapping, must be opened before lines are written, and is moved to its final place when closed.
 */
#include "setup/osUtils.h"

#include <algorithm>
#include <filesystem>

#include "setup/SetupPlatform.h"

namespace lexhound {

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // Only A to Z change, so the result has the input's length, which SameText and ReplaceAllText
    // rely on.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && LowerCase(a) == LowerCase(b);
}

bool ContainsText(std::string_view text, std::string_view part) {
  return LowerCase(text).find(LowerCase(part)) != std::string::npos;
}

std::string Trim(std::string_view text) {
  // Any byte up to the space counts as blank, control characters included; the unsigned cast keeps
  // bytes above 127 from counting as blank.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

namespace {

// `searched` is `text` itself or its lower-cased copy, `from` accordingly.
std::string Replace(std::string_view text, std::string_view searched, std::string_view from,
                    std::string_view to) {
  // An empty `from` would be found at every position without `start` moving on, so the loop would
  // never end.
  if (from.empty()) return std::string(text);
  std::string result;
  std::size_t start = 0;
  // Each pass copies the text up to the match and then `to`, so "aXbX" with X replaced by "--"
  // gives "a--b--". Positions found in `searched` index `text` because both have the same length.
  for (std::size_t found; (found = searched.find(from, start)) != std::string_view::npos;
       start = found + from.size()) {
    result.append(text.substr(start, found - start)).append(to);
  }
  return result.append(text.substr(start));
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  return Replace(text, text, from, to);
}

std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to) {
  // The lower-cased copies only locate the matches, and the rest keeps its letter case: "A Foo"
  // with "foo" replaced by "x" gives "A x".
  return Replace(text, LowerCase(text), LowerCase(from), to);
}

const std::array<const char*, kCompilerCount> CompilerCode = {
    "d1", "d2", "d3", "d4", "d5", "d6", "d7", "d8", "d9", "cb1", "cb3", "cb4", "cb5", "cb6", "cb7", "cb8"};

const std::array<const char*, kCompilerCount> CompilerName = {
    "Delphi 1",     "Delphi 2",     "Delphi 3",     "Delphi 4",     "Delphi 5",     "Delphi 6",
    "Delphi 7",     "Delphi 8",     "Delphi 9",     "C++Builder 1", "C++Builder 3", "C++Builder 4",
    "C++Builder 5", "C++Builder 6", "C++Builder 7", "C++Builder 8"};

const std::array<const char*, kCompilerCount> CompilerKey = {"",
                                                             "Software\\Borland\\Delphi\\2.0",
                                                             "Software\\Borland\\Delphi\\3.0",
                                                             "Software\\Borland\\Delphi\\4.0",
                                                             "Software\\Borland\\Delphi\\5.0",
                                                             "Software\\Borland\\Delphi\\6.0",
                                                             "Software\\Borland\\Delphi\\7.0",
                                                             "Software\\Borland\\Delphi\\8.0",
                                                             "Software\\Borland\\Delphi\\9.0",
                                                             "",
                                                             "Software\\Borland\\C++Builder\\3.0",
                                                             "Software\\Borland\\C++Builder\\4.0",
                                                             "Software\\Borland\\C++Builder\\5.0",
                                                             "Software\\Borland\\C++Builder\\6.0",
                                                             "Software\\Borland\\C++Builder\\7.0",
                                                             "Software\\Borland\\C++Builder\\8.0"};

int CompilerIndex(std::string_view code) {
  // For instance " D5 " is trimmed and lower-cased to "d5", which is found at index 4.
  const std::string wanted = LowerCase(Trim(code));
  for (int index = 0; index < kCompilerCount; ++index) {
    if (wanted == CompilerCode[static_cast<std::size_t>(index)]) return index;
  }
  throw ESetupError("Invalid compiler string");
}

void TSetupLog::LogOpen(const std::string& path) {
  // A log already open is closed first, and the new path is recorded only once the file has
  // opened.
  if (out_.is_open()) out_.close();
  out_.open(platform_.LocalPath(path), std::ios::binary | std::ios::trunc);
  if (!out_) throw ESetupError("Cannot create file \"" + path + "\"");
  path_ = path;
}

void TSetupLog::LogLine(std::string_view text) {
  if (!out_.is_open()) return;
  // Each line is flushed, so the file holds everything written so far even if the setup stops.
  out_ << text << "\r\n";
  out_.flush();
}

void TSetupLog::LogClose(const std::string& copy_path) {
  if (!out_.is_open()) return;
  out_.close();
  if (copy_path.empty()) return;
  std::error_code error;
  const auto source = platform_.LocalPath(path_);
  // The error_code overloads keep a failed copy or removal from throwing; after a failed copy the
  // log stays at its old path.
  std::filesystem::copy_file(source, platform_.LocalPath(copy_path),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (!error) std::filesystem::remove(source, error);
}

}  // namespace lexhound
