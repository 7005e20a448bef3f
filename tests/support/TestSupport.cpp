/*
 * Provides uniquely named temporary folders that delete themselves, and the environment lookups
 * that point tests at PostgreSQL, Firebird and test data.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace lexhound::test {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base) {
  std::random_device rd;
  // Random names may collide, and create_directory returns false for an existing folder, so up to
  // 100 names are tried before giving up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("lexhound-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string PgConnectionString() {
  const char* value = std::getenv("LEXHOUND_PG");
  return value != nullptr ? value : "";
}

std::string FbFolder() {
  const char* value = std::getenv("LEXHOUND_FB");
  if (value == nullptr || *value == '\0') return "";
  // Read by the client library when it first starts the embedded engine.
  ::setenv("FIREBIRD_LOCK", (std::string(value) + "/lock").c_str(), 0);
  return value;
}

std::string TestDataPath(const std::string& name) {
  const char* root = std::getenv("LEXHOUND_TESTDATA");
  return std::string(root != nullptr ? root : "tests/testdata") + "/" + name;
}

}  // namespace lexhound::test
