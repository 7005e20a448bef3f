// Agreement with a straightforward evaluation: a few thousand dictionary entries are indexed, and the
// hits of many generated queries of every logic are compared with set operations and word-sequence
// checks computed here from the records' own words.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SearchRig.h"
#include "engine/lxUtils.h"
#include "platform/Encoding.h"

extern char** environ;

namespace lexhound::test {
namespace {

constexpr int kRecords = 3000;
constexpr int kNearWord = 8;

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
    std::string script = CorpusScript();
    std::string limit = std::to_string(kRecords);
    std::vector<std::string> args = {"python3", script, "--limit", limit, "--out", out, "--no-stats"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    return status == 0 && std::filesystem::exists(out) ? out : std::string();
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

using Field = std::vector<std::string>;
using Ids = std::vector<std::int32_t>;

// The records' words, found independently of the engine's tokenizer.
struct Reference {
  std::map<std::int32_t, std::vector<Field>> fields;  // id -> title words, body words
  std::map<std::string, Ids> postings;
  Ids all;

  explicit Reference(const std::string& path) {
    const TCharSet word_chars = WordChars();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, title, body FROM docs ORDER BY id", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const std::int32_t id = sqlite3_column_int(stmt, 0);
      std::vector<Field>& record = fields[id];
      all.push_back(id);
      for (int column = 1; column <= 2; ++column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        const std::string ansi = Utf8ToAnsi(text == nullptr ? "" : text);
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
        for (const std::string& w : words) {
          Ids& ids = postings[w];
          if (ids.empty() || ids.back() != id) ids.push_back(id);
        }
        record.push_back(std::move(words));
      }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }

  Ids Of(const std::string& word) const {
    auto it = postings.find(word);
    return it == postings.end() ? Ids{} : it->second;
  }
  static Ids And(const Ids& a, const Ids& b) {
    Ids r;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
    return r;
  }
  static Ids Or(const Ids& a, const Ids& b) {
    Ids r;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
    return r;
  }
  Ids Not(const Ids& a) const {
    Ids r;
    std::set_difference(all.begin(), all.end(), a.begin(), a.end(), std::back_inserter(r));
    return r;
  }
  Ids Matching(const std::function<bool(const std::string&)>& pred) const {
    Ids r;
    for (const auto& [word, ids] : postings)
      if (pred(word)) r = Or(r, ids);
    return r;
  }
  // Records with a field in which `words` stand one after another.
  Ids Phrase(const std::vector<std::string>& words) const {
    Ids r;
    for (const auto& [id, record] : fields) {
      bool hit = false;
      for (const Field& f : record) {
        if (f.size() >= words.size() &&
            std::search(f.begin(), f.end(), words.begin(), words.end()) != f.end()) {
          hit = true;
        }
      }
      if (hit) r.push_back(id);
    }
    return r;
  }
  // Records with a field in which every word occurs within a window of `window` consecutive words.
  Ids Near(const std::vector<std::string>& words, int window) const {
    Ids r;
    for (const auto& [id, record] : fields) {
      bool hit = false;
      for (const Field& f : record) {
        for (std::size_t end = 0; end < f.size() && !hit; ++end) {
          const std::size_t begin = end + 1 >= static_cast<std::size_t>(window) ? end + 1 - window : 0;
          bool all_in = true;
          for (const std::string& w : words)
            all_in = all_in && std::find(f.begin() + begin, f.begin() + end + 1, w) != f.begin() + end + 1;
          hit = all_in;
        }
      }
      if (hit) r.push_back(id);
    }
    return r;
  }
};

struct Query {
  std::string text;
  TSearchLogic logic;
  Ids expected;
};

std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<Query> MakeQueries(const Reference& ref, int per_kind) {
  std::mt19937 rng(20240601);
  std::vector<std::string> vocab;
  for (const auto& [word, ids] : ref.postings) vocab.push_back(word);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto random_word = [&] { return vocab[pick(vocab.size())]; };
  // A field of a random record with at least `n` words.
  auto random_field = [&](std::size_t n) -> const Field& {
    for (;;) {
      const auto& record = ref.fields.at(ref.all[pick(ref.all.size())]);
      const Field& f = record[record.size() > 1 && record[1].size() >= n ? 1 : 0];
      if (f.size() >= n) return f;
    }
  };
  std::vector<Query> queries;
  for (int i = 0; i < per_kind; ++i) {
    // AND of two words of one record (hits), or of two random words (mostly none).
    {
      const Field& f = random_field(2);
      std::string a = f[pick(f.size())], b = i % 3 == 0 ? random_word() : f[pick(f.size())];
      queries.push_back({Lower(a + " " + b), TSearchLogic::slAnd, Reference::And(ref.Of(a), ref.Of(b))});
    }
    {
      std::string a = random_word(), b = random_word(), c = random_word();
      queries.push_back({Lower(a + " " + b + " " + c), TSearchLogic::slOr, Reference::Or(Reference::Or(ref.Of(a), ref.Of(b)), ref.Of(c))});
      const Field& f = random_field(1);
      std::string d = f[pick(f.size())];
      queries.push_back({Lower(d + " " + a), TSearchLogic::slNot, ref.Not(Reference::Or(ref.Of(d), ref.Of(a)))});
    }
    // Phrases of two and three words that occur, and the same words reversed.
    for (std::size_t n : {2u, 3u}) {
      const Field& f = random_field(n);
      const std::size_t at = pick(f.size() - n + 1);
      std::vector<std::string> words(f.begin() + at, f.begin() + at + n);
      queries.push_back({Lower(Join(words)), TSearchLogic::slPhrase, ref.Phrase(words)});
      std::reverse(words.begin(), words.end());
      queries.push_back({Lower(Join(words)), TSearchLogic::slPhrase, ref.Phrase(words)});
    }
    // Two different words of one field some distance apart.
    {
      const Field& f = random_field(2);
      const std::size_t a = pick(f.size());
      const std::size_t b = std::min(f.size() - 1, a + 1 + pick(12));
      if (a != b && f[a] != f[b]) {
        std::vector<std::string> words = {f[a], f[b]};
        queries.push_back({Lower(Join(words)), TSearchLogic::slNear, ref.Near(words, kNearWord)});
      }
    }
    // Prefix and suffix wildcards, alone and beside a word.
    {
      std::string w = random_word();
      while (w.size() < 4) w = random_word();
      const std::string prefix = w.substr(0, 3 + pick(std::min<std::size_t>(3, w.size() - 3)));
      const Ids prefixed = ref.Matching([&](const std::string& x) { return x.rfind(prefix, 0) == 0; });
      queries.push_back({Lower(prefix) + "*", TSearchLogic::slAnd, prefixed});
      const std::string suffix = w.substr(w.size() - 3 - pick(2));
      const Ids suffixed = ref.Matching([&](const std::string& x) {
        return x.size() >= suffix.size() && x.compare(x.size() - suffix.size(), suffix.size(), suffix) == 0;
      });
      queries.push_back({"*" + Lower(suffix), TSearchLogic::slAnd, suffixed});
      const std::string other = random_word();
      queries.push_back({"*" + Lower(suffix) + " " + Lower(other), TSearchLogic::slOr, Reference::Or(suffixed, ref.Of(other))});
      const std::string mid = w.substr(0, 2) + "?" + w.substr(3);
      const Ids one = ref.Matching([&](const std::string& x) {
        return x.size() == w.size() && x.compare(0, 2, w, 0, 2) == 0 && x.compare(3, std::string::npos, w, 3) == 0;
      });
      queries.push_back({Lower(mid), TSearchLogic::slAnd, one});
    }
  }
  return queries;
}

class CorpusAgreement : public ::testing::TestWithParam<bool> {};

TEST_P(CorpusAgreement, GeneratedQueriesMatchTheReferenceEvaluation) {
  ASSERT_TRUE(std::filesystem::is_regular_file(CorpusScript()))
      << "corpus generator " << CorpusScript()
      << " not found: the shared bench folder must stand beside the repository (or LEXHOUND_MAKE_CORPUS name it)";
  const std::string& corpus = CorpusPath();
  ASSERT_FALSE(corpus.empty()) << "could not build the corpus with " << CorpusScript();
  const Reference ref(corpus);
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
