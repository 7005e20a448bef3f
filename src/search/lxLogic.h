#pragma once

// Boolean expressions over query words: AND, OR, NOT, LIKE, NEAR, parentheses and quoted phrases,
// with operator keywords the application may replace.
//
// An expression is compiled by TCompiler (recursive descent) into a byte program and run by
// TExecutor, a small stack machine. The machine does as little set algebra as it can: each
// operator hands a short word list back to the plain searches under the matching logic (AND of two
// words is one slAnd search of both), and only sub-results already computed are combined set
// against set. Both parts are usable alone; the machine reaches the search only through
// TExpressionTarget.
//
// Grammar (K = the operator keywords, matched without regard to case):
//
//   Program    := Expression <end of text>
//   Expression := Not { (AND | OR) Not [NEAR Word] | NEAR Word }
//   Not        := NOT Like | Like
//   Like       := LIKE Word | Term
//   Term       := Quoted | "(" Expression ")" | Word
//
// NOT binds tightest; AND and OR have equal precedence and group from the left; NEAR joins two
// plain words (after AND / OR it binds to the word just read); two words with no operator between
// them are a syntax error.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxUtils.h"
#include "platform/Exception.h"
#include "platform/Strings.h"
#include "search/lxSearch.h"

namespace lexhound {

// The error of the expression compiler and machine. ErrorCode() is a message number of the
// engine's table (the same numbers ELexhound uses); the message is that number's text.
class EExpression : public Exception {
 public:
  // `position`: the 1-based character position at which compiling stopped; 0 when the machine
  // raised.
  explicit EExpression(int code, int position = 0);

  int ErrorCode() const { return error_code_; }
  int Position() const { return position_; }

 private:
  int error_code_;
  int position_;
};

// Operation codes of a compiled expression, one byte each. Stored nowhere, but the numbers are
// those of the published program layout: keep them.
enum class TOpCode : std::uint8_t {
  opString = 1,  // push a text to be searched: the code is followed by its bytes and a 0 byte
  opAnd = 2,     // two top items -> the records in both
  opOr = 3,      // two top items -> the records in either
  opNot = 4,     // top item -> the records without it
  opPhrase = 5,  // top text -> the records holding its words one after another
  opNear = 6,    // two top texts -> the records holding their words close together
  opLike = 7,    // top text -> the records holding words that sound like it
  opPush = 8,    // parentheses: no operation, kept so that a program shows its grouping
  opEnd = 255,   // end of the program
};

// A compiled program as text, one operation per item separated by "; ", texts in double quotes:
// `PUSH "CAT"; PUSH "DOG"; AND; END`. Bytes that are no operation code print as `?<n>`, a text
// without its 0 byte as `PUSH "..."!`; printing never reads past the span.
std::string ProgramText(std::span<const std::uint8_t> code);

// The keywords, in their fixed positions.
enum class TTokenIndex : int { tiAnd = 0, tiOr = 1, tiNot = 2, tiLike = 3, tiNear = 4 };
inline constexpr int kTokenCount = 5;
// Clears `list` and adds "and", "or", "not", "like", "near", in this order.
void DefaultTokens(TStrings& list);

// ---------------------------------------------------------------------------------------------
// Compiler

// Reading state of one compilation: the expression text and the current character.
class TAbstractCompile {
 public:
  explicit TAbstractCompile(std::string_view source) : source_(source) {}
  virtual ~TAbstractCompile() = default;

  const std::string& Source() const { return source_; }
  // 1-based position of the current character (Source().size() + 1 at the end).
  int Position() const { return static_cast<int>(index_) + 1; }
  bool AtEnd() const { return index_ >= source_.size(); }
  // The current character: 0 past the end, a blank for a tab, otherwise the character,
  // upper-cased while UpperCase() is on.
  unsigned char Current() const;
  // Consumes the current character (nothing at the end).
  void Advance();
  // Consumes blanks (and tabs) while SkipBlanks() is on.
  void SkipBlanks();
  // Skips blanks (when SkipBlanks() is on); then consumes the current character and returns true
  // when it is in `set`. A character of the set past the end never matches.
  bool Accept(const TCharSet& set);
  // Rewinds to a position read earlier (index = Position() - 1).
  void Restore(std::size_t index) { index_ = index; }
  std::size_t Index() const { return index_; }

  bool UpperCase() const { return upper_case_; }
  void SetUpperCase(bool value) { upper_case_ = value; }
  // UTF-8 text (the Unicode mode): only ASCII letters are upper-cased here, the search folds the
  // rest.
  void SetUtf8(bool value) { utf8_ = value; }
  bool SkipBlanksOn() const { return skip_blanks_; }
  void SetSkipBlanks(bool value) { skip_blanks_ = value; }
  unsigned char LastChar() const { return last_char_; }

 private:
  std::string source_;
  std::size_t index_ = 0;
  bool upper_case_ = true;
  bool utf8_ = false;
  bool skip_blanks_ = true;
  unsigned char last_char_ = 0;
};

// One compilation: the reading state and the code array.
class TCompile : public TAbstractCompile {
 public:
  // The code array holds capacity + 1 bytes.
  static constexpr int kDefaultCapacity = 1023;

  explicit TCompile(std::string_view source, int capacity = kDefaultCapacity);

  // Appends one operation code; raises 30464 "Code array full" when it does not fit. Any code but
  // opString sets OperatorSeen().
  void Emit(TOpCode code);
  // Appends opString, the text and its 0 byte; raises 30464 when they do not fit.
  void EmitText(std::string_view text);
  // Raises EExpression `code` at the current position.
  [[noreturn]] void Error(int code) const;

  std::span<const std::uint8_t> Code() const { return {code_.data(), used_}; }
  std::size_t Used() const { return used_; }
  // The last operation code appended (opString for a text); 0 before the first.
  std::uint8_t LastCode() const { return last_code_; }
  bool OperatorSeen() const { return operator_seen_; }

 private:
  void Put(std::uint8_t byte);

  std::vector<std::uint8_t> code_;
  std::size_t used_ = 0;
  std::uint8_t last_code_ = 0;
  bool operator_seen_ = false;
};

// The recursive-descent compiler. One compiler may compile many expressions; each compilation
// gets a fresh TCompile, kept after a failure so that the caller can read where it stopped.
class TCompiler {
 public:
  // Longest word or quoted text.
  static constexpr std::size_t kMaxTextLength = 256;
  // Longest keyword that can match.
  static constexpr std::size_t kMaxKeywordLength = 32;
  // Deepest nesting of parentheses. A deeper expression cannot fit the code array (each level
  // takes a byte), so it is refused as "Code array full" before the recursion runs away.
  static constexpr int kMaxDepth = 1021;

  // `tokens`: the five keywords by position; null for the defaults. Missing or empty entries
  // never match.
  explicit TCompiler(const TStrings* tokens = nullptr);

  // Compiles one expression (one line; the caller trims it) into a program ending with opEnd.
  // Raises EExpression with the code of the table below; ErrorPosition() and OperatorSeen() then
  // describe the failed compilation.
  //   30464 Code array full       the program would exceed 1024 bytes
  //   30485 Missing parenthesis   "(" without ")"
  //   30486 Missing quote         a quoted text is not closed
  //   30487 Missing string        a word missing where one is needed, a keyword in its place, or
  //                               NEAR after something other than a plain word
  //   30498 Syntax error          text left after a complete expression
  //   30505 Phrase too long       a quoted text of more than kMaxTextLength characters (the
  //                               position is that of its opening quote)
  std::vector<std::uint8_t> Compile(std::string_view expression);
  // The expressions are UTF-8 (see TAbstractCompile::SetUtf8).
  void SetUtf8(bool value) { utf8_ = value; }

  int ErrorPosition() const { return state_ ? state_->Position() : 0; }
  bool OperatorSeen() const { return state_ && state_->OperatorSeen(); }
  // The keyword matched last (upper case).
  const std::string& LastKeyword() const { return keyword_; }

 private:
  void Expression(int depth);
  void Not(int depth);
  void Factor(int depth);
  void Quoted();
  // Reads a word, or returns false (nothing consumed but blanks) when none stands here.
  bool ReadWord(std::string& word);
  // A word that must stand here and must not be a keyword (30487 otherwise); emitted as a text.
  void RequiredWord();
  bool Keyword(TTokenIndex which);
  bool IsKeyword(const std::string& word) const;

  std::unique_ptr<TCompile> state_;
  bool utf8_ = false;
  TCharSet quotes_;
  std::array<std::string, kTokenCount> tokens_;
  std::string keyword_;
};

// ---------------------------------------------------------------------------------------------
// Machine

// What the machine needs from a search.
class TExpressionTarget {
 public:
  virtual ~TExpressionTarget() = default;
  // The result bit set the searches combine into.
  virtual TcvBits& Result() = 0;
  virtual void SetLogic(TSearchLogic logic) = 0;
  // Splits the text into words and combines them into Result() under the current logic.
  virtual void Search(const std::string& text) = 0;
  // True when the last Search searched no word and the logic was not slNot.
  virtual bool Ignored() const = 0;
  // Inverts Result() within the records that exist.
  virtual void InvertResult() = 0;
  // Upper-cases a pushed text the way the search upper-cases queries.
  virtual void UpperCase(std::string& text) = 0;
};

enum class TItemKind : std::uint8_t {
  ikText,       // a word or phrase text still to be searched
  ikMatchBits,  // the records are those of Result(); at most one such item exists
  ikStackBits,  // the records are in the item's own set
  ikIgnored,    // only ignored words: contributes nothing
};

struct TStackItem {
  TItemKind kind = TItemKind::ikText;
  std::string text;
  std::unique_ptr<TcvBits> bits;  // ikStackBits only
};

// The machine's state: the program, the instruction position, the target and the operand stack.
class TExpressionStack {
 public:
  // The program and the target must outlive the stack.
  TExpressionStack(std::span<const std::uint8_t> code, TExpressionTarget& target);

  std::span<const std::uint8_t> Code() const { return code_; }
  std::size_t Position() const { return position_; }
  void SetPosition(std::size_t value) { position_ = value; }
  TExpressionTarget& Target() { return *target_; }

  // Bottom first.
  std::vector<TStackItem>& Items() { return items_; }
  const std::vector<TStackItem>& Items() const { return items_; }
  // Item `depth` below the top; raises 30498 when the stack holds fewer items.
  TStackItem& Peek(std::size_t depth = 0);
  void Push(TStackItem item) { items_.push_back(std::move(item)); }
  void Pop();
  // Before Result() is reused: a ".Match Bits." item below the top keeps a copy of the result as
  // its own set (".Stack Bits.").
  void Spill();
  // A set for saving Result() around a search, sized like it.
  TcvBits& Scratch();
  // The items, bottom first, as "CAT | .Match Bits." (for messages and tests).
  std::string Text() const;

 private:
  std::span<const std::uint8_t> code_;
  std::size_t position_ = 0;
  TExpressionTarget* target_;
  std::vector<TStackItem> items_;
  TcvBits scratch_;
};

// A handler of one operation code. Raises EExpression 30498 when the stack does not hold the
// operands its code needs (only a hand-written program can do that).
class TCodes {
 public:
  virtual ~TCodes() = default;
  virtual void Execute(TExpressionStack& stack) = 0;
};

// Pushes the 0-terminated text after the code, upper-cased, and leaves the position on its 0 byte.
class TString : public TCodes {
 public:
  void Execute(TExpressionStack& stack) override;
};

// AND and OR: one search of both operands' words under the logic when both are texts; a search of
// the text operand into the result when the other operand is the result; set against set when the
// other is a saved set. An ignored operand counts as absent: the other one is the outcome, and two
// ignored operands give an ignored item.
class TBinaryCodes : public TCodes {
 public:
  explicit TBinaryCodes(TSearchLogic logic) : logic_(logic) {}
  void Execute(TExpressionStack& stack) override;

 private:
  TSearchLogic logic_;
};

class TAnd : public TBinaryCodes {
 public:
  TAnd() : TBinaryCodes(TSearchLogic::slAnd) {}
};

class TOr : public TBinaryCodes {
 public:
  TOr() : TBinaryCodes(TSearchLogic::slOr) {}
};

// NOT inverts a result operand and searches a text under slNot. NOT of an ignored operand stays
// ignored.
class TNot : public TCodes {
 public:
  void Execute(TExpressionStack& stack) override;
};

// Searches the top text under slLike. LIKE of an ignored operand stays ignored.
class TLike : public TCodes {
 public:
  void Execute(TExpressionStack& stack) override;
};

// Searches the top text under slPhrase.
class TPhrase : public TCodes {
 public:
  void Execute(TExpressionStack& stack) override;
};

// Joins the two top texts and searches them under slNear.
class TNear : public TCodes {
 public:
  void Execute(TExpressionStack& stack) override;
};

// Parentheses: nothing to do.
class TPush : public TCodes {
 public:
  void Execute(TExpressionStack&) override {}
};

// Runs programs: one handler object per operation code.
class TExecutor {
 public:
  TExecutor();

  // Runs the stack's program from its position to opEnd. Raises EExpression 30498 for a byte that
  // is no operation code, a program without opEnd, or operands of the wrong kind or number.
  void Execute(TExpressionStack& stack);

 private:
  std::array<std::unique_ptr<TCodes>, 256> handlers_;
};

// ---------------------------------------------------------------------------------------------
// The search

class TlxLogicSearch : public TlxProximitySearch {
  LEXHOUND_CLASS(TlxLogicSearch, TlxProximitySearch)

 public:
  explicit TlxLogicSearch(TComponent* owner = nullptr);

  // Under slExpression and slSmart SearchFor is an expression (ProcessExpression); a text that
  // does not parse as one under slSmart, and holds no operator, is searched as a plain AND. The
  // logic is restored and AfterSearch runs also when the search raises.
  void Execute() override;
  // The wildcard search's preparation, then ErrorPosition() := 0.
  void BeforeSearch() override;
  // Compiles the trimmed SearchFor and runs it. An empty or blank expression gives an empty result.
  virtual void ProcessExpression();

  // The five operator keywords, by position (and, or, not, like, near).
  const TStringList& Tokens() const { return tokens_; }
  // Copies `value`; null restores the defaults.
  void SetTokens(const TStrings* value);

  // After a failed compile: the 1-based position in SearchFor at which compiling stopped (0
  // otherwise), and whether an operator had been compiled before.
  int ErrorPosition() const { return error_position_; }
  bool OperatorSeen() const { return operator_seen_; }

 private:
  TStringList tokens_;
  int error_position_ = 0;
  bool operator_seen_ = false;
};

}  // namespace lexhound
