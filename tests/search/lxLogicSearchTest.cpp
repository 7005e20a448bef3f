// The logic search over real SQLite indexes: expressions, keywords, smart logic, errors, ignored
// words, agreement with a set evaluation of random expressions, and random queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SearchRig.h"
#include "engine/lxConst.h"
#include "search/lxLogic.h"

namespace lexhound {
namespace {

using test::Doc;
using test::Hits;
using test::IndexSettings;
using test::SearchRig;

// A logic search on the rig's links.
class LogicSearch {
 public:
  explicit LogicSearch(SearchRig& rig) {
    search_.SetTextLink(&rig.TextLink());
    search_.SetWordsLink(&rig.WordsLink());
    // The links are shared with other searches: read the index settings (omit list) for this one.
    search_.Initialize();
  }

  TlxLogicSearch& operator*() { return search_; }
  TlxLogicSearch* operator->() { return &search_; }

  Hits Run(const std::string& query, TSearchLogic logic = TSearchLogic::slExpression) {
    search_.SetSearchFor(query);
    search_.SetSearchLogic(logic);
    search_.Execute();
    Hits hits;
    search_.MatchingLocations(&hits);
    return hits;
  }

  // The error code of an expression, 0 when it runs.
  int ErrorOf(const std::string& query, TSearchLogic logic = TSearchLogic::slExpression) {
    try {
      Run(query, logic);
    } catch (const EExpression& e) {
      EXPECT_EQ(search_.SearchLogic(), logic) << "logic restored";
      EXPECT_FALSE(search_.State().Contains(TEngineState::esSearch));
      return e.ErrorCode();
    }
    return 0;
  }

 private:
  TlxLogicSearch search_;
};

std::vector<Doc> Animals() {
  return {
      {1, "cat dog", ""},       {2, "cat bird", ""},
      {3, "dog bird", ""},      {4, "the big cat sat", ""},
      {5, "big black cat", ""}, {6, "cat and mouse", ""},
      {7, "fish", ""},          {8, "katze hund", ""},
      {9, "katze", ""},         {10, "cat a b c d e f g h i j k dog", ""},
      {11, "dog", "cat"},       {12, "cat dog bird", ""},
  };
}

class LogicSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    IndexSettings settings;
    settings.omit = {"THE"};
    rig_ = new SearchRig(Animals(), settings);
  }
  static void TearDownTestSuite() {
    delete rig_;
    rig_ = nullptr;
  }
  static SearchRig* rig_;
};

SearchRig* LogicSearchTest::rig_ = nullptr;

TEST_F(LogicSearchTest, Expressions) {
  LogicSearch s(*rig_);
  struct Case {
    std::string query;
    Hits expected;
  };
  const Case cases[] = {
      {"cat and dog or bird", {1, 2, 3, 10, 11, 12}},
      {"cat and (dog or bird)", {1, 2, 10, 11, 12}},
      {"not cat and dog", {3}},
      {"dog and not cat", {3}},
      {"cat or not dog", {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"not (cat or dog)", {7, 8, 9}},
      {"CAT AND DOG", {1, 10, 11, 12}},
      {"cat And dog", {1, 10, 11, 12}},
      // NEAR: within 8 words of one field; doc 10 has them 12 words apart, doc 11 in two fields.
      {"cat near dog", {1, 12}},
      {"cat near dog and bird", {12}},
      {"bird and dog near cat", {12}},
      {"fish or dog near cat", {1, 7, 12}},
      {"\"big cat\"", {4}},
      {"\"big cat\" or \"black cat\"", {4, 5}},
      {"\"and\" or fish", {6, 7}},
      // A phrase after other words: verified against its own words only.
      {"dog or cat and \"big cat\"", {4}},
      {"dog and bird or \"black cat\"", {3, 5, 12}},
      {"'cat and mouse'", {6}},
      {"ca* and not dog", {2, 4, 5, 6}},
      {"(k*) and (*nd)", {8}},
      {"cat and missing", {}},
      {"missing or fish", {7}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Run(c.query), c.expected) << c.query;

  // A word or a parenthesised word is a plain search.
  const Hits plain = s.Run("cat", TSearchLogic::slAnd);
  EXPECT_EQ(s.Run("cat"), plain);
  EXPECT_EQ(s.Run("((cat))"), plain);
  EXPECT_EQ(s.Run("  cat  ", TSearchLogic::slSmart), plain);
  EXPECT_EQ(s->SearchLogic(), TSearchLogic::slSmart);
  // The matching words of the parts are all recorded.
  s.Run("cat and (dog or bird)");
  for (const char* w : {"CAT", "DOG", "BIRD"}) EXPECT_NE(s->FindMatchingWord(w), nullptr) << w;
}

TEST_F(LogicSearchTest, LikeOperatorMatchesLikeLogic) {
  LogicSearch s(*rig_);
  auto outcome = [&](const std::string& query, TSearchLogic logic) -> std::string {
    try {
      Hits hits = s.Run(query, logic);
      std::string out;
      for (auto h : hits) out += std::to_string(h) + ",";
      return out;
    } catch (const ELexhound& e) {
      return "error " + std::to_string(e.ErrorCode());
    }
  };
  EXPECT_EQ(outcome("like cat", TSearchLogic::slExpression), outcome("cat", TSearchLogic::slLike));
  EXPECT_EQ(outcome("like katze", TSearchLogic::slExpression), outcome("katze", TSearchLogic::slLike));
}

TEST_F(LogicSearchTest, Errors) {
  LogicSearch s(*rig_);
  struct Case {
    std::string query;
    TSearchLogic logic;
    int code;
    int position;
    bool operator_seen;
  };
  const Case cases[] = {
      {"cat dog", TSearchLogic::slExpression, kErrSyntaxError, 5, false},
      {"cat and dog bird", TSearchLogic::slSmart, kErrSyntaxError, 13, true},
      {"\"big cat\" dog", TSearchLogic::slSmart, kErrSyntaxError, 11, true},
      {"cat near dog near bird", TSearchLogic::slExpression, kErrMissingString, 18, true},
      {"and or cat", TSearchLogic::slSmart, kErrMissingString, 4, false},
      {"cat andy", TSearchLogic::slExpression, kErrSyntaxError, 5, false},
      {"(cat", TSearchLogic::slSmart, kErrMissingParenthesis, 5, false},
      {"\"big cat", TSearchLogic::slSmart, kErrMissingQuote, 9, false},
      {"()", TSearchLogic::slExpression, kErrMissingString, 2, false},
      {"cat and", TSearchLogic::slSmart, kErrMissingString, 8, false},
      // Positions count in SearchFor, leading blanks included.
      {"   cat dog", TSearchLogic::slExpression, kErrSyntaxError, 8, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.ErrorOf(c.query, c.logic), c.code) << c.query;
    EXPECT_EQ(s->ErrorPosition(), c.position) << c.query;
    EXPECT_EQ(s->OperatorSeen(), c.operator_seen) << c.query;
  }
  // The message is the table's.
  try {
    s.Run("(cat");
    FAIL();
  } catch (const EExpression& e) {
    EXPECT_STREQ(e.what(), "Missing parenthesis");
  }
  // The next search starts clean.
  EXPECT_EQ(s.Run("fish"), Hits{7});
  EXPECT_EQ(s->ErrorPosition(), 0);
}

TEST_F(LogicSearchTest, SmartFallsBackToAndWithoutOperators) {
  LogicSearch s(*rig_);
  EXPECT_EQ(s.Run("cat dog", TSearchLogic::slSmart), (Hits{1, 10, 11, 12}));
  EXPECT_EQ(s.Run("cat (dog)", TSearchLogic::slSmart), (Hits{1, 10, 11, 12}));
  EXPECT_EQ(s.Run("cat andy", TSearchLogic::slSmart), Hits{});
  EXPECT_EQ(s->MissingWords().IndexOf("ANDY"), 0);
  EXPECT_EQ(s->SearchLogic(), TSearchLogic::slSmart);
  // Under a plain logic the text is words, keywords included.
  EXPECT_EQ(s.Run("cat and mouse", TSearchLogic::slAnd), Hits{6});
  EXPECT_EQ(s.Run("cat and mouse", TSearchLogic::slPhrase), Hits{6});
}

TEST_F(LogicSearchTest, ReplacedKeywords) {
  LogicSearch s(*rig_);
  TStringList german{"und", "oder", "nicht", "wie", "nahe"};
  s->SetTokens(&german);
  EXPECT_EQ(s->Tokens().Text(), german.Text());
  german.Clear();  // the search holds its own copy
  EXPECT_EQ(s->Tokens().Count(), 5);
  EXPECT_EQ(s.Run("katze und hund"), Hits{8});
  EXPECT_EQ(s.Run("katze oder fish"), (Hits{7, 8, 9}));
  EXPECT_EQ(s.Run("katze und nicht hund"), Hits{9});
  EXPECT_EQ(s.ErrorOf("cat and dog"), kErrSyntaxError);
  s->SetTokens(nullptr);
  EXPECT_EQ(s->Tokens().CommaText(), "and,or,not,like,near");
  EXPECT_EQ(s.Run("cat and dog"), (Hits{1, 10, 11, 12}));
}

TEST_F(LogicSearchTest, IgnoredWordsCountAsAbsent) {
  LogicSearch s(*rig_);
  ASSERT_EQ(s.Run("the", TSearchLogic::slAnd), Hits{});  // THE is an omitted word
  const Hits cat = s.Run("cat", TSearchLogic::slAnd);
  const Hits cat_or_dog = s.Run("cat or dog");
  struct Case {
    std::string query;
    Hits expected;
  };
  const Case cases[] = {
      {"cat and the", cat},
      {"the and cat", cat},
      {"(cat or dog) and the", cat_or_dog},
      {"the or (cat or dog)", cat_or_dog},
      {"(cat or dog) and \"the\"", cat_or_dog},
      {"\"the\" and (cat or dog)", cat_or_dog},
      {"(fish or katze) and (cat or dog) or (the)", {}},
      {"the and the", {}},
      {"(the) or \"the\"", {}},
      {"not \"the\"", {}},
      {"cat or not \"the\"", cat},
      {"\"\" or fish", {7}},
      {"the", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.Run(c.query), c.expected) << c.query;
  // NOT of an ignored word (not of an ignored operand) is the plain slNot search: every record.
  EXPECT_EQ(s.Run("not the").size(), 12u);
  EXPECT_EQ(s.Run("not (the)").size(), 12u);
}

TEST_F(LogicSearchTest, EmptyQueryIsAnEmptyResult) {
  LogicSearch s(*rig_);
  for (TSearchLogic logic : {TSearchLogic::slExpression, TSearchLogic::slSmart})
    for (const char* query : {"", "   ", "\t"}) {
      EXPECT_EQ(s.Run(query, logic), Hits{}) << "'" << query << "'";
      EXPECT_EQ(s->SearchedCount(), 0);
    }
}

TEST_F(LogicSearchTest, NarrowingWithAnExpression) {
  LogicSearch s(*rig_);
  s.Run("cat");
  s->SetSearchMode(TSearchMode::smNarrow);
  EXPECT_EQ(s.Run("dog or bird"), (Hits{1, 2, 10, 11, 12}));
  s->SetSearchMode(TSearchMode::smWiden);
  EXPECT_EQ(s.Run("fish and not dog"), (Hits{1, 2, 7, 10, 11, 12}));
}

// Random expressions over a random corpus, checked against a set evaluation of the same tree.
TEST(LogicSearchAgreement, RandomExpressionsAgreeWithSetEvaluation) {
  const std::vector<std::string> vocab{"red", "green", "blue", "black", "white", "pink", "gray", "gold"};
  std::mt19937 rng(4242);
  std::vector<Doc> docs;
  std::vector<std::set<std::string>> words_of;
  for (int id = 1; id <= 60; ++id) {
    std::string body;
    std::set<std::string> present;
    const int n = static_cast<int>(rng() % 6);
    for (int k = 0; k < n; ++k) {
      const std::string& w = vocab[rng() % vocab.size()];
      body += w + " ";
      present.insert(w);
    }
    docs.push_back({id, "", body});
    words_of.push_back(present);
  }
  SearchRig rig(docs);
  LogicSearch s(rig);
  std::set<std::int32_t> all;
  for (int id = 1; id <= 60; ++id) all.insert(id);

  // Builds a query text and its records together.
  std::function<std::set<std::int32_t>(int, std::string&)> build =
      [&](int depth, std::string& text) -> std::set<std::int32_t> {
    const unsigned kind = depth >= 4 ? 0 : rng() % 5;
    if (kind <= 1) {
      const std::string& w = vocab[rng() % vocab.size()];
      std::set<std::int32_t> hits;
      for (int id = 1; id <= 60; ++id)
        if (words_of[id - 1].count(w)) hits.insert(id);
      if (kind == 1 && depth > 0) {
        text += "not " + w;
        std::set<std::int32_t> out;
        std::set_difference(all.begin(), all.end(), hits.begin(), hits.end(), std::inserter(out, out.end()));
        return out;
      }
      text += w;
      return hits;
    }
    if (kind == 2) {
      text += "not (";
      const auto inner = build(depth + 1, text);
      text += ")";
      std::set<std::int32_t> out;
      std::set_difference(all.begin(), all.end(), inner.begin(), inner.end(), std::inserter(out, out.end()));
      return out;
    }
    text += "(";
    const auto left = build(depth + 1, text);
    text += kind == 3 ? " and " : " or ";
    const auto right = build(depth + 1, text);
    text += ")";
    std::set<std::int32_t> out;
    if (kind == 3)
      std::set_intersection(left.begin(), left.end(), right.begin(), right.end(),
                            std::inserter(out, out.end()));
    else
      std::set_union(left.begin(), left.end(), right.begin(), right.end(), std::inserter(out, out.end()));
    return out;
  };

  for (int round = 0; round < 300; ++round) {
    std::string query;
    const auto expected = build(0, query);
    const Hits hits = s.Run(query);
    ASSERT_EQ(std::set<std::int32_t>(hits.begin(), hits.end()), expected) << query;
  }
}

// Random and mutated queries through the whole search: a result or a clean error, never a crash or
// a hang, and the search still answers correctly afterwards.
TEST_F(LogicSearchTest, RandomQueries) {
  LogicSearch s(*rig_);
  std::mt19937 rng(777);
  const std::vector<std::string> pieces{"cat",
                                        "dog",
                                        "the",
                                        "and",
                                        "or",
                                        "not",
                                        "like",
                                        "near",
                                        "(",
                                        ")",
                                        "\"",
                                        "'",
                                        " ",
                                        " ",
                                        "*",
                                        "?",
                                        "c*",
                                        "*t",
                                        "\xE9",
                                        std::string(1, '\0'),
                                        "\t",
                                        "big cat",
                                        std::string(60, 'x')};
  const std::vector<std::string> seeds{"cat and (dog or bird)", "not cat and \"big cat\" or like dog",
                                       "cat near dog and bird", "(c* or (*d and not the)) near dog"};
  for (int round = 0; round < 1500; ++round) {
    std::string query;
    if (round % 2 == 0) {
      const int n = static_cast<int>(rng() % 10);
      for (int i = 0; i < n; ++i) query += pieces[rng() % pieces.size()];
    } else {
      query = seeds[rng() % seeds.size()];
      const std::size_t at = rng() % query.size();
      if (rng() % 2)
        query.erase(at, 1 + rng() % 4);
      else
        query.insert(at, pieces[rng() % pieces.size()]);
    }
    const TSearchLogic logic = round % 3 == 0 ? TSearchLogic::slSmart : TSearchLogic::slExpression;
    try {
      s.Run(query, logic);
    } catch (const EExpression&) {
    } catch (const ELexhound&) {
    }
    ASSERT_EQ(s->SearchLogic(), logic);
  }
  EXPECT_EQ(s.Run("cat and dog"), (Hits{1, 10, 11, 12}));
}

// Words far longer than the index's words (a parse handler that does not cut them): the search
// cuts them to the word width before any look-up or pattern scan, so they find nothing and raise
// nothing; a pattern matcher that is handed one refuses it (EWildCard), never reads past it.
TEST(LogicSearchLongWords, LongWildcardWordsAreCutOrRefused) {
  IndexSettings settings;
  settings.word_field_size = 40;
  SearchRig rig({{1, "cat", ""}, {2, std::string(40, 'c'), ""}}, settings);
  LogicSearch s(rig);
  // Whole blank-separated runs as words, so that the splitter's 40-character cut does not apply.
  s->OnParseWord = [](TObject*, char*& p, std::uint32_t& left, bool) {
    while (left > 0 && *p == ' ') {
      ++p;
      --left;
    }
    std::string word;
    while (left > 0 && *p != ' ') {
      word += *p++;
      --left;
    }
    return word;
  };
  for (std::size_t n : {126u, 127u, 200u, 255u}) {
    const std::string word = std::string(n, 'c') + "*";
    SCOPED_TRACE(n);
    try {
      // Cut to its first 40 characters the word is that of record 2.
      EXPECT_EQ(s.Run(word + " or cat"), (Hits{1, 2}));
      // A quoted text holds at most 256 characters.
      if (word.size() + 4 <= 256)
        EXPECT_EQ(s.Run("\"cat " + word + "\" or fish"), Hits{});
      else
        EXPECT_EQ(s.ErrorOf("\"cat " + word + "\" or fish"), kErrPhraseTooLong);
      EXPECT_EQ(s.Run("not " + word), Hits{1});
    } catch (const EWildCard& e) {
      EXPECT_STREQ(e.what(), "Mask Length too long");
      EXPECT_GE(n, 127u);
    }
    EXPECT_EQ(s->SearchLogic(), TSearchLogic::slExpression);
  }
  EXPECT_EQ(s.Run("cat"), Hits{1});
}

}  // namespace
}  // namespace lexhound
