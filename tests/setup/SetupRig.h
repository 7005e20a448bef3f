#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace lexhound::test {

// Writes a ZIP archive with the given items (stored name, content), deflated unless `stored`.
void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& items,
              bool stored = false);

// The bytes of a file that carries a fixed file version, as a library built for Windows does, and
// optionally a package description.
std::string VersionedFile(std::array<int, 4> version, const std::string& description = "");

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);

}  // namespace lexhound::test
