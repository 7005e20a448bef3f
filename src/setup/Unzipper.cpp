/*
 * Reads ZIP archives through libzip. SetFileName opens the archive read-only and lists its entries
 * into items_. ExtractToStream copies one entry into a stream, and ExtractTaggedFiles writes every
 * tagged entry below the base directory. Both copy through CopyItem, which reads 64 KiB blocks and
 * reports running byte counts. Extraction turns these counts into item and archive percentages and
 * raises EUnzipAbort when a callback sets its flag.
 */
#include "setup/Unzipper.h"

#include <zip.h>

#include <fstream>

namespace lexhound {

namespace fs = std::filesystem;

struct TUnzipper::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    // zip_discard closes without writing changes, matching the read-only open.
    if (zip != nullptr) zip_discard(zip);
  }
};

namespace {

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A stored name ending in "/" is a folder entry, created rather than written.
bool IsFolder(const TZipItem& item) { return !item.FileName.empty() && item.FileName.back() == '/'; }

}  // namespace

TUnzipper::TUnzipper() = default;
TUnzipper::~TUnzipper() = default;

void TUnzipper::SetFileName(const fs::path& file) {
  // The old archive and list are dropped first, so after a throw the reader holds the new file
  // name, no items and no open archive.
  archive_.reset();
  items_.clear();
  file_ = file;
  int error = 0;
  auto archive = std::make_unique<Archive>();
  archive->zip = zip_open(file.c_str(), ZIP_RDONLY, &error);
  if (archive->zip == nullptr) {
    zip_error_t details;
    zip_error_init_with_code(&details, error);
    const std::string message = "Cannot open archive " + file.string() + ": " + zip_error_strerror(&details);
    zip_error_fini(&details);
    throw EUnzipError(message);
  }
  const zip_int64_t count = zip_get_num_entries(archive->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    if (zip_stat_index(archive->zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0) {
      throw EUnzipError("Cannot read archive " + file.string() + ": " + zip_strerror(archive->zip));
    }
    items_.push_back({stat.name, stat.size, false});
  }
  archive_ = std::move(archive);
}

void TUnzipper::CopyItem(int index, const std::function<void(const char*, std::int64_t)>& sink,
                         const std::function<void(std::uint64_t)>& progress) {
  std::unique_ptr<zip_file_t, FileCloser> file(
      zip_fopen_index(archive_->zip, static_cast<zip_uint64_t>(index), 0));
  if (!file) {
    throw EUnzipError("Cannot read " + Items(index).FileName + " in " + file_.string() + ": " +
                      zip_strerror(archive_->zip));
  }
  char buffer[65536];
  std::uint64_t done = 0;
  // zip_fread returns 0 at the end and a negative count on error; each block reaches the sink
  // before progress sees the total.
  for (zip_int64_t got; (got = zip_fread(file.get(), buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      throw EUnzipError("Cannot read " + Items(index).FileName + " in " + file_.string() + ": " +
                        zip_file_strerror(file.get()));
    }
    sink(buffer, got);
    done += static_cast<std::uint64_t>(got);
    if (progress) progress(done);
  }
}

bool TUnzipper::ExtractToStream(std::string_view name, TStream& stream) {
  if (!archive_) return false;
  // ZIP_FL_NOCASE makes the lookup ignore letter case; with no open archive or no such entry
  // nothing is written.
  const zip_int64_t index = zip_name_locate(archive_->zip, std::string(name).c_str(), ZIP_FL_NOCASE);
  if (index < 0) return false;
  CopyItem(static_cast<int>(index),
           [&](const char* data, std::int64_t size) { stream.WriteBuffer(data, size); }, {});
  return true;
}

fs::path TUnzipper::TargetOf(const TZipItem& item) const {
  const fs::path stored = fs::path(item.FileName).lexically_normal();
  // Normalisation turns "a/../../x" into "../x", which is refused, as are absolute paths, root
  // names such as "c:" and empty paths.
  if (stored.is_absolute() || stored.has_root_name() || stored.empty() || *stored.begin() == "..") {
    throw EUnzipError("Unsafe path " + item.FileName + " in " + file_.string());
  }
  return base_directory_ / stored;
}

void TUnzipper::ExtractTaggedFiles() {
  if (!archive_) return;
  // The archive percent is bytes done over all tagged bytes; with no tagged bytes it reports 100.
  std::uint64_t total = 0;
  for (const auto& item : items_) {
    if (item.Tagged) total += item.UncompressedSize;
  }
  std::uint64_t archive_done = 0;
  const auto report_archive = [&] {
    bool abort = false;
    if (OnArchiveProgress) OnArchiveProgress(total == 0 ? 100.0 : 100.0 * archive_done / total, abort);
    if (abort) throw EUnzipAbort("Extraction aborted");
  };
  for (int index = 0; index < Count(); ++index) {
    const TZipItem& item = Items(index);
    if (!item.Tagged) continue;
    const fs::path target = TargetOf(item);
    const auto report_item = [&](std::uint64_t done) {
      bool abort = false;
      if (OnItemProgress) {
        OnItemProgress(item, item.UncompressedSize == 0 ? 100.0 : 100.0 * done / item.UncompressedSize,
                       abort);
      }
      if (abort) throw EUnzipAbort("Extraction aborted");
    };
    // A 0 % report before each item lets an abort stop it before any folder or file is created.
    report_item(0);
    std::error_code error;
    if (IsFolder(item)) {
      fs::create_directories(target, error);
      if (error) throw EUnzipError("Cannot create folder " + target.string() + ": " + error.message());
      continue;
    }
    fs::create_directories(target.parent_path(), error);
    if (error)
      throw EUnzipError("Cannot create folder " + target.parent_path().string() + ": " + error.message());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) throw EUnzipError("Cannot create file " + target.string());
    // before holds the archive total at the item's start, so each block sets archive_done without
    // counting earlier blocks twice.
    const std::uint64_t before = archive_done;
    CopyItem(
        index,
        [&](const char* data, std::int64_t size) {
          if (!out.write(data, size)) throw EUnzipError("Cannot write file " + target.string());
        },
        [&](std::uint64_t done) {
          archive_done = before + done;
          report_item(done);
          report_archive();
        });
    if (!out.flush()) throw EUnzipError("Cannot write file " + target.string());
    // An empty file triggers no block callback, so its archive report is sent here.
    if (item.UncompressedSize == 0) report_archive();
  }
}

}  // namespace lexhound
