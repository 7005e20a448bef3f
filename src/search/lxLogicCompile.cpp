// The expression compiler: reading state, code array, recursive descent, and program printing.

#include <string>

#include "engine/lxConst.h"
#include "platform/Encoding.h"
#include "search/lxLogic.h"

namespace lexhound {

namespace {

constexpr unsigned char kBlank = ' ';

// Indexes the case table by the raw byte, so every value from 0 to 255 is a valid index.
unsigned char Upper(unsigned char c) { return UpCaseTable[c]; }

// Word characters: 33..255 except the parentheses (quotes may stand inside a word). A character
// the code page lacks stays inside the word, as it stands inside a text, and the search splits the
// word there: it neither ends a word nor becomes a blank that could let a keyword stand alone.
const TCharSet& WordChars() {
  static const TCharSet set =
      TCharSet().IncludeRange(33, 255).Exclude('(').Exclude(')').Include(static_cast<unsigned char>(kUnmappedChar));
  return set;
}

// Characters of a quoted text (besides its own quote character): the blank and the word characters.
const TCharSet& QuotedChars() {
  static const TCharSet set = TCharSet().IncludeRange(32, 255).Include(static_cast<unsigned char>(kUnmappedChar));
  return set;
}

// Upper-cases each byte on its own, so a configured token compares equal to what Current yields
// when upper-casing is on.
std::string UpperText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Keeps the numeric code and the reading position beside the message text.
EExpression::EExpression(int code, int position)
    : Exception(LexhoundMessage(code)), error_code_(code), position_(position) {}

// The constructor copies tokens by position, so this order decides which word lands in each token
// slot.
void DefaultTokens(TStrings& list) {
  list.Clear();
  for (const char* token : {"and", "or", "not", "like", "near"}) list.Add(token);
}

// ---------------------------------------------------------------------------------------------
// Reading

unsigned char TAbstractCompile::Current() const {
  if (AtEnd()) return 0;
  const auto c = static_cast<unsigned char>(source_[index_]);
  // A tab reads as a blank, so SkipBlanks and the keyword boundary test treat it like a space.
  if (c == '\t') return kBlank;
  // Under UTF-8 only bytes below 0x80 are upper-cased; lead and continuation bytes pass unchanged,
  // so multibyte sequences stay intact.
  return upper_case_ && (c < 0x80 || !utf8_) ? Upper(c) : c;
}

void TAbstractCompile::Advance() {
  if (AtEnd()) return;
  last_char_ = Current();
  ++index_;
}

void TAbstractCompile::SkipBlanks() {
  // Keyword, ReadWord and Quoted switch this off while reading a run, so a blank ends the run
  // instead of being skipped.
  if (!skip_blanks_) return;
  while (!AtEnd() && Current() == kBlank) Advance();
}

// Leading blanks stay consumed even when the character is refused.
bool TAbstractCompile::Accept(const TCharSet& set) {
  SkipBlanks();
  if (AtEnd() || !set.Contains(Current())) return false;
  Advance();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Code array

TCompile::TCompile(std::string_view source, int capacity)
    : TAbstractCompile(source), code_(static_cast<std::size_t>(capacity > 0 ? capacity : 0) + 1) {}

void TCompile::Put(std::uint8_t byte) {
  // Error throws, so used_ never exceeds the array size.
  if (used_ >= code_.size()) Error(kErrCodeArrayFull);
  code_[used_++] = byte;
}

void TCompile::Emit(TOpCode code) {
  Put(static_cast<std::uint8_t>(code));
  last_code_ = static_cast<std::uint8_t>(code);
  if (code != TOpCode::opString) operator_seen_ = true;
}

// Needs text.size() + 2 bytes for the opcode, the text and the closing 0; "CAT" takes 5.
void TCompile::EmitText(std::string_view text) {
  // Checked as a whole, so that a failed text leaves no part of itself behind.
  if (code_.size() - used_ < text.size() + 2) Error(kErrCodeArrayFull);
  Emit(TOpCode::opString);
  for (char c : text) Put(static_cast<std::uint8_t>(c));
  Put(0);
}

// The position is where reading stopped; Quoted rewinds first so that its error points at the
// opening quote.
void TCompile::Error(int code) const { throw EExpression(code, Position()); }

// ---------------------------------------------------------------------------------------------
// Compiler

TCompiler::TCompiler(const TStrings* tokens) : quotes_("\"'") {
  // The tokens are copied into tokens_, so this local list only has to live through the
  // constructor.
  TStringList defaults;
  if (tokens == nullptr) {
    DefaultTokens(defaults);
    tokens = &defaults;
  }
  // Extra tokens beyond kTokenCount are dropped, and slots past the list's count are not written.
  for (int k = 0; k < kTokenCount && k < tokens->Count(); ++k)
    tokens_[static_cast<std::size_t>(k)] = UpperText(tokens->Get(k));
}

// Each call starts a fresh reading state; leftover text after the top-level expression, such as
// "CAT )", is a syntax error.
std::vector<std::uint8_t> TCompiler::Compile(std::string_view expression) {
  state_ = std::make_unique<TCompile>(expression);
  state_->SetUtf8(utf8_);
  keyword_.clear();
  Expression(0);
  state_->SkipBlanks();
  if (!state_->AtEnd()) state_->Error(kErrSyntaxError);
  state_->Emit(TOpCode::opEnd);
  const auto code = state_->Code();
  // Copies the code out, so the result survives state_ being replaced by the next Compile.
  return {code.begin(), code.end()};
}

// Reads the longest run of the keyword's own letters and accepts only an exact match followed by
// end, blank or '('. With AND, "ANDY" stops at Y, which is not blank, and "ANDAND" reads a run
// longer than AND; both rewind and stay words.
bool TCompiler::Keyword(TTokenIndex which) {
  const std::string& keyword = tokens_[static_cast<std::size_t>(which)];
  // An empty or overlong token never matches, so that slot's operator cannot be written.
  if (keyword.empty() || keyword.size() > kMaxKeywordLength) return false;
  TCompile& s = *state_;
  s.SkipBlanks();
  if (s.AtEnd() || s.Current() != static_cast<unsigned char>(keyword[0])) return false;
  const std::size_t start = s.Index();
  const TCharSet letters(keyword);
  std::string run;
  s.SetSkipBlanks(false);
  while (!s.AtEnd() && run.size() < kMaxKeywordLength && letters.Contains(s.Current())) {
    run.push_back(static_cast<char>(s.Current()));
    s.Advance();
  }
  s.SetSkipBlanks(true);
  if (run == keyword && (s.AtEnd() || s.Current() == kBlank || s.Current() == '(')) {
    keyword_ = run;
    return true;
  }
  // Rewinds to the position after skipped blanks, so a failed try consumes only blanks.
  s.Restore(start);
  return false;
}

// Only keywords that can match count: a keyword too long to match leaves its word usable.
bool TCompiler::IsKeyword(const std::string& word) const {
  for (const std::string& k : tokens_)
    if (!k.empty() && k.size() <= kMaxKeywordLength && k == word) return true;
  return false;
}

// Reads at most kMaxTextLength word characters; any longer rest stays unread for the caller.
bool TCompiler::ReadWord(std::string& word) {
  TCompile& s = *state_;
  word.clear();
  s.SkipBlanks();
  s.SetSkipBlanks(false);
  while (!s.AtEnd() && word.size() < kMaxTextLength && WordChars().Contains(s.Current())) {
    word.push_back(static_cast<char>(s.Current()));
    s.Advance();
  }
  s.SetSkipBlanks(true);
  return !word.empty();
}

// Rejects a keyword standing as an operand, so "CAT AND AND" fails at the second AND.
void TCompiler::RequiredWord() {
  std::string word;
  if (!ReadWord(word) || IsKeyword(word)) state_->Error(kErrMissingString);
  state_->EmitText(word);
}

// Emits postfix code: "A AND B" becomes PUSH "A"; PUSH "B"; AND. AND and OR share one level and
// group left to right.
void TCompiler::Expression(int depth) {
  TCompile& s = *state_;
  Not(depth);
  for (;;) {
    if (Keyword(TTokenIndex::tiAnd) || Keyword(TTokenIndex::tiOr)) {
      const TOpCode op =
          keyword_ == tokens_[static_cast<std::size_t>(TTokenIndex::tiAnd)] ? TOpCode::opAnd : TOpCode::opOr;
      Not(depth);
      // A NEAR after the second operand binds to it before the AND or OR: "A AND B NEAR C" becomes
      // A; B; C; NEAR; AND.
      if (s.LastCode() == static_cast<std::uint8_t>(TOpCode::opString) && Keyword(TTokenIndex::tiNear)) {
        RequiredWord();
        s.Emit(TOpCode::opNear);
      }
      s.Emit(op);
    } else if (Keyword(TTokenIndex::tiNear)) {
      // NEAR needs a bare word just before it; after a phrase, NOT, LIKE or parentheses the last
      // opcode differs and the expression is rejected.
      if (s.LastCode() != static_cast<std::uint8_t>(TOpCode::opString)) s.Error(kErrMissingString);
      RequiredWord();
      s.Emit(TOpCode::opNear);
    } else {
      return;
    }
  }
}

// Not, Like and Term in one step, so that each level of parentheses costs two stack frames.
void TCompiler::Not(int depth) {
  TCompile& s = *state_;
  // The negation is emitted after its operand: "NOT LIKE X" becomes PUSH "X"; LIKE; NOT.
  const bool negate = Keyword(TTokenIndex::tiNot);
  if (Keyword(TTokenIndex::tiLike)) {
    RequiredWord();
    s.Emit(TOpCode::opLike);
  } else {
    s.SkipBlanks();
    if (!s.AtEnd() && quotes_.Contains(s.Current()))
      Quoted();
    else
      Factor(depth);
  }
  if (negate) s.Emit(TOpCode::opNot);
}

void TCompiler::Factor(int depth) {
  TCompile& s = *state_;
  static const TCharSet open("("), close(")");
  if (s.Accept(open)) {
    // Deep nesting is stopped here with the code-array-full error, which bounds the recursion.
    if (depth >= kMaxDepth) s.Error(kErrCodeArrayFull);
    const std::size_t before = s.Used();
    Expression(depth + 1);
    if (!s.Accept(close)) s.Error(kErrMissingParenthesis);
    if (s.Used() == before) s.Error(kErrSyntaxError);
    s.Emit(TOpCode::opPush);
    return;
  }
  RequiredWord();
}

void TCompiler::Quoted() {
  TCompile& s = *state_;
  const std::size_t start = s.Index();
  const unsigned char quote = s.Current();
  s.Advance();
  s.SetSkipBlanks(false);
  std::string text;
  // Stops at the matching quote, at the end, or at a character outside QuotedChars; the last two
  // report a missing quote. The other quote character may stand inside.
  while (!s.AtEnd() && s.Current() != quote && QuotedChars().Contains(s.Current())) {
    // A phrase of exactly kMaxTextLength characters passes; only a further character before the
    // closing quote fails.
    if (text.size() == kMaxTextLength) {
      // Reported at the opening quote: the phrase as a whole is what the user has to shorten.
      s.Restore(start);
      s.Error(kErrPhraseTooLong);
    }
    text.push_back(static_cast<char>(s.Current()));
    s.Advance();
  }
  s.SetSkipBlanks(true);
  if (s.AtEnd() || s.Current() != quote) s.Error(kErrMissingQuote);
  s.Advance();
  // An empty phrase still emits an empty string, which the executor ignores.
  s.EmitText(text);
  s.Emit(TOpCode::opPhrase);
}

// ---------------------------------------------------------------------------------------------
// Printing

std::string ProgramText(std::span<const std::uint8_t> code) {
  // Produces a one-line listing; for "A AND B" it gives PUSH "A"; PUSH "B"; AND; END.
  std::string out;
  for (std::size_t i = 0; i < code.size(); ++i) {
    if (!out.empty()) out += "; ";
    switch (static_cast<TOpCode>(code[i])) {
      case TOpCode::opString: {
        out += "PUSH \"";
        std::size_t j = i + 1;
        while (j < code.size() && code[j] != 0) out.push_back(static_cast<char>(code[j++]));
        out += '"';
        // A string that lacks its closing 0 is marked with '!'.
        if (j >= code.size()) out += '!';
        // i moves to the terminator, and the loop's ++i steps past it.
        i = j;
        break;
      }
      case TOpCode::opAnd:
        out += "AND";
        break;
      case TOpCode::opOr:
        out += "OR";
        break;
      case TOpCode::opNot:
        out += "NOT";
        break;
      case TOpCode::opPhrase:
        out += "PHRASE";
        break;
      case TOpCode::opNear:
        out += "NEAR";
        break;
      case TOpCode::opLike:
        out += "LIKE";
        break;
      case TOpCode::opPush:
        out += "PAREN";
        break;
      case TOpCode::opEnd:
        out += "END";
        break;
      default:
        // An unknown byte is shown as '?' followed by its number.
        out += "?" + std::to_string(code[i]);
        break;
    }
  }
  return out;
}

}  // namespace lexhound
