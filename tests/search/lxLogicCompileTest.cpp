// The expression compiler: expression -> program or error, keyword handling, limits, and a
// randomized run over random and mutated queries.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/lxConst.h"
#include "search/lxLogic.h"

namespace lexhound {
namespace {

// The program of `expression`, or "error <code> at <position>" (and " op" when an operator had been
// compiled).
std::string CompileText(std::string_view expression, const TStrings* tokens = nullptr) {
  TCompiler compiler(tokens);
  try {
    return ProgramText(compiler.Compile(expression));
  } catch (const EExpression& e) {
    EXPECT_EQ(e.Position(), compiler.ErrorPosition());
    EXPECT_EQ(e.Message(), LexhoundMessage(e.ErrorCode()));
    return "error " + std::to_string(e.ErrorCode()) + " at " + std::to_string(e.Position()) +
           (compiler.OperatorSeen() ? " op" : "");
  }
}

TEST(LogicCompiler, ProgramsAndErrors) {
  struct Case {
    std::string expression;
    std::string expected;
  };
  const Case cases[] = {
      // Precedence and grouping.
      {"cat", R"(PUSH "CAT"; END)"},
      {"cat and dog", R"(PUSH "CAT"; PUSH "DOG"; AND; END)"},
      {"cat and dog or bird", R"(PUSH "CAT"; PUSH "DOG"; AND; PUSH "BIRD"; OR; END)"},
      {"cat or dog and bird", R"(PUSH "CAT"; PUSH "DOG"; OR; PUSH "BIRD"; AND; END)"},
      {"cat and (dog or bird)", R"(PUSH "CAT"; PUSH "DOG"; PUSH "BIRD"; OR; PAREN; AND; END)"},
      {"((cat))", R"(PUSH "CAT"; PAREN; PAREN; END)"},
      {"not cat and dog", R"(PUSH "CAT"; NOT; PUSH "DOG"; AND; END)"},
      {"cat or not dog", R"(PUSH "CAT"; PUSH "DOG"; NOT; OR; END)"},
      {"not (cat or dog)", R"(PUSH "CAT"; PUSH "DOG"; OR; PAREN; NOT; END)"},
      {"like cat", R"(PUSH "CAT"; LIKE; END)"},
      {"not like cat", R"(PUSH "CAT"; LIKE; NOT; END)"},
      // NEAR joins two plain words; after AND / OR it binds to the word just read.
      {"cat near dog", R"(PUSH "CAT"; PUSH "DOG"; NEAR; END)"},
      {"cat near dog and bird", R"(PUSH "CAT"; PUSH "DOG"; NEAR; PUSH "BIRD"; AND; END)"},
      {"cat and dog near bird", R"(PUSH "CAT"; PUSH "DOG"; PUSH "BIRD"; NEAR; AND; END)"},
      {"cat near dog near bird", "error 30487 at 18 op"},
      {"\"big cat\" near dog", "error 30487 at 15 op"},
      {"(cat) near dog", "error 30487 at 11 op"},
      {"not cat near dog", "error 30487 at 13 op"},
      {"cat near", "error 30487 at 9"},
      {"cat near and", "error 30487 at 13"},
      // Quoted texts are phrases; quotes inside a word are part of it.
      {"\"big cat\"", R"(PUSH "BIG CAT"; PHRASE; END)"},
      {"'big cat' or dog", R"(PUSH "BIG CAT"; PHRASE; PUSH "DOG"; OR; END)"},
      {"\"it's\"", R"(PUSH "IT'S"; PHRASE; END)"},
      {"don't", R"(PUSH "DON'T"; END)"},
      {"\"\"", R"(PUSH ""; PHRASE; END)"},
      {"\"and\" or cat", R"(PUSH "AND"; PHRASE; PUSH "CAT"; OR; END)"},
      {"\"big cat", "error 30486 at 9"},
      {"cat and 'dog\"", "error 30486 at 14"},
      // Keywords: any case, whole runs only, followed by a blank, "(" or the end.
      {"CAT AND DOG", R"(PUSH "CAT"; PUSH "DOG"; AND; END)"},
      {"cat And dog", R"(PUSH "CAT"; PUSH "DOG"; AND; END)"},
      {"cat and(dog)", R"(PUSH "CAT"; PUSH "DOG"; PAREN; AND; END)"},
      {"cat\tand\tdog", R"(PUSH "CAT"; PUSH "DOG"; AND; END)"},
      {"nothing or notes", R"(PUSH "NOTHING"; PUSH "NOTES"; OR; END)"},
      {"cat andy", "error 30498 at 5"},
      {"cat orr dog", "error 30498 at 5"},
      {"and or cat", "error 30487 at 4"},
      {"not", "error 30487 at 4"},
      {"not not cat", "error 30487 at 8"},
      {"like (cat)", "error 30487 at 6"},
      {"cat and", "error 30487 at 8"},
      // Words, parentheses, leftovers.
      {"ca*t or d?g", R"(PUSH "CA*T"; PUSH "D?G"; OR; END)"},
      {"caf\xE9", "PUSH \"CAF\xC9\"; END"},
      // A character the code page lacks (the substitute control) stays inside words and quoted
      // texts: it is never a blank that could end a word or free a keyword, nor the end of a phrase.
      {"c\x1At", "PUSH \"C\x1AT\"; END"},
      {"\x1A", "PUSH \"\x1A\"; END"},
      {"cat and \x1A", "PUSH \"CAT\"; PUSH \"\x1A\"; AND; END"},
      {"cat \x1A" "and dog", "error 30498 at 5"},
      {"cat and\x1A dog", "error 30498 at 5"},
      {"\"big\x1A" "cat\"", "PUSH \"BIG\x1A" "CAT\"; PHRASE; END"},
      {"cat dog", "error 30498 at 5"},
      {"cat and dog bird", "error 30498 at 13 op"},
      {"\"big cat\" dog", "error 30498 at 11 op"},
      {"cat(dog)", "error 30498 at 4"},
      {"cat )", "error 30498 at 5"},
      {"(cat", "error 30485 at 5"},
      {"(cat or (dog)", "error 30485 at 14 op"},
      {"()", "error 30487 at 2"},
      {"( )", "error 30487 at 3"},
      {"", "error 30487 at 1"},
      {"cat\n", "error 30498 at 4"},
      {std::string("cat\0dog", 7), "error 30498 at 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompileText(c.expression), c.expected) << c.expression;
}

TEST(LogicCompiler, ReplacedKeywords) {
  TStringList german{"und", "oder", "nicht", "wie", "nahe"};
  EXPECT_EQ(CompileText("katze und hund", &german), R"(PUSH "KATZE"; PUSH "HUND"; AND; END)");
  EXPECT_EQ(CompileText("nicht katze oder wie hund", &german),
            R"(PUSH "KATZE"; NOT; PUSH "HUND"; LIKE; OR; END)");
  EXPECT_EQ(CompileText("katze nahe hund", &german), R"(PUSH "KATZE"; PUSH "HUND"; NEAR; END)");
  EXPECT_EQ(CompileText("cat and dog", &german), "error 30498 at 5");
  EXPECT_EQ(CompileText("und", &german), "error 30487 at 4");

  // Missing, empty and over-long keywords never match; the others still do.
  TStringList partial{"and", "", std::string(33, 'x')};
  EXPECT_EQ(CompileText("cat and dog", &partial), R"(PUSH "CAT"; PUSH "DOG"; AND; END)");
  EXPECT_EQ(CompileText("cat or dog", &partial), "error 30498 at 5");
  EXPECT_EQ(CompileText(std::string(33, 'x'), &partial), "PUSH \"" + std::string(33, 'X') + "\"; END");
  // A keyword of exactly 32 characters matches.
  TStringList long_and{std::string(32, 'k')};
  EXPECT_EQ(CompileText("a " + std::string(32, 'k') + " b", &long_and), R"(PUSH "A"; PUSH "B"; AND; END)");
}

TEST(LogicCompiler, TextLengthLimit) {
  const std::string word256(256, 'w'), word257(257, 'w');
  EXPECT_EQ(CompileText(word256), "PUSH \"" + std::string(256, 'W') + "\"; END");
  // The 257th character is left over: two words in a row.
  EXPECT_EQ(CompileText(word257), "error 30498 at 257");
  EXPECT_EQ(CompileText("\"" + word256 + "\""), "PUSH \"" + std::string(256, 'W') + "\"; PHRASE; END");
  // A phrase over the limit is too long, closed or not, and is reported where it opens.
  EXPECT_EQ(CompileText("\"" + word257 + "\""), "error 30505 at 1");
  EXPECT_EQ(CompileText("cat or dog and '" + std::string(150, 'w') + " " + std::string(150, 'w') + "' or bird"),
            "error 30505 at 16 op");
  EXPECT_EQ(CompileText("cat and \"" + word257), "error 30505 at 9");
  EXPECT_EQ(CompileText("\"" + word256), "error 30486 at 258");
}

TEST(LogicCompiler, CodeArrayLimit) {
  // n one-letter words joined by OR take 4n bytes: 256 fill the 1024 bytes exactly.
  auto ors = [](int n) {
    std::string s = "a";
    for (int i = 1; i < n; ++i) s += " or a";
    return s;
  };
  TCompiler compiler;
  EXPECT_EQ(compiler.Compile(ors(256)).size(), 1024u);
  try {
    compiler.Compile(ors(257));
    FAIL() << "no error";
  } catch (const EExpression& e) {
    EXPECT_EQ(e.ErrorCode(), kErrCodeArrayFull);
    EXPECT_STREQ(e.what(), "Code array full");
  }
  // The same boundary reached by a text: 254 words joined by OR, then OR and a word of 5 letters fit;
  // a word of 6 letters fails where it ends.
  EXPECT_EQ(compiler.Compile(ors(254) + " or abcde").size(), 1024u);
  EXPECT_EQ(CompileText(ors(254) + " or abcdef"), "error 30464 at 1277 op");
  // Nesting: each level takes one byte, so 1020 levels around one word fill the array exactly and
  // one more cannot fit; far deeper nesting fails the same way, without exhausting the stack.
  auto nested = [](std::size_t depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); };
  EXPECT_EQ(compiler.Compile(nested(1020)).size(), 1024u);
  EXPECT_EQ(CompileText(nested(1021)).substr(0, 11), "error 30464");
  EXPECT_EQ(CompileText(std::string(200000, '(')).substr(0, 11), "error 30464");
}

TEST(LogicCompiler, ProgramTextOfDamagedPrograms) {
  const std::vector<std::uint8_t> code{1, 'A', 'B', 0, 9, 2, 1, 'C'};
  EXPECT_EQ(ProgramText(code), R"(PUSH "AB"; ?9; AND; PUSH "C"!)");
  EXPECT_EQ(ProgramText({}), "");
}

// Runs a compiled program against a target that records the searches; used to check that every
// program the compiler accepts is one the machine can run.
class CountingTarget : public TExpressionTarget {
 public:
  CountingTarget() : result_(63) {}
  TcvBits& Result() override { return result_; }
  void SetLogic(TSearchLogic) override {}
  void Search(const std::string& text) override {
    ++searches;
    ignored_ = text.find("THE") != std::string::npos;
    if (ignored_) result_.ClearBits();
  }
  bool Ignored() const override { return ignored_; }
  void InvertResult() override { result_.InvertBits(); }
  void UpperCase(std::string&) override {}
  int searches = 0;

 private:
  TcvBits result_;
  bool ignored_ = false;
};

TEST(LogicCompiler, RandomAndMutatedQueries) {
  std::mt19937 rng(1234567);
  const std::vector<std::string> pieces{
      "cat", "dog", "the", "and", "or", "not", "like", "near", "AND",  "(",    ")",
      "\"",  "'",   " ",   " ",   "\t", "*",   "?",    "ca*t", "andy", "\xFF", std::string(1, '\0'),
      "\n",  "((",  "))"};
  const std::vector<std::string> seeds{"cat and (dog or bird)", "not cat and \"big cat\" or like dog",
                                       "cat near dog and bird", "(a or (b and not c)) near d", "'x' or y"};
  const std::set<int> codes{kErrCodeArrayFull, kErrMissingParenthesis, kErrMissingQuote, kErrMissingString,
                            kErrSyntaxError};
  int compiled = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string query;
    if (round % 2 == 0) {
      const int n = static_cast<int>(rng() % 12);
      for (int i = 0; i < n; ++i) query += pieces[rng() % pieces.size()];
    } else {
      query = seeds[rng() % seeds.size()];
      const int edits = 1 + static_cast<int>(rng() % 3);
      for (int e = 0; e < edits && !query.empty(); ++e) {
        const std::size_t at = rng() % query.size();
        switch (rng() % 3) {
          case 0:
            query.erase(at, 1 + rng() % 3);
            break;
          case 1:
            query.insert(at, pieces[rng() % pieces.size()]);
            break;
          default:
            query[at] = static_cast<char>(rng());
            break;
        }
      }
    }
    TCompiler compiler;
    std::vector<std::uint8_t> program;
    try {
      program = compiler.Compile(query);
    } catch (const EExpression& e) {
      ASSERT_TRUE(codes.count(e.ErrorCode())) << e.ErrorCode() << " for " << query;
      ASSERT_GE(e.Position(), 1);
      ASSERT_LE(e.Position(), static_cast<int>(query.size()) + 1);
      continue;
    }
    ++compiled;
    ASSERT_FALSE(program.empty());
    ASSERT_LE(program.size(), 1024u);
    ASSERT_EQ(program.back(), 255) << query;
    ASSERT_FALSE(ProgramText(program).empty());
    CountingTarget target;
    TExpressionStack stack(program, target);
    ASSERT_NO_THROW(TExecutor().Execute(stack)) << query << " -> " << ProgramText(program);
    ASSERT_EQ(stack.Items().size(), 1u) << query << " -> " << ProgramText(program);
    ASSERT_NE(stack.Items()[0].kind, TItemKind::ikStackBits);
  }
  EXPECT_GT(compiled, 1000);  // the generator reaches the machine, not only the error paths
}

}  // namespace
}  // namespace lexhound
