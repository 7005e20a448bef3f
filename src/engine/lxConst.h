#pragma once

#include <string>

#include "platform/Exception.h"

namespace lexhound {

// Version every component reports; writes of Version are accepted and ignored.
inline constexpr double kLexhoundVersion = 2.2;

// Message numbers of the engine's errors. Applications and handlers test these numbers, and the
// texts are looked up by them: the numbers never change, and new messages are only appended.
inline constexpr int kErrFirst = 30464;
inline constexpr int kErrCodeArrayFull = 30464;
inline constexpr int kErrInconsistentBlobSize = 30465;
inline constexpr int kErrReadingBeyondEof = 30466;
inline constexpr int kErrBlobAlreadyOpen = 30467;
inline constexpr int kErrLargeBlob32Bit = 30468;
inline constexpr int kErrBlockSizeAboveSegmentSize = 30469;
inline constexpr int kErrDecompressBufferTooSmall = 30470;
inline constexpr int kErrCapabilityNotSupported = 30471;
inline constexpr int kErrTextDataSetClosed = 30472;
inline constexpr int kErrWordsDataSetClosed = 30473;
inline constexpr int kErrDataSetNotSupported = 30474;
inline constexpr int kErrDataTypeNotSupported = 30475;
inline constexpr int kErrDictionaryInvalidated = 30476;
inline constexpr int kErrInvalidBlockSize = 30477;
inline constexpr int kErrInvalidFieldName = 30478;
inline constexpr int kErrInvalidNetDataSet = 30479;
inline constexpr int kErrInvalidParameter = 30480;
inline constexpr int kErrInvalidTextDataSet = 30481;
inline constexpr int kErrInvalidWordsDataSet = 30482;
inline constexpr int kErrLikeNotAvailable = 30483;
inline constexpr int kErrMissingIndexFieldInDataSet = 30484;
inline constexpr int kErrMissingParenthesis = 30485;
inline constexpr int kErrMissingQuote = 30486;
inline constexpr int kErrMissingString = 30487;
inline constexpr int kErrCacheNotAssigned = 30488;
inline constexpr int kErrTextLinkNotAssigned = 30489;
inline constexpr int kErrWordsLinkNotAssigned = 30490;
inline constexpr int kErrNoFieldNames = 30491;
inline constexpr int kErrMissingIndexFieldName = 30492;
inline constexpr int kErrLocalShareMustBeTrue = 30493;
inline constexpr int kErrMissingTableName = 30494;
inline constexpr int kErrPropertiesNotFound = 30495;
inline constexpr int kErrReadOnlyProperty = 30496;
inline constexpr int kErrSqlError = 30497;
inline constexpr int kErrSyntaxError = 30498;
inline constexpr int kErrTableCreation = 30499;
inline constexpr int kErrTableTypeNotSupported = 30500;
inline constexpr int kErrTooManyOmitWords = 30501;
inline constexpr int kErrReverseNotAvailable = 30502;
inline constexpr int kErrBlockSizeTooSmall = 30503;
inline constexpr int kErrLeadingWildcard = 30504;
inline constexpr int kErrPhraseTooLong = 30505;
inline constexpr int kErrLast = 30505;

// The text of message `code` in the default language; for a number outside the table, a text
// that names the number (so a wrong number still gives a readable error).
std::string LexhoundMessage(int code);

// The error the engine, links, searches and drivers raise for what they detect themselves.
// ErrorCode() is the message number; compare it, not the text.
class ELexhound : public Exception {
 public:
  // The message is the table's text for `code`.
  explicit ELexhound(int code);
  ELexhound(std::string message, int code) : Exception(std::move(message)), error_code_(code) {}

  int ErrorCode() const { return error_code_; }

 private:
  int error_code_;
};

// Raises ELexhound with the table text of `code`.
[[noreturn]] void RaiseLexhoundError(int code);

// Raises ELexhound `code` when `p` is null: engines check their wiring with it.
inline void CheckNil(const void* p, int code) {
  if (p == nullptr) RaiseLexhoundError(code);
}

}  // namespace lexhound
