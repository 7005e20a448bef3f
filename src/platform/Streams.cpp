/*
 * Implements the streams on two back ends: a growable byte vector with its own position, and a
 * POSIX file descriptor whose position is the kernel's file offset. TStream builds ReadBuffer,
 * WriteBuffer, Size and CopyFrom from the virtual Read, Write, Seek and SetSize alone, and each
 * derived class supplies those four. System failures raise stream errors that carry the path and
 * the strerror text of errno.
 */
#include "platform/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lexhound {

namespace {

// Reads errno, so it has to be evaluated before anything else can change it.
std::string Reason() { return std::strerror(errno); }

}  // namespace

// TStream

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A zero count skips Read entirely, so an empty or null buffer is accepted; any short transfer
  // raises.
  if (count != 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::Size() {
  // Seeks to the end and then back, restoring the caller's position; TMemoryStream overrides this
  // without seeking.
  const std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
  const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return size;
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count < 0) throw EStreamError("Invalid byte count to copy: " + std::to_string(count));
  // Count 0 rewinds the source and takes its whole size. With an empty source nothing is copied
  // and 0 is returned.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr std::int64_t kChunk = 64 * 1024;
  // The buffer holds at most 64 KiB; for example, count 100000 is copied as 65536 and then 34464
  // bytes. A source that runs short raises from ReadBuffer, possibly after earlier chunks were
  // already written.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(count, kChunk)));
  for (std::int64_t left = count; left > 0;) {
    const std::int64_t n = std::min(left, kChunk);
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

// TMemoryStream

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  const std::int64_t size = Size();
  // Reading at or past the end returns 0 rather than raising.
  if (count <= 0 || position_ >= size) return 0;
  const std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = position_ + count;
  // A position past the end leaves a gap of zero bytes.
  if (end > Size()) data_.resize(static_cast<std::size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  switch (origin) {
    case TSeekOrigin::soBeginning:
      base = 0;
      break;
    case TSeekOrigin::soCurrent:
      base = position_;
      break;
    case TSeekOrigin::soEnd:
      base = Size();
      break;
  }
  const std::int64_t position = base + offset;
  // Only negative positions are refused. A position past the end is allowed, and a later Write
  // fills the gap with zeros.
  if (position < 0) throw EStreamError("Invalid stream position " + std::to_string(position));
  position_ = position;
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size " + std::to_string(size));
  data_.resize(static_cast<std::size_t>(size));
  // Shrinking below the position pulls the position back to the new end.
  position_ = std::min(position_, size);
}

void TMemoryStream::Clear() {
  data_.clear();
  // Unlike SetSize(0), this also releases the vector's capacity.
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  // Resizing first gives the read a buffer of exactly the source size. For size 0, ReadBuffer
  // skips the read, where data() may be null.
  SetSize(size);
  position_ = 0;
  source.ReadBuffer(data_.data(), size);
}

void TMemoryStream::SaveToStream(TStream& target) { target.WriteBuffer(data_.data(), Size()); }

void TMemoryStream::LoadFromFile(const std::string& path) {
  TFileStream file(path, TFileMode::fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& path) {
  TFileStream file(path, TFileMode::fmCreate);
  SaveToStream(file);
}

// TFileStream

TFileStream::TFileStream(const std::string& path, TFileMode mode) : path_(path) {
  // O_CLOEXEC keeps the descriptor from passing to programs started with exec. The 0666 permission
  // bits matter only when fmCreate creates the file, and the process umask reduces them.
  int flags = O_CLOEXEC;
  switch (mode) {
    case TFileMode::fmCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case TFileMode::fmOpenRead:
      flags |= O_RDONLY;
      break;
    case TFileMode::fmOpenWrite:
      flags |= O_WRONLY;
      break;
    case TFileMode::fmOpenReadWrite:
      flags |= O_RDWR;
      break;
  }
  // An open that a signal interrupts is retried.
  do {
    fd_ = ::open(path.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    const char* verb = mode == TFileMode::fmCreate ? "Cannot create file \"" : "Cannot open file \"";
    throw EFOpenError(verb + path + "\". " + Reason());
  }
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  // Loops over partial reads. A zero return means end of file, so a result shorter than count
  // comes back only at end of file.
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError("Cannot read file \"" + path_ + "\". " + Reason());
    if (n == 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::int64_t done = 0;
  // Partial writes continue until every byte is written or an error raises.
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EWriteError("Cannot write file \"" + path_ + "\". " + Reason());
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  switch (origin) {
    case TSeekOrigin::soBeginning:
      whence = SEEK_SET;
      break;
    case TSeekOrigin::soCurrent:
      whence = SEEK_CUR;
      break;
    case TSeekOrigin::soEnd:
      whence = SEEK_END;
      break;
  }
  // lseek may place the offset beyond the end of the file.
  const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (position < 0) throw EStreamError("Cannot seek in file \"" + path_ + "\". " + Reason());
  return position;
}

void TFileStream::SetSize(std::int64_t size) {
  if (size < 0) throw EStreamError("Invalid stream size " + std::to_string(size));
  int rc;
  do {
    rc = ::ftruncate(fd_, static_cast<off_t>(size));
  } while (rc < 0 && errno == EINTR);
  if (rc < 0) throw EStreamError("Cannot resize file \"" + path_ + "\". " + Reason());
  // As in TMemoryStream::SetSize, a position beyond the new size moves to the new end.
  if (Position() > size) Seek(size, TSeekOrigin::soBeginning);
}

}  // namespace lexhound
