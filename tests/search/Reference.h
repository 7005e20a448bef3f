#pragma once

// A straightforward evaluation of queries for agreement tests: the records' words, found
// independently of the engine's tokenizer, and set operations and word-sequence checks over them;
// and generated queries of every logic with the hits that evaluation expects.

#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/lxSearch.h"

extern char** environ;

namespace lexhound::test {

// Runs `args` (the program found on PATH) and waits for it; true when it exits with status 0. The
// agreement tests make their records with Python scripts this way.
inline bool RunAndWait(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  return status == 0;
}

// The window of the generated NEAR queries.
inline constexpr int kNearWord = 8;

using Field = std::vector<std::string>;
using Ids = std::vector<std::int32_t>;

// The records' words, found independently of the engine's tokenizer.
struct Reference {
  std::map<std::int32_t, std::vector<Field>> fields;  // id -> title words, body words
  std::map<std::string, Ids> postings;
  Ids all;

  // `words_of` cuts a field's UTF-8 text into the words the index should hold, in order.
  Reference(const std::string& path, const std::function<Field(const std::string&)>& words_of) {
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
        Field words = words_of(text == nullptr ? "" : text);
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

inline std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The characters of a word: bytes, or with `utf8` whole UTF-8 sequences.
inline std::vector<std::string> CharsOf(const std::string& word, bool utf8) {
  std::vector<std::string> chars;
  for (char c : word) {
    if (utf8 && !chars.empty() && (static_cast<unsigned char>(c) & 0xC0) == 0x80)
      chars.back() += c;
    else
      chars.emplace_back(1, c);
  }
  return chars;
}

inline std::string Concat(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to && i < chars.size(); ++i) s += chars[i];
  return s;
}

// Queries of every logic with their expected hits; words are cut by characters (`utf8`: UTF-8 ones).
inline std::vector<Query> MakeQueries(const Reference& ref, int per_kind, bool utf8 = false) {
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
      queries.push_back({Lower(a + " " + b + " " + c), TSearchLogic::slOr,
                         Reference::Or(Reference::Or(ref.Of(a), ref.Of(b)), ref.Of(c))});
      const Field& f = random_field(1);
      std::string d = f[pick(f.size())];
      queries.push_back(
          {Lower(d + " " + a), TSearchLogic::slNot, ref.Not(Reference::Or(ref.Of(d), ref.Of(a)))});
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
      while (CharsOf(w, utf8).size() < 4) w = random_word();
      const std::vector<std::string> chars = CharsOf(w, utf8);
      const std::string prefix = Concat(chars, 0, 3 + pick(std::min<std::size_t>(3, chars.size() - 3)));
      const Ids prefixed = ref.Matching([&](const std::string& x) { return x.rfind(prefix, 0) == 0; });
      queries.push_back({Lower(prefix) + "*", TSearchLogic::slAnd, prefixed});
      const std::string suffix = Concat(chars, chars.size() - 3 - pick(2), chars.size());
      const Ids suffixed = ref.Matching([&](const std::string& x) {
        return x.size() >= suffix.size() && x.compare(x.size() - suffix.size(), suffix.size(), suffix) == 0;
      });
      queries.push_back({"*" + Lower(suffix), TSearchLogic::slAnd, suffixed});
      const std::string other = random_word();
      queries.push_back({"*" + Lower(suffix) + " " + Lower(other), TSearchLogic::slOr,
                         Reference::Or(suffixed, ref.Of(other))});
      const std::string mid = Concat(chars, 0, 2) + "?" + Concat(chars, 3, chars.size());
      const Ids one = ref.Matching([&](const std::string& x) {
        const std::vector<std::string> other = CharsOf(x, utf8);
        return other.size() == chars.size() && Concat(other, 0, 2) == Concat(chars, 0, 2) &&
               Concat(other, 3, other.size()) == Concat(chars, 3, chars.size());
      });
      queries.push_back({Lower(mid), TSearchLogic::slAnd, one});
    }
  }
  return queries;
}

}  // namespace lexhound::test
