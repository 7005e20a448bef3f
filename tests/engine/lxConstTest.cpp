/*
 * Checks the message table of Lexhound error codes and the two ways the engine raises them. Each
 * code from kErrFirst to kErrLast must map to its own non-empty text, and codes outside that range
 * get a generated text that names the number. RaiseLexhoundError and CheckNil both throw
 * ELexhound, which carries the code and the exact text and can also be caught as the platform's
 * Exception.
 */
#include "engine/lxConst.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lexhound {
namespace {

TEST(LxConst, MessageTableTexts) {
  struct Case {
    int code;
    const char* text;
  };
  // Only a sample of the range is checked word for word; the next test covers every code in it.
  const Case cases[] = {
      {30464, "Code array full"},
      {30465, "Inconsistent Blob size"},
      {30469, "BlockSize should be less than or equal to SegmentSize"},
      {30470, "Decompress buffer too small"},
      {30476, "Dictionary invalidated"},
      {30480, "Invalid parameter"},
      {30484, "DataSet does not contain IndexFieldName"},
      {30489, "TextLink not assigned"},
      {30490, "WordsLink not assigned"},
      {30493, "Local Share must be True"},
      {30496, "ReadOnly property"},
      {30497, "SQL Error"},
      {30498, "Syntax error"},
      {30501, "Too many omit words"},
      {30504, "Leading wildcard not supported"},
      {30505, "Phrase too long"},
  };
  for (const Case& c : cases) EXPECT_EQ(LexhoundMessage(c.code), c.text) << c.code;
}

TEST(LxConst, EveryNumberHasItsOwnText) {
  std::set<std::string> texts;
  // The loop bounds are inclusive, so kErrLast is checked as well.
  for (int code = kErrFirst; code <= kErrLast; ++code) {
    std::string text = LexhoundMessage(code);
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_TRUE(texts.insert(text).second) << "duplicate text at " << code;
  }
  // 42 is kErrLast − kErrFirst + 1 (30505 − 30464 + 1), so this count holds only if no two codes
  // in the range share a text.
  EXPECT_EQ(texts.size(), 42u);
  EXPECT_EQ(kErrFirst, 30464);
  EXPECT_EQ(kErrLast, 30505);
}

TEST(LxConst, UnknownNumberNamesIt) {
  // 30463 and 30506 lie one below kErrFirst and one above kErrLast, so neither has an entry in the
  // table.
  EXPECT_EQ(LexhoundMessage(30463), "Lexhound error 30463");
  EXPECT_EQ(LexhoundMessage(30506), "Lexhound error 30506");
}

TEST(LxConst, RaiseCarriesCodeAndExactText) {
  // FAIL is reached only if RaiseLexhoundError returns instead of throwing.
  try {
    RaiseLexhoundError(kErrTooManyOmitWords);
    FAIL() << "no exception";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), 30501);
    EXPECT_STREQ(e.what(), "Too many omit words");
    EXPECT_EQ(e.Message(), "Too many omit words");
  }
  // Caught through the platform's base class as well.
  EXPECT_THROW(RaiseLexhoundError(kErrSyntaxError), Exception);
}

TEST(LxConst, CheckNil) {
  int value = 0;
  // A non-null pointer passes, whatever it points to.
  EXPECT_NO_THROW(CheckNil(&value, kErrTextLinkNotAssigned));
  try {
    CheckNil(nullptr, kErrWordsLinkNotAssigned);
    FAIL() << "no exception";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), 30490);
    EXPECT_STREQ(e.what(), "WordsLink not assigned");
  }
}

}  // namespace
}  // namespace lexhound
