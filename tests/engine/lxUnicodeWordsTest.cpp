// The Unicode mode: word rules of every script, widths in characters, wildcards over characters,
// and the properties record that an older reader refuses.

#include <gtest/gtest.h>

#include <functional>

#include "engine/lxBase.h"
#include "lxBaseFixtures.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace lexhound::test {
namespace {

using Words = std::vector<std::string>;

// Returns s repeated n times, or an empty string when n is zero or less.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each case builds its own pipeline, so options set for one case never carry into the next. Both
// links are owned by the engine, and Unicode mode is on before any text is processed.
struct UnicodePipeline {
  CollectingEngine engine;
  MemoryWordsLink* words = MakeOwned<MemoryWordsLink>(engine);
  MemoryTextLink* text = MakeOwned<MemoryTextLink>(engine);

  UnicodePipeline() {
    engine.SetWordsLink(words);
    engine.SetTextLink(text);
    engine.SetUnicode(true);
  }
};

// Each case may first adjust the pipeline through options, then ProcessString runs over its text
// and the words the engine emits are compared in the order they came out.
TEST(UnicodeWords, TableOfScriptsOptionsAndWords) {
  struct Case {
    const char* name;
    std::function<void(UnicodePipeline&)> options;
    std::string text;
    Words expected;
  };
  const Case cases[] = {
      {"Latin, ASCII as in the code page", nullptr, "Hello, world!", {"HELLO", "WORLD"}},
      {"Latin accents keep their letter", nullptr, "Café crème", {"CAFÉ", "CRÈME"}},
      {"sharp s folds to SS", nullptr, "Straße STRASSE", {"STRASSE", "STRASSE"}},
      {"Greek, final sigma folds with sigma",
       nullptr,
       "λόγος ΛΌΓΟΣ, καλημέρα",
       {"ΛΌΓΟΣ", "ΛΌΓΟΣ", "ΚΑΛΗΜΈΡΑ"}},
      {"Cyrillic", nullptr, "Привет, мир! Ёлка", {"ПРИВЕТ", "МИР", "ЁЛКА"}},
      {"Arabic, with its own comma", nullptr, "كتاب،قلم مَدرسة", {"كتاب", "قلم", "مَدرسة"}},
      {"Devanagari keeps its vowel signs and virama", nullptr, "नमस्ते दुनिया।", {"नमस्ते", "दुनिया"}},
      {"each ideograph and kana a word", nullptr, "東京タワー", {"東", "京", "タ", "ワ", "ー"}},
      {"ideographs next to Latin", nullptr, "日本語text", {"日", "本", "語", "TEXT"}},
      {"punctuation beyond ASCII separates", nullptr, "a—b «c» d…e　f", {"A", "B", "C", "D", "E", "F"}},
      {"malformed bytes separate",
       nullptr,
       "ab\xFF"
       "cd\xC3",
       {"AB", "CD"}},
      {"the words table's width counts characters",
       [](UnicodePipeline& p) { p.words->max_word_len = 5; },
       "Здравствуйте мир",
       {"ЗДРАВ", "МИР"}},
      {"the tokenizer's 40 counts characters", nullptr, Repeat("Ж", 45), {Repeat("Ж", 40)}},
      {"minimum length counts characters",
       [](UnicodePipeline& p) { p.engine.SetMinWordLen(3); },
       "мир да ja",
       {"МИР"}},
      {"pairs of Cyrillic words",
       [](UnicodePipeline& p) { p.engine.SetWordPairs(true); },
       "большой дом",
       {"БОЛЬШОЙ", "ДОМ", ".БОЛЬШОЙДОМ."}},
      {"a shortened pair cuts whole characters",
       [](UnicodePipeline& p) {
         // The 8-character width keeps both dots and the whole second word, so only the first word
         // is cut: ".БОЛ" plus "ДОМ." makes 8 characters.
         p.engine.SetWordPairs(true);
         p.words->max_word_len = 8;
       },
       "большой дом",
       {"БОЛЬШОЙ", "ДОМ", ".БОЛДОМ."}},
      {"ASCII delimiters follow the setting",
       [](UnicodePipeline& p) { p.engine.SetWordDelims("-"); },
       "а-б в,г",
       {"А", "Б В,Г"}},
      {"beyond ASCII the class decides, whatever the setting",
       [](UnicodePipeline& p) { p.engine.SetWordDelims(" >>>"); },
       "café «x»",
       {"CAFÉ", "X"}},
  };
  for (const Case& c : cases) {
    UnicodePipeline p;
    if (c.options) c.options(p);
    p.engine.ProcessString(c.text);
    EXPECT_EQ(p.engine.words, c.expected) << c.name;
  }
}

// In the international form accents and Arabic vowel marks are dropped, but Devanagari vowel signs
// and the virama stay in the word.
TEST(UnicodeWords, InternationalFormDropsAccentsButNotIndicVowels) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"Café Crème", "CAFE CREME"},
      {"Ελληνικά ΆΈΉ", "ΕΛΛΗΝΙΚΑ ΑΕΗ"},
      {"Ёлка й", "ЕЛКА И"},
      {"مُدَرِّس", "مدرس"},
      {"नमस्ते", "नमस्ते"},
  };
  // The second argument true selects the international form.
  for (const Case& c : cases) EXPECT_EQ(UnicodeWordText(c.text, true), c.expected) << c.text;
  // Decomposed input meets the precomposed form.
  EXPECT_EQ(UnicodeWordText("e\xCC\x81", true), UnicodeWordText("é", true));
}

// origin has one entry for each byte of the folded text plus a closing entry equal to the source
// length (6). Both bytes of SS point to the ß at 0, the bytes of 東 point to 2, and each \x1A takes
// the offset of the character that follows it (2 and 5).
TEST(UnicodeWords, OffsetsLeadBackToTheText) {
  std::vector<std::uint32_t> origin;
  const std::string text = "ß東x";
  const std::string folded = UnicodeWordText(text, false, &origin);
  ASSERT_EQ(folded, "SS\x1A東\x1AX");
  EXPECT_EQ(origin, (std::vector<std::uint32_t>{0, 0, 2, 2, 2, 2, 5, 5, 6}));
}

// Counts and cuts are made in whole characters: "aé東" takes 1 + 2 + 3 = 6 bytes, and a cut longer
// than the text is clamped to its length. ReverseUtf8 moves a malformed byte as one unit.
TEST(UnicodeWords, CharacterCountsCutsAndReversal) {
  EXPECT_EQ(Utf8CharCount("aé東𝄞"), 4u);
  EXPECT_EQ(Utf8PrefixLength("aé東𝄞", 2), 3u);
  EXPECT_EQ(Utf8PrefixLength("aé東𝄞", 3), 6u);
  EXPECT_EQ(Utf8PrefixLength("aé", 9), 3u);
  EXPECT_EQ(ReverseUtf8("aé東𝄞"), "𝄞東éa");
  EXPECT_EQ(ReverseUtf8("a\xFF"
                        "b"),
            "b\xFF"
            "a");
}

// Latin words get a key of two letters and three digits, with accents dropped first. Other scripts
// get the word's first five characters, or the whole word when it is shorter.
TEST(UnicodeWords, LikeKeysSoundexForLatinAndThePrefixOtherwise) {
  EXPECT_EQ(UnicodeLikeKey("ROBERT"), "RO163");
  EXPECT_EQ(UnicodeLikeKey("RÓBERT"), "RO163");
  EXPECT_EQ(UnicodeLikeKey("ЗДРАВСТВУЙТЕ"), "ЗДРАВ");
  EXPECT_EQ(UnicodeLikeKey("東"), "東");
}

// With the last argument true, OneChar ('?') matches exactly one character whatever its byte
// length, and "A?C" matching "abc" shows that case is ignored here.
TEST(UnicodeWords, OneCharStandsForOneCharacter) {
  struct Case {
    const char* mask;
    const char* word;
    bool expected;
  };
  const Case cases[] = {
      {"К?Т", "КОТ", true}, {"К?Т", "КТ", false}, {"К?Т", "КООТ", false}, {"*ОТ", "КОТ", true},
      {"?", "東", true},    {"??", "東", false},  {"*京", "東京", true},  {"К*", "КОТ", true},
      {"*?", "Ё", true},    {"a?c", "aéc", true}, {"A?C", "abc", true},   {"*Т?", "КОТЫ", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TWildMatcher(c.mask, false, '*', '?', true).Matches(c.word), c.expected)
        << c.mask << " / " << c.word;
  // Byte by byte, OneChar takes half a Cyrillic letter.
  EXPECT_FALSE(TWildMatcher("К?Т", false).Matches("КОТ"));
}

using Bytes = std::vector<std::uint8_t>;

// The writer has Unicode on, so the properties record stores the integer text form where an older
// record stores the Ansi Boolean.
TEST(UnicodeProperties, AnIntegerStandsWhereAnsiDoesAndOlderReadersStopThere) {
  UnicodePipeline writer;
  writer.text->field_names = {"BODY"};
  writer.text->index_field = "ID";
  TStringList omit{"и", "Der"};
  writer.engine.SetOmitList(&omit);
  writer.engine.WriteProperties();
  const Bytes& record = writer.words->properties;
  // ... | 06 28 <delimiters> | 02 01 (the Unicode text form) | 08 (no word pairs)
  ASSERT_GE(record.size(), 3u);
  EXPECT_EQ(Hex(Bytes(record.end() - 3, record.end())), "02 01 08");

  // The reader starts with Unicode off, so every Unicode setting checked below must come from the
  // record. Omit words come back upper-cased, the like key becomes UnicodeLikeKey, and byte 0xAB
  // is no longer a delimiter.
  UnicodePipeline reader;
  reader.engine.SetUnicode(false);
  reader.words->properties = record;
  reader.engine.ReadProperties();
  EXPECT_TRUE(reader.engine.Unicode());
  EXPECT_FALSE(reader.engine.Ansi());
  EXPECT_EQ(reader.engine.OmitList().Text(), "И\nDER\n");
  EXPECT_EQ(reader.engine.LikeKey(), &UnicodeLikeKey);
  EXPECT_FALSE(reader.engine.DelimSet().Contains(static_cast<unsigned char>(0xAB)));

  // A reader that knows only the Boolean stops at item 10 with a read error.
  TMemoryStream stream;
  // The old reader takes the items in their order up to the delimiters string. Where it expects
  // the Ansi Boolean it finds the integer 02 01 and throws EReadError.
  stream.Write(record.data(), static_cast<std::int32_t>(record.size()));
  stream.SetPosition(0);
  TReader old_reader(stream, 1024);
  old_reader.ReadInteger();
  old_reader.ReadInteger();
  old_reader.SkipValue();  // field names
  old_reader.ReadString();
  old_reader.ReadInteger();
  old_reader.SkipValue();  // omit words
  old_reader.ReadInteger();
  old_reader.ReadString();
  EXPECT_THROW(old_reader.ReadBoolean("Ansi"), EReadError);

  // An index of a text form this version does not know is refused, not misread.
  Bytes later = record;
  // size() − 2 is the value byte of the text form integer, so 02 01 becomes 02 02.
  later[later.size() - 2] = 2;
  UnicodePipeline refusing;
  refusing.words->properties = later;
  try {
    refusing.engine.ReadProperties();
    FAIL() << "text form 2 was read";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("text form 2"), std::string::npos) << e.what();
  }

  // An index without the mode reads back as one without it, whatever the engine was before.
  UnicodePipeline plain_writer;
  plain_writer.engine.SetUnicode(false);
  plain_writer.engine.SetAnsi(true);
  plain_writer.engine.WriteProperties();
  UnicodePipeline plain_reader;
  plain_reader.words->properties = plain_writer.words->properties;
  plain_reader.engine.ReadProperties();
  EXPECT_FALSE(plain_reader.engine.Unicode());
  EXPECT_TRUE(plain_reader.engine.Ansi());
  EXPECT_EQ(plain_reader.engine.LikeKey(), &Soundex);
}

}  // namespace
}  // namespace lexhound::test
