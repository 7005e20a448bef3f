// Agreement with a straightforward evaluation: a few thousand dictionary entries are indexed, and the
// hits of many generated queries of every logic are compared with set operations and word-sequence
// checks computed here from the records' own words.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Reference.h"
#include "SearchRig.h"
#include "engine/lxUtils.h"
#include "platform/Encoding.h"

namespace lexhound::test {
namespace {

constexpr int kRecords = 3000;

// The corpus script: LEXHOUND_MAKE_CORPUS, else the shared bench folder beside the repository.
std::string CorpusScript() {
  if (const char* env = std::getenv("LEXHOUND_MAKE_CORPUS"); env != nullptr && *env != '\0') return env;
  return std::string(LEXHOUND_SOURCE_DIR) + "/../shared/bench/make-corpus";
}

// Builds the corpus once per test program.
const std::string& CorpusPath() {
  static TempDir dir;
  static const std::string path = [] {
    const std::string out = dir.File("corpus.sqlite");
    const bool made = RunAndWait({"python3", CorpusScript(), "--limit", std::to_string(kRecords), "--out", out,
                                  "--no-stats"});
    return made && std::filesystem::exists(out) ? out : std::string();
  }();
  return path;
}

// Letters and digits of the code page are word characters; everything else separates words.
TCharSet WordChars() {
  TCharSet chars;
  chars.IncludeRange('0', '9').IncludeRange('A', 'Z').IncludeRange('a', 'z');
  chars.IncludeRange(0xC0, 0xFF).Exclude(0xD7).Exclude(0xF7);
  chars.Include("\x8A\x8C\x8E\x9A\x9C\x9E\x9F");
  return chars;
}

class CorpusAgreement : public ::testing::TestWithParam<bool> {};

TEST_P(CorpusAgreement, GeneratedQueriesMatchTheReferenceEvaluation) {
  ASSERT_TRUE(std::filesystem::is_regular_file(CorpusScript()))
      << "corpus generator " << CorpusScript()
      << " not found: the shared bench folder must stand beside the repository (or LEXHOUND_MAKE_CORPUS name it)";
  const std::string& corpus = CorpusPath();
  ASSERT_FALSE(corpus.empty()) << "could not build the corpus with " << CorpusScript();
  const TCharSet word_chars = WordChars();
  const Reference ref(corpus, [&word_chars](const std::string& utf8) {
    const std::string ansi = Utf8ToAnsi(utf8);
    Field words;
    std::string word;
    for (std::size_t i = 0; i <= ansi.size(); ++i) {
      const bool inside = i < ansi.size() && word_chars.Contains(ansi[i]);
      if (inside) {
        word += static_cast<char>(UpCaseTable[static_cast<unsigned char>(ansi[i])]);
      } else if (!word.empty()) {
        if (word.size() > 40) word.resize(40);
        words.push_back(word);
        word.clear();
      }
    }
    return words;
  });
  ASSERT_EQ(ref.all.size(), static_cast<std::size_t>(kRecords));
  IndexSettings settings;
  settings.word_pairs = GetParam();
  settings.word_delims = MakeWordDelims(WordChars());
  SearchRig rig(corpus, settings);
  rig.Search().SetNearWord(kNearWord);
  int failures = 0;
  int with_hits = 0;
  for (const Query& q : MakeQueries(ref, 40)) {
    const Hits hits = rig.Run(q.text, q.logic);
    if (!q.expected.empty()) ++with_hits;
    if (hits != q.expected && ++failures <= 10) {
      ADD_FAILURE() << "query '" << q.text << "' logic " << int(q.logic) << ": " << hits.size() << " hits, expected "
                    << q.expected.size();
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(with_hits, 200);
}

INSTANTIATE_TEST_SUITE_P(WordPairs, CorpusAgreement, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithPairs" : "WithoutPairs"; });

}  // namespace
}  // namespace lexhound::test
