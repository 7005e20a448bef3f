#include "setup/SetupRig.h"

#include <zip.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lexhound::test {

void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& items,
              bool stored) {
  std::filesystem::create_directories(file.parent_path());
  int error = 0;
  zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("cannot create " + file.string());
  for (const auto& [name, content] : items) {
    zip_int64_t index;
    if (!name.empty() && name.back() == '/') {
      index = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
      index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0) zip_source_free(source);
    }
    if (index < 0) {
      const std::string message = "cannot add " + name + ": " + zip_strerror(zip);
      zip_discard(zip);
      throw std::runtime_error(message);
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  if (zip_close(zip) != 0) {
    const std::string message = "cannot write " + file.string() + ": " + zip_strerror(zip);
    zip_discard(zip);
    throw std::runtime_error(message);
  }
}

std::string VersionedFile(std::array<int, 4> version, const std::string& description) {
  std::string bytes = "MZ padding before the resource";
  const auto put32 = [&](unsigned value) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  };
  put32(0xFEEF04BDu);
  put32(0x00010000u);
  put32(static_cast<unsigned>(version[0]) << 16 | static_cast<unsigned>(version[1]));
  put32(static_cast<unsigned>(version[2]) << 16 | static_cast<unsigned>(version[3]));
  bytes += std::string(8, '\0');
  if (!description.empty()) bytes += "LXRES:DESCRIPTION=" + description + std::string(1, '\0') + "tail";
  return bytes;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace lexhound::test
