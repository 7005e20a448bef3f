#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/Streams.h"

namespace lexhound {

// The one-byte tags of the tagged value encoding. Stored in files and database rows: never change
// a number.
//
//   tag  value that follows
//   0    nothing: end of a list
//   1    nothing: start of a list (its items follow, then tag 0)
//   2    integer, 1 byte signed
//   3    integer, 2 bytes signed little-endian
//   4    integer, 4 bytes signed little-endian
//   6    text: 1-byte length, then the bytes (Windows-1252)
//   8    nothing: false
//   9    nothing: true
//   12   text: 4-byte little-endian length, then the bytes (Windows-1252)
//   20   text: 4-byte little-endian length, then the text as UTF-8
//
// Example: the integer 2200 is 03 98 08; the text "ID" is 06 02 49 44; a list of the one text
// "A" is 01 06 01 41 00.
enum class TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 6,
  vaFalse = 8,
  vaTrue = 9,
  vaLString = 12,
  vaUTF8String = 20,
};

// Writes tagged values to a stream through a buffer. The bytes reach the stream on FlushBuffer and
// when the writer is destroyed; a writer must not outlive its stream. The destructor raises a
// write error of that last flush unless an exception is already on its way.
class TWriter {
 public:
  // `buffer_size` is the number of bytes collected before they are written (at least 1 is used).
  TWriter(TStream& stream, int buffer_size);
  ~TWriter() noexcept(false);
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  // The smallest of tags 2, 3 and 4 that holds the value.
  void WriteInteger(std::int32_t value);
  // `text` is Windows-1252. Tag 20 (as UTF-8) when it holds a byte above 127, otherwise tag 6 up to
  // 255 bytes and tag 12 beyond.
  void WriteString(std::string_view text);
  void WriteBoolean(bool value);
  void WriteListBegin();
  void WriteListEnd();
  void WriteValue(TValueType value);

  // Hands the buffered bytes to the stream.
  void FlushBuffer();
  // The stream position of the next value written.
  std::int64_t Position() const;

 private:
  void Write(const void* data, std::size_t count);

  TStream& stream_;
  std::vector<std::uint8_t> buffer_;
  std::size_t capacity_;
};

// Reads tagged values from a stream through a buffer. Each read takes an optional item name that
// an EReadError names when the value has the wrong tag or the stream ends inside it. When the
// reader is destroyed the stream is left just after the last value read.
class TReader {
 public:
  // `buffer_size` is the number of bytes read ahead from the stream (at least 1 is used).
  TReader(TStream& stream, int buffer_size);
  ~TReader();
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  // Accepts tags 2, 3 and 4.
  std::int32_t ReadInteger(std::string_view item = {});
  // Accepts tags 6, 12 and 20; a UTF-8 text comes back as Windows-1252 (kUnmappedChar for what it lacks).
  std::string ReadString(std::string_view item = {});
  bool ReadBoolean(std::string_view item = {});
  void ReadListBegin(std::string_view item = {});
  void ReadListEnd(std::string_view item = {});
  // True when the next tag ends a list (the tag is not consumed).
  bool EndOfList();
  // The next tag without consuming it.
  TValueType NextValue();
  // Consumes and returns the next tag.
  TValueType ReadValue();
  // Skips the next value, a whole list included.
  void SkipValue(std::string_view item = {});

  // The stream position of the next value to read.
  std::int64_t Position() const;

 private:
  // `what` names the item in errors: the caller's item name, or the kind of value expected.
  void Read(void* data, std::size_t count, std::string_view what);
  std::uint8_t ReadTag(std::string_view what);
  std::string ReadText(std::uint32_t length, std::string_view what);
  bool Fill();
  [[noreturn]] void WrongTag(std::string_view what, std::string_view expected, std::uint8_t tag);

  TStream& stream_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;  // next unread byte in buffer_
  std::size_t end_ = 0;  // bytes of buffer_ filled from the stream
  std::int64_t origin_;  // stream position of buffer_[0]
};

}  // namespace lexhound
