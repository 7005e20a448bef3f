#pragma once

// A small JSON reader for the program's --json output: strict enough that malformed output fails
// the test that reads it.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexhound::test {

struct TJson {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<TJson> items;
  std::map<std::string, TJson> members;

  // The member `key`; std::out_of_range when it is missing.
  const TJson& operator[](const std::string& key) const { return members.at(key); }
  const TJson& operator[](std::size_t index) const { return items.at(index); }
  bool Has(const std::string& key) const { return members.count(key) != 0; }
  int Int() const { return static_cast<int>(number); }
};

// Parses one JSON value followed only by blanks; std::runtime_error with the offset otherwise.
TJson ParseJson(const std::string& text);

}  // namespace lexhound::test
