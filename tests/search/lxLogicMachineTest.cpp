// The expression machine, run on hand-written programs against a small in-memory search: which
// searches each operation hands to the search, how sub-results are saved and combined, and how
// ignored operands and damaged programs are handled.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/lxConst.h"
#include "search/lxLogic.h"

namespace lexhound {
namespace {

// Gives the label that the model's log writes in front of each searched text. The expected
// `searches` strings in the cases are built from these labels, and any logic outside the six gives
// "?".
const char* LogicName(TSearchLogic logic) {
  switch (logic) {
    case TSearchLogic::slAnd:
      return "AND";
    case TSearchLogic::slPhrase:
      return "PHRASE";
    case TSearchLogic::slNear:
      return "NEAR";
    case TSearchLogic::slLike:
      return "LIKE";
    case TSearchLogic::slOr:
      return "OR";
    case TSearchLogic::slNot:
      return "NOT";
    default:
      return "?";
  }
}

// Sixteen records and four words, with the plain search's rules: intersecting logics AND each word
// in, uniting ones OR it in, slNot inverts at the end, a text with no searched word (THE is an
// omitted word) empties the result unless the logic is slNot. Proximity is not modelled: phrase and
// near intersect.
class ModelSearch : public TExpressionTarget {
 public:
  // The set is built with 15, yet the inverted results in the cases list members 0 through 15, so
  // the model covers sixteen records. Each word's entry is comma text of the record numbers that
  // hold it.
  ModelSearch() : result_(15) {
    words_["A"] = "0,1,2,3";
    words_["B"] = "2,3,4,5";
    words_["C"] = "3,5,7";
    words_["D"] = "0,7,8";
  }

  // Returns the one set that every Search folds into, by reference, so a change made through it is
  // seen by the next search.
  TcvBits& Result() override { return result_; }
  // The logic is only stored here and stays in force for every later Search until it is set again.
  void SetLogic(TSearchLogic logic) override { logic_ = logic; }
  // Upper-cases in place over the string's bytes. The word table's keys are upper case, so the
  // "texts are upper-cased" case finds A and B only through this call.
  void UpperCase(std::string& text) override {
    FastUpperCase(text.data(), static_cast<std::ptrdiff_t>(text.size()));
  }
  // Before any search, `searched_` is 0, so the model reports itself ignored unless the logic is
  // slNot.
  bool Ignored() const override { return searched_ == 0 && logic_ != TSearchLogic::slNot; }

  // Logs the search, then folds each blank-separated word except THE into the one result set, so a
  // text of several words is one search and not several.
  void Search(const std::string& text) override {
    log += std::string(log.empty() ? "" : ", ") + LogicName(logic_) + " " + text;
    std::istringstream in(text);
    std::string word;
    // Reset for each text, so Ignored describes only the latest search.
    searched_ = 0;
    while (in >> word) {
      if (word == "THE") continue;
      ++searched_;
      TcvBits set(15);
      // An unknown word leaves `set` empty. Under AND this empties the result (the "a missing word
      // empties an and" case); under OR it adds nothing.
      if (words_.count(word)) set.SetCommaText(words_[word]);
      // Relies on the enum order: slAnd, slPhrase, slNear and slLike compare at or below slLike
      // and intersect, while slOr and slNot unite.
      if (logic_ <= TSearchLogic::slLike)
        result_.AndBits(set);
      else
        result_.OrBits(set);
    }
    // Inverts after the uniting. If the result held nothing, "NOT A" unites 0,1,2,3 and then
    // inverts to 4 through 15, as in "not of a text".
    if (logic_ == TSearchLogic::slNot) InvertResult();
    // Under slNot a text of only THE is not ignored, so inverting an empty set leaves every record
    // (the "not of ignored words" case).
    if (Ignored()) result_.ClearBits();
  }
  void InvertResult() override { result_.InvertBits(); }

  // Public so that each case can compare the searches handed over, joined by ", ".
  std::string log;

 private:
  TcvBits result_;
  TSearchLogic logic_ = TSearchLogic::slAnd;
  // Counts the non-omitted words of the last Search, whether or not they are in the table.
  int searched_ = 0;
  std::map<std::string, std::string> words_;
};

using Piece = std::variant<std::string, TOpCode>;

// Texts become pushes; opEnd is appended.
std::vector<std::uint8_t> Program(const std::vector<Piece>& pieces, bool end = true) {
  // Each text becomes an opString byte, its characters and a 0 byte; each operator is one byte. An
  // empty text becomes opString followed at once by 0, which is the "empty phrase" case.
  std::vector<std::uint8_t> code;
  for (const Piece& p : pieces) {
    if (const auto* text = std::get_if<std::string>(&p)) {
      code.push_back(static_cast<std::uint8_t>(TOpCode::opString));
      code.insert(code.end(), text->begin(), text->end());
      code.push_back(0);
    } else {
      code.push_back(static_cast<std::uint8_t>(std::get<TOpCode>(p)));
    }
  }
  // `end` is false only for the damaged program that must fail for want of an end.
  if (end) code.push_back(static_cast<std::uint8_t>(TOpCode::opEnd));
  return code;
}

// Short names keep the case tables readable. `Paren` is opPush; in the cases, "A" followed by
// Paren leaves the text A on the stack.
constexpr TOpCode And = TOpCode::opAnd, Or = TOpCode::opOr, Not = TOpCode::opNot, Phrase = TOpCode::opPhrase,
                  Near = TOpCode::opNear, Like = TOpCode::opLike, Paren = TOpCode::opPush;

TEST(LogicMachine, HandWrittenPrograms) {
  struct Case {
    const char* name;
    std::vector<Piece> program;
    std::string stack;     // the items left, bottom first
    std::string result;    // the result set's members
    std::string searches;  // the searches handed to the search, in order
  };
  // A worked case is "two saved results". OR A B gives 0 to 5 and is saved; OR C D gives
  // 0,3,5,7,8; the AND of the two sets is 0,3,5 and is saved; AND C A gives 3; the final OR gives
  // 0,3,5.
  const Case cases[] = {
      {"two texts: one search of both", {"A", "B", And}, ".Match Bits.", "2,3", "AND A B"},
      {"or of two texts", {"A", "B", Or}, ".Match Bits.", "0,1,2,3,4,5", "OR A B"},
      {"texts are upper-cased", {"a", "b", And}, ".Match Bits.", "2,3", "AND A B"},
      {"result then text: the text searched into the result",
       {"A", "B", Or, "C", And},
       ".Match Bits.",
       "3,5",
       "OR A B, AND C"},
      {"text then result: the same, operands exchanged",
       {"C", "A", "B", Or, Paren, And},
       ".Match Bits.",
       "3,5",
       "OR A B, AND C"},
      {"a result below a new search is saved and combined set against set",
       {"A", "B", And, "C", "D", Or, And},
       ".Match Bits.",
       "3",
       "AND A B, OR C D"},
      {"two saved results",
       {"A", "B", Or, "C", "D", Or, And, "C", "A", And, Or},
       ".Match Bits.",
       "0,3,5",
       "OR A B, OR C D, AND C A"},
      {"not of a text", {"A", Not}, ".Match Bits.", "4,5,6,7,8,9,10,11,12,13,14,15", "NOT A"},
      {"not of a result inverts it",
       {"A", "B", And, Not},
       ".Match Bits.",
       "0,1,4,5,6,7,8,9,10,11,12,13,14,15",
       "AND A B"},
      {"not of a text under an or",
       {"C", "A", Not, Or},
       ".Match Bits.",
       "3,4,5,6,7,8,9,10,11,12,13,14,15",
       "NOT A, OR C"},
      {"like", {"A", Like}, ".Match Bits.", "0,1,2,3", "LIKE A"},
      {"phrase", {"A B", Phrase}, ".Match Bits.", "2,3", "PHRASE A B"},
      {"near joins the two texts", {"A", "B", Near, "D", Or}, ".Match Bits.", "0,2,3,7,8", "NEAR A B, OR D"},
      {"a single text is left for the caller", {"A", Paren}, "A", "", ""},
      {"a missing word empties an and", {"A", "X", And}, ".Match Bits.", "", "AND A X"},
      // Ignored operands count as absent.
      {"ignored word beside a text", {"THE", "A", And}, ".Match Bits.", "0,1,2,3", "AND THE A"},
      {"ignored word after a result keeps the result",
       {"A", "B", Or, "THE", And},
       ".Match Bits.",
       "0,1,2,3,4,5",
       "OR A B, AND THE"},
      {"ignored phrase after a result",
       {"A", "B", Or, "THE", Phrase, And},
       ".Match Bits.",
       "0,1,2,3,4,5",
       "OR A B, PHRASE THE"},
      {"ignored phrase after a result, or",
       {"A", "B", And, "THE", Phrase, Or},
       ".Match Bits.",
       "2,3",
       "AND A B, PHRASE THE"},
      {"ignored phrase before a result",
       {"THE", Phrase, "A", "B", Or, And},
       ".Match Bits.",
       "0,1,2,3,4,5",
       "PHRASE THE, OR A B"},
      {"ignored phrase beside a text",
       {"A", "THE", Phrase, Or},
       ".Match Bits.",
       "0,1,2,3",
       "PHRASE THE, OR A"},
      {"empty phrase is ignored without a search",
       {"", Phrase, "A", And},
       ".Match Bits.",
       "0,1,2,3",
       "AND A"},
      {"two ignored operands",
       {"THE", Phrase, "THE", Phrase, And},
       ".Ignored.",
       "",
       "PHRASE THE, PHRASE THE"},
      {"not of an ignored operand", {"THE", Phrase, Not}, ".Ignored.", "", "PHRASE THE"},
      {"like of an ignored operand", {"THE", Phrase, Like}, ".Ignored.", "", "PHRASE THE"},
      {"not of ignored words: every record",
       {"THE", Not},
       ".Match Bits.",
       "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
       "NOT THE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model for each case, so no result or log carries over from the case before.
    ModelSearch search;
    const auto program = Program(c.program);
    TExpressionStack stack(program, search);
    TExecutor().Execute(stack);
    EXPECT_EQ(stack.Text(), c.stack);
    EXPECT_EQ(search.log, c.searches);
    // The result set is checked only when the stack ends on the search's own match bits. For an
    // ignored result or a lone text, the set says nothing.
    if (stack.Text() == ".Match Bits.") {
      EXPECT_EQ(search.Result().CommaText(), c.result);
    }
    // The machine must stop on the program's last byte, which is the opEnd that Program appends.
    EXPECT_EQ(stack.Position(), program.size() - 1);
  }
}

// (A or B) is saved below, then (C and D) leaves 7 in the search's set. Had the saved item
// referred to that same set, it would read 7 as well, not 0 to 5.
TEST(LogicMachine, SavedResultIsAnOwnedCopy) {
  ModelSearch search;
  const auto program = Program({"A", "B", Or, "C", "D", And});
  TExpressionStack stack(program, search);
  TExecutor().Execute(stack);
  // Asserted first, so that `Items()[0].bits` is dereferenced only when item 0 is the saved bits.
  ASSERT_EQ(stack.Text(), ".Stack Bits. | .Match Bits.");
  EXPECT_EQ(stack.Items()[0].bits->CommaText(), "0,1,2,3,4,5");
  EXPECT_EQ(search.Result().CommaText(), "7");
}

TEST(LogicMachine, DamagedPrograms) {
  const std::vector<std::vector<std::uint8_t>> programs{
      {},                                                // no end
      Program({"A"}, false),                             // no end after a text
      {1, 'A'},                                          // text without its 0 byte
      Program({And}),                                    // operands missing
      Program({"A", Or}),                                //
      Program({Not}),                                    //
      Program({Phrase}),                                 //
      Program({"A", Near}),                              //
      Program({"A", "B", And, Phrase}),                  // a result where a text is needed
      Program({"A", "B", And, "C", Near}),               //
      Program({"A", "B", And, Like}),                    //
      Program({"A", "B", Or, "C", "D", Or, "E", Near}),  //
      {9, 255},                                          // no such code
      {0, 255},                                          //
  };
  // Every damaged program must throw EExpression with the syntax-error code and its message.
  // Finishing without a throw is recorded as a failure, with the program's text.
  for (const auto& program : programs) {
    ModelSearch search;
    TExpressionStack stack(program, search);
    try {
      TExecutor().Execute(stack);
      ADD_FAILURE() << "no error for " << ProgramText(program);
    } catch (const EExpression& e) {
      EXPECT_EQ(e.ErrorCode(), kErrSyntaxError) << ProgramText(program);
      EXPECT_STREQ(e.what(), "Syntax error");
    }
  }
}

TEST(LogicMachine, RandomPrograms) {
  // A fixed seed makes every round reproducible. The byte pool repeats 1 three times, so texts are
  // drawn more often than other bytes.
  std::mt19937 rng(99);
  const std::vector<std::uint8_t> bytes{1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 255, 0, 'A', 'B', 'T', 9, 200};
  int completed = 0;
  for (int round = 0; round < 20000; ++round) {
    // Lengths from 0 to 23 bytes, so the empty program is among those drawn.
    std::vector<std::uint8_t> program(rng() % 24);
    for (auto& b : program) b = bytes[rng() % bytes.size()];
    ModelSearch search;
    TExpressionStack stack(program, search);
    try {
      TExecutor().Execute(stack);
      ++completed;
      ASSERT_LT(stack.Position(), program.size());
      // A program that runs to completion must stop on a 255 byte, the same end byte that each
      // hand-written case finishes on, and must leave at most one match-bits item.
      ASSERT_EQ(program[stack.Position()], 255);
      int match_items = 0;
      for (const TStackItem& item : stack.Items()) match_items += item.kind == TItemKind::ikMatchBits;
      ASSERT_LE(match_items, 1) << ProgramText(program);
    } catch (const EExpression& e) {
      // Any failure must be a syntax error and nothing else.
      ASSERT_EQ(e.ErrorCode(), kErrSyntaxError);
    }
  }
  // Ensures that enough programs complete for the checks above to be tested at all.
  EXPECT_GT(completed, 100);
}

}  // namespace
}  // namespace lexhound
