#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/Streams.h"

namespace lexhound {

// An archive that cannot be opened or read, or an item whose path would leave the base directory.
class EUnzipError : public Exception {
  using Exception::Exception;
};

// An extraction stopped by a progress report's abort flag.
class EUnzipAbort : public EUnzipError {
  using EUnzipError::EUnzipError;
};

struct TZipItem {
  std::string FileName;  // as stored, "/" between folders
  std::uint64_t UncompressedSize = 0;
  bool Tagged = false;
};

// A ZIP archive reader (stored and deflated items). The archive stays open from SetFileName until the
// reader is destroyed or given another file.
class TUnzipper {
 public:
  using TItemProgress = std::function<void(const TZipItem& item, double percent, bool& abort)>;
  using TArchiveProgress = std::function<void(double percent, bool& abort)>;

  TUnzipper();
  ~TUnzipper();
  TUnzipper(const TUnzipper&) = delete;
  TUnzipper& operator=(const TUnzipper&) = delete;

  // Opens the archive and lists its items; raises EUnzipError when it is not a readable archive.
  void SetFileName(const std::filesystem::path& file);
  const std::filesystem::path& FileName() const { return file_; }

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  int Count() const { return static_cast<int>(items_.size()); }
  TZipItem& Items(int index) { return items_.at(static_cast<std::size_t>(index)); }
  const TZipItem& Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }

  // Appends the item called `name` (letter case ignored) to `stream`; false, writing nothing, when the
  // archive has no such item.
  bool ExtractToStream(std::string_view name, TStream& stream);

  // Extracts every tagged item below the base directory with its stored folders, creating folders and
  // overwriting files. An item whose stored path is absolute or climbs out with ".." is refused.
  // Raises EUnzipAbort when a report sets its abort flag; files written up to then stay.
  void ExtractTaggedFiles();
  const std::filesystem::path& BaseDirectory() const { return base_directory_; }
  void SetBaseDirectory(std::filesystem::path directory) { base_directory_ = std::move(directory); }

  TItemProgress OnItemProgress;
  TArchiveProgress OnArchiveProgress;

 private:
  struct Archive;
  std::filesystem::path TargetOf(const TZipItem& item) const;
  void CopyItem(int index, const std::function<void(const char*, std::int64_t)>& sink,
                const std::function<void(std::uint64_t)>& progress);

  std::unique_ptr<Archive> archive_;
  std::filesystem::path file_;
  std::filesystem::path base_directory_;
  std::vector<TZipItem> items_;
  int tag_ = 0;
};

}  // namespace lexhound
