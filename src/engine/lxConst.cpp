/*
 * Turns the engine's error numbers into fixed message texts and into the exception that carries
 * both. LexhoundMessage finds a text by its offset from kErrFirst in a table that follows the
 * numbering one to one, and falls back to a text naming the number when it is outside the table.
 * The one-argument ELexhound constructor takes its message from that lookup, and
 * RaiseLexhoundError throws such an exception.
 */
#include "engine/lxConst.h"

#include <array>
#include <string_view>

namespace lexhound {

namespace {

// Indexed by code - kErrFirst. The texts are part of the external interface: exact, never edited.
constexpr std::array<std::string_view, kErrLast - kErrFirst + 1> kMessages = {
    "Code array full",                                        // 30464
    "Inconsistent Blob size",                                 // 30465
    "Reading beyond Eof",                                     // 30466
    "Blob already open",                                      // 30467
    "Large Blob created with 32 bit app",                     // 30468
    "BlockSize should be less than or equal to SegmentSize",  // 30469
    "Decompress buffer too small",                            // 30470
    "Capability not supported",                               // 30471
    "Text dataset is closed",                                 // 30472
    "Words dataset is closed",                                // 30473
    "Dataset not supported",                                  // 30474
    "Data type not supported",                                // 30475
    "Dictionary invalidated",                                 // 30476
    "Invalid block size",                                     // 30477
    "Invalid field name",                                     // 30478
    "Invalid NetDataSet",                                     // 30479
    "Invalid parameter",                                      // 30480
    "Invalid Text DataSet",                                   // 30481
    "Invalid Words DataSet",                                  // 30482
    "Like not available",                                     // 30483
    "DataSet does not contain IndexFieldName",                // 30484
    "Missing parenthesis",                                    // 30485
    "Missing quote",                                          // 30486
    "Missing string",                                         // 30487
    "Cache not assigned",                                     // 30488
    "TextLink not assigned",                                  // 30489
    "WordsLink not assigned",                                 // 30490
    "No FieldNames specified",                                // 30491
    "Missing IndexFieldName",                                 // 30492
    "Local Share must be True",                               // 30493
    "Missing TableName",                                      // 30494
    "Properties not found",                                   // 30495
    "ReadOnly property",                                      // 30496
    "SQL Error",                                              // 30497
    "Syntax error",                                           // 30498
    "Table creation error",                                   // 30499
    "TableType not supported",                                // 30500
    "Too many omit words",                                    // 30501
    "Reverse not available",                                  // 30502
    "BlockSize too small",                                    // 30503
    "Leading wildcard not supported",                         // 30504
    "Phrase too long",                                        // 30505
};

}  // namespace

// The range check comes before the index is formed, so the table is only read at offsets 0 to
// kErrLast - kErrFirst. For example, 30466 gives offset 2, "Reading beyond Eof".
std::string LexhoundMessage(int code) {
  // Covers numbers on both sides, negative ones included: 30506 gives "Lexhound error 30506", and
  // 0 gives "Lexhound error 0".
  if (code < kErrFirst || code > kErrLast) return "Lexhound error " + std::to_string(code);
  // After the check the difference is never negative, so the cast to size_t cannot wrap. The view
  // is copied into a new string for the caller.
  return std::string(kMessages[static_cast<std::size_t>(code - kErrFirst)]);
}

// The code is kept unchanged even when the text comes from the fallback, so handlers comparing
// ErrorCode() still see the number that was raised.
ELexhound::ELexhound(int code) : Exception(LexhoundMessage(code)), error_code_(code) {}

// Always throws and never returns, which CheckNil and the other callers rely on to stop at the
// failed check.
void RaiseLexhoundError(int code) { throw ELexhound(code); }

}  // namespace lexhound
