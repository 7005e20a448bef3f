#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Strings.h"

namespace lexhound::test {

// The lines of a string list, to compare with the lines expected.
using Lines = std::vector<std::string>;
inline Lines LinesOf(const TStrings& list) {
  Lines lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// A fresh folder under the system's temporary directory, removed with everything in it on destruction.
class TempDir {
 public:
  TempDir();
  // A folder in `base` instead of the system's temporary folder.
  explicit TempDir(const std::filesystem::path& base);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The libpq connection string of the throwaway PostgreSQL cluster that scripts/test starts.
// Returns an empty string when none is configured; PostgreSQL tests then skip, unless
// LEXHOUND_REQUIRE_PG is set (as scripts/test does), in which case they fail.
std::string PgConnectionString();

// The folder of the Firebird test databases (LEXHOUND_FB, as scripts/fb-cluster prints it), or empty
// when none is configured; the embedded engine then keeps its lock files in its "lock" subfolder.
std::string FbFolder();

// Path of a file under tests/testdata.
std::string TestDataPath(const std::string& name);

}  // namespace lexhound::test

// Opens a PostgreSQL test: binds `conninfo` or skips/fails as described above.
#define LEXHOUND_REQUIRE_PG(conninfo)                                                  \
  const std::string conninfo = ::lexhound::test::PgConnectionString();                 \
  if (conninfo.empty()) {                                                              \
    if (std::getenv("LEXHOUND_REQUIRE_PG") != nullptr)                                 \
      FAIL() << "LEXHOUND_PG is not set although LEXHOUND_REQUIRE_PG is";              \
    GTEST_SKIP() << "no PostgreSQL server configured (set LEXHOUND_PG)";               \
  }

// Opens a Firebird test: skips when no folder is configured, or fails when LEXHOUND_REQUIRE_FB is set.
#define LEXHOUND_REQUIRE_FB()                                                            \
  if (::lexhound::test::FbFolder().empty()) {                                            \
    if (std::getenv("LEXHOUND_REQUIRE_FB") != nullptr)                                   \
      FAIL() << "LEXHOUND_FB is not set although LEXHOUND_REQUIRE_FB is";                \
    GTEST_SKIP() << "no Firebird test folder configured (set LEXHOUND_FB)";              \
  }
