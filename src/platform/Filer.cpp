/*
 * Turns integers, Boolean flags, lists and Windows-1252 texts into the one-byte-tagged encoding
 * and reads them back. TWriter gathers encoded bytes in a vector and hands them to the stream when
 * the next value would overflow it, on FlushBuffer, and in its destructor. TReader reads ahead
 * into a fixed buffer and tracks origin_, pos_ and end_ so that Position() is the exact stream
 * offset of the next unread byte. Each typed read consumes a tag, checks it, and raises EReadError
 * naming the item and offset. Texts with bytes above 127 are stored as UTF-8 and converted back on
 * reading.
 */
#include "platform/Filer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/Encoding.h"

namespace lexhound {

namespace {

// Least significant byte first, and only the low `bytes` bytes of the value: 2200 with 2 bytes
// gives 98 08.
void PutLE(std::uint8_t* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The inverse of PutLE, with no sign extension; callers cast the result to the signed width they
// read.
std::uint32_t GetLE(const std::uint8_t* in, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

// The caller's item name when one is given, otherwise the generic kind, so an error message always
// names something.
std::string_view Name(std::string_view item, std::string_view kind) { return item.empty() ? kind : item; }

}  // namespace

// TWriter

TWriter::TWriter(TStream& stream, int buffer_size)
    : stream_(stream), capacity_(static_cast<std::size_t>(std::max(buffer_size, 1))) {
  buffer_.reserve(capacity_);
}

// A throw out of a destructor during unwinding would call std::terminate, so flush errors are
// swallowed only while another exception is in flight; otherwise they propagate.
TWriter::~TWriter() noexcept(false) {
  if (std::uncaught_exceptions() > 0) {
    try {
      FlushBuffer();
    } catch (...) {  // the exception already in flight is the one to report
    }
    return;
  }
  FlushBuffer();
}

void TWriter::FlushBuffer() {
  if (buffer_.empty()) return;
  // Emptied first: a failed write is reported once, not again by the destructor.
  std::vector<std::uint8_t> pending;
  pending.swap(buffer_);
  // The swapped-out vector took the reservation with it, so the capacity is reserved again for the
  // next batch.
  buffer_.reserve(capacity_);
  stream_.WriteBuffer(pending.data(), static_cast<std::int64_t>(pending.size()));
}

std::int64_t TWriter::Position() const {
  // Buffered bytes have not reached the stream yet, but they will land right after its current
  // position.
  return stream_.Position() + static_cast<std::int64_t>(buffer_.size());
}

void TWriter::Write(const void* data, std::size_t count) {
  // Example with capacity 4: the buffer holds 3 bytes and 2 more arrive; 5 > 4, so the 3 are
  // flushed first and the 2 are buffered. Bytes therefore reach the stream in call order.
  if (buffer_.size() + count > capacity_) FlushBuffer();
  // A block at least as large as the buffer goes straight to the stream. The buffer is already
  // empty here whenever it held anything, because size plus count then exceeded the capacity.
  if (count >= capacity_) {
    stream_.WriteBuffer(data, static_cast<std::int64_t>(count));
    return;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer_.insert(buffer_.end(), bytes, bytes + count);
}

void TWriter::WriteValue(TValueType value) {
  const auto tag = static_cast<std::uint8_t>(value);
  Write(&tag, 1);
}

void TWriter::WriteInteger(std::int32_t value) {
  std::uint8_t bytes[5];
  int size = 4;
  // The tag follows the value's range: 2200 gets tag 3 and is written as 03 98 08, while -1 gets
  // tag 2 and is written as 02 FF.
  if (value >= -128 && value <= 127) {
    bytes[0] = static_cast<std::uint8_t>(TValueType::vaInt8);
    size = 1;
  } else if (value >= -32768 && value <= 32767) {
    bytes[0] = static_cast<std::uint8_t>(TValueType::vaInt16);
    size = 2;
  } else {
    bytes[0] = static_cast<std::uint8_t>(TValueType::vaInt32);
  }
  // The unsigned cast keeps the two's complement bits, so the low bytes of a negative value still
  // carry its sign.
  PutLE(bytes + 1, static_cast<std::uint32_t>(value), size);
  Write(bytes, static_cast<std::size_t>(size) + 1);
}

void TWriter::WriteString(std::string_view text) {
  std::string utf8;
  TValueType tag = TValueType::vaString;
  // A text with any byte above 127 gets tag 20 whatever its length. `utf8` is declared before the
  // branch, so it outlives `text`, which views it from here on.
  if (!IsAscii(text)) {
    utf8 = AnsiToUtf8(text);
    text = utf8;
    tag = TValueType::vaUTF8String;
  } else if (text.size() > 255) {
    tag = TValueType::vaLString;
  }
  // The length must fit a signed 32-bit count, because ReadString rejects any larger length.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw EWriteError("Text too long to write: " + std::to_string(text.size()) + " bytes");
  }
  std::uint8_t head[5];
  head[0] = static_cast<std::uint8_t>(tag);
  // Tag 6 has a one-byte length; only ASCII texts of at most 255 bytes get it. Tags 12 and 20 have
  // a four-byte length.
  const int length_bytes = tag == TValueType::vaString ? 1 : 4;
  PutLE(head + 1, static_cast<std::uint32_t>(text.size()), length_bytes);
  Write(head, static_cast<std::size_t>(length_bytes) + 1);
  Write(text.data(), text.size());
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteListBegin() { WriteValue(TValueType::vaList); }

// A list ends with tag 0, the byte that EndOfList peeks for.
void TWriter::WriteListEnd() { WriteValue(TValueType::vaNull); }

// TReader

TReader::TReader(TStream& stream, int buffer_size)
    : stream_(stream),
      buffer_(static_cast<std::size_t>(std::max(buffer_size, 1))),
      origin_(stream.Position()) {}

TReader::~TReader() {
  // Read-ahead is given back so that the stream's next reader starts after the last value.
  try {
    // Position() counts only consumed bytes, so seeking there gives the unread read-ahead back to
    // the stream.
    stream_.Seek(Position(), TSeekOrigin::soBeginning);
  } catch (...) {  // the stream stays where reading ahead left it
  }
}

std::int64_t TReader::Position() const { return origin_ + static_cast<std::int64_t>(pos_); }

bool TReader::Fill() {
  // Fill is called only when every byte of the previous fill has been consumed, so origin_ moves
  // past all of them.
  origin_ += static_cast<std::int64_t>(end_);
  pos_ = 0;
  // end_ is cleared before the stream read. If the read throws, the buffer counts as empty and
  // Position() still gives the offset of the next unread byte.
  end_ = 0;
  end_ = static_cast<std::size_t>(stream_.Read(buffer_.data(), static_cast<std::int64_t>(buffer_.size())));
  // Zero bytes read means the stream has no more data.
  return end_ > 0;
}

void TReader::Read(void* data, std::size_t count, std::string_view what) {
  auto* out = static_cast<std::uint8_t*>(data);
  while (count > 0) {
    // The copy spans as many refills as needed; a stream that runs short raises an error with the
    // offset where the data stopped.
    if (pos_ == end_ && !Fill()) {
      throw EReadError("Error reading " + std::string(what) + ": the data ends too soon, at offset " +
                       std::to_string(Position()));
    }
    const std::size_t n = std::min(count, end_ - pos_);
    std::memcpy(out, buffer_.data() + pos_, n);
    pos_ += n;
    out += n;
    count -= n;
  }
}

std::uint8_t TReader::ReadTag(std::string_view what) {
  std::uint8_t tag = 0;
  Read(&tag, 1, what);
  return tag;
}

void TReader::WrongTag(std::string_view what, std::string_view expected, std::uint8_t tag) {
  // Position() - 1 because the offending tag has already been consumed, so the offset points at
  // that tag.
  throw EReadError("Error reading " + std::string(what) + ": " + std::string(expected) +
                   " expected, value tag " + std::to_string(tag) + " found at offset " +
                   std::to_string(Position() - 1));
}

std::string TReader::ReadText(std::uint32_t length, std::string_view what) {
  // In slices, so that a corrupt length meets the end of the data before it can exhaust memory.
  constexpr std::uint32_t kSlice = 64 * 1024;
  std::string text;
  // Example: a corrupt length of 200 MB on a 1 KB stream grows the string by at most 64 KiB before
  // Read fails.
  while (length > 0) {
    const std::uint32_t n = std::min(length, kSlice);
    const std::size_t at = text.size();
    text.resize(at + n);
    Read(text.data() + at, n, what);
    length -= n;
  }
  return text;
}

TValueType TReader::NextValue() {
  if (pos_ == end_ && !Fill()) {
    throw EReadError("Error reading a value: the data ends too soon, at offset " +
                     std::to_string(Position()));
  }
  // The byte is peeked without advancing pos_, so the next typed read consumes it.
  return static_cast<TValueType>(buffer_[pos_]);
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(ReadTag("a value")); }

bool TReader::EndOfList() { return NextValue() == TValueType::vaNull; }

std::int32_t TReader::ReadInteger(std::string_view item) {
  const std::string_view what = Name(item, "an integer");
  const std::uint8_t tag = ReadTag(what);
  std::uint8_t bytes[4];
  int size = 0;
  switch (static_cast<TValueType>(tag)) {
    case TValueType::vaInt8:
      size = 1;
      break;
    case TValueType::vaInt16:
      size = 2;
      break;
    case TValueType::vaInt32:
      size = 4;
      break;
    default:
      // WrongTag never returns, so size is 1, 2 or 4 below.
      WrongTag(what, "an integer", tag);
  }
  Read(bytes, static_cast<std::size_t>(size), what);
  const std::uint32_t raw = GetLE(bytes, size);
  switch (size) {
    case 1:
      // The cast through the narrow signed type sign-extends: 02 FF gives raw 0xFF and returns -1,
      // while 03 98 08 gives 2200.
      return static_cast<std::int8_t>(raw);
    case 2:
      return static_cast<std::int16_t>(raw);
    default:
      return static_cast<std::int32_t>(raw);
  }
}

std::string TReader::ReadString(std::string_view item) {
  const std::string_view what = Name(item, "a text");
  const std::uint8_t tag = ReadTag(what);
  switch (static_cast<TValueType>(tag)) {
    case TValueType::vaString: {
      // The one-byte length of tag 6 is read with ReadTag, as a bare byte.
      return ReadText(ReadTag(what), what);
    }
    case TValueType::vaLString:
    case TValueType::vaUTF8String: {
      std::uint8_t bytes[4];
      Read(bytes, 4, what);
      const std::uint32_t length = GetLE(bytes, 4);
      // Position() - 4 points at the four length bytes just consumed.
      if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
        throw EReadError("Error reading " + std::string(what) + ": invalid text length " +
                         std::to_string(length) + " at offset " + std::to_string(Position() - 4));
      }
      std::string text = ReadText(length, what);
      // Only tag 20 is converted, which can add to UnmappedCharCount; tags 6 and 12 come back
      // exactly as stored.
      return tag == static_cast<std::uint8_t>(TValueType::vaUTF8String) ? Utf8ToAnsi(text) : text;
    }
    default:
      WrongTag(what, "a text", tag);
  }
}

bool TReader::ReadBoolean(std::string_view item) {
  const std::string_view what = Name(item, "a Boolean");
  const std::uint8_t tag = ReadTag(what);
  // Every tag other than 8 and 9 is rejected, the integers 0 and 1 included.
  if (tag == static_cast<std::uint8_t>(TValueType::vaTrue)) return true;
  if (tag == static_cast<std::uint8_t>(TValueType::vaFalse)) return false;
  WrongTag(what, "a Boolean", tag);
}

void TReader::ReadListBegin(std::string_view item) {
  const std::string_view what = Name(item, "a list");
  const std::uint8_t tag = ReadTag(what);
  if (tag != static_cast<std::uint8_t>(TValueType::vaList)) WrongTag(what, "the start of a list", tag);
}

void TReader::ReadListEnd(std::string_view item) {
  const std::string_view what = Name(item, "a list");
  const std::uint8_t tag = ReadTag(what);
  if (tag != static_cast<std::uint8_t>(TValueType::vaNull)) WrongTag(what, "the end of a list", tag);
}

void TReader::SkipValue(std::string_view item) {
  const std::string_view what = Name(item, "a value");
  switch (NextValue()) {
    case TValueType::vaList:
      // The list tag is consumed, each item is skipped recursively until tag 0 is next, and then
      // that tag is consumed; nested lists recurse the same way.
      ReadTag(what);
      while (!EndOfList()) SkipValue(item);
      ReadTag(what);
      return;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
      ReadInteger(item);
      return;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
      // Skipped without conversion: the bytes are not needed.
      {
        const std::uint8_t tag = ReadTag(what);
        std::uint8_t bytes[4];
        const int length_bytes = tag == static_cast<std::uint8_t>(TValueType::vaString) ? 1 : 4;
        Read(bytes, static_cast<std::size_t>(length_bytes), what);
        // Tag 20 is never passed to Utf8ToAnsi here, so skipping a text leaves UnmappedCharCount
        // unchanged.
        ReadText(GetLE(bytes, length_bytes), what);
      }
      return;
    case TValueType::vaFalse:
    case TValueType::vaTrue:
      ReadTag(what);
      return;
    default:
      // The unknown tag is consumed as an argument before WrongTag runs, so the offset it reports,
      // Position() - 1, points at that tag.
      WrongTag(what, "a value", ReadTag(what));
  }
}

}  // namespace lexhound
