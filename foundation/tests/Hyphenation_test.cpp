#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "foundation/Hyphenation.h"

namespace {

// The marks shown as "|" (no test text holds one).
std::string Shown(const std::string& marked) {
  std::string s = marked;
  std::replace(s.begin(), s.end(), HyphenMark, '|');
  return s;
}

std::vector<std::uint8_t> ClassesOf(const std::string& text) {
  std::vector<std::uint8_t> c(text.size() + 1, SyllableOther);
  for (size_t i = 0; i < text.size(); ++i) c[i] = CharSyllableClass(text[i]);
  return c;
}

}  // namespace

TEST(Hyphenation, CharacterClassesOverAllCodes) {
  int counts[5] = {};
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const std::uint8_t k = CharSyllableClass(c);
    ASSERT_TRUE(k >= SyllableOther && k <= SyllableSign) << code;
    ++counts[k];
    // Exactly one of the three tests holds for a letter of the rules, none for the rest.
    EXPECT_EQ(IsConsonantChar(c) + IsVowelChar(c) + IsSignChar(c), k == SyllableOther ? 0 : 1) << code;
  }
  // 40 Latin and 40 Cyrillic consonants, 12 Latin and 18 Cyrillic vowels, 6 signs.
  EXPECT_EQ(counts[SyllableConsonant], 80);
  EXPECT_EQ(counts[SyllableVowel], 30);
  EXPECT_EQ(counts[SyllableSign], 6);
  struct Case {
    char c;
    std::uint8_t k;
  } cases[] = {{'J', SyllableVowel},     {'j', SyllableVowel},      {'Y', SyllableConsonant}, {'y', SyllableConsonant},
               {'Й', SyllableVowel},     {'й', SyllableVowel},      {'Ы', SyllableSign},      {'ы', SyllableSign},
               {'Ъ', SyllableSign},      {'ь', SyllableSign},       {'Щ', SyllableConsonant}, {'б', SyllableConsonant},
               {'Э', SyllableVowel},     {'я', SyllableVowel},      {'Ё', SyllableOther},     {'ё', SyllableOther},
               {'1', SyllableOther},     {'-', SyllableOther},      {' ', SyllableOther},     {'\0', SyllableOther}};
  for (const Case& c : cases) EXPECT_EQ(CharSyllableClass(c.c), c.k) << c.c;
}

TEST(Hyphenation, VowelAheadInTheWord) {
  struct Case {
    std::string text;
    int start;
    bool ahead;
  } cases[] = {
      {"кот", 1, true},       // a vowel at the start that the word goes on behind
      {"ко", 1, false},       // the vowel at the start ends the text
      {"ко тык", 1, false},   // ... or the word
      {"кстати", 1, true},    // a vowel further on
      {"кст", 1, false},      // the text ends without one
      {"к1а", 1, false},      // a digit ends the word before the vowel
      {"ёлка", 0, false},     // Ё is no letter of the rules
      {"кот", 3, false},      // past the text
      {"кот", -1, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> classes = ClassesOf(c.text);
    EXPECT_EQ(HasVowelAhead(classes, c.start, static_cast<int>(c.text.size())), c.ahead)
        << c.text << " from " << c.start;
  }
  // Without the closing entry the look behind the last character reads "other" all the same.
  std::vector<std::uint8_t> bare = {SyllableConsonant, SyllableVowel};
  EXPECT_FALSE(HasVowelAhead(bare, 1, 2));
}

TEST(Hyphenation, MarksOfRussianAndLatinWords) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"молоко", "мо|ло|ко"},
      {"программа", "прог|рам|ма"},
      {"маленький", "ма|лень|кий"},
      {"тетрадь", "тет|радь"},
      {"героиня", "ге|ро|иня"},
      {"объект", "объ|ект"},
      {"подъезд", "подъ|езд"},
      {"большой", "боль|шой"},
      {"МЕТОДИКА", "МЕ|ТО|ДИ|КА"},
      {"методика", "ме|то|ди|ка"},
      {"МетоДиКа", "Ме|то|Ди|Ка"},
      {"аист", "аист"},
      {"Ёлка", "Ёлка"},
      {"ёлка", "ёлка"},
      {"кто-нибудь", "кто-ни|будь"},
      {"banana", "ba|na|na"},
      {"project", "project"},          // J a vowel: "oje" is three vowels in a row
      {"mayonnaise", "ma|yon|na|ise"},  // Y a consonant
      // A word of one or two letters, and texts of one and two characters.
      {"я и мы", "я и мы"},
      {"а", "а"},
      {"ад", "ад"},
      {"", ""},
      // Words in a line: punctuation and digits end them; the last two characters of the
      // text never get a mark.
      {"молоко, программа.", "мо|ло|ко, прог|рам|ма."},
      {"12молоко34", "12мо|ло|ко34"},
      {"молоко молоко", "мо|ло|ко мо|ло|ко"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(HyphenateText(c.text)), c.shown) << c.text;
}

TEST(Hyphenation, OnlyThePartBeforeACharacterZeroIsMarked) {
  const std::string text("молоко\0молоко", 13);
  EXPECT_EQ(Shown(HyphenateText(text)), std::string("мо|ло|ко\0молоко", 15));
  EXPECT_EQ(HyphenPlaces(text), (std::vector<size_t>{2, 4}));
  EXPECT_EQ(HyphenateText(std::string("\0молоко", 7)), std::string("\0молоко", 7));
}

TEST(Hyphenation, BufferGivesANewZeroTerminatedText) {
  EXPECT_EQ(HyphenateBuffer("", 10), nullptr);
  EXPECT_EQ(HyphenateBuffer("молоко", 0), nullptr);
  EXPECT_EQ(HyphenateBuffer(nullptr, 10), nullptr);
  for (const std::string text : {"молоко", "программа маленький", "аист"}) {
    // The doubled length that the text function passes, and an estimate far too small.
    for (int size : {2 * static_cast<int>(text.size()), 1}) {
      std::unique_ptr<char[]> result = HyphenateBuffer(text.c_str(), size);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(std::string(result.get()), HyphenateText(text)) << text << " " << size;
    }
  }
}

// On random words over a small alphabet of every class: taking the marks out gives the text back,
// a mark stands only between two letters, every piece of a word has two letters at least, and
// a vowel stands somewhere in the word behind every mark.
TEST(Hyphenation, PiecesOfGeneratedWords) {
  const std::string alphabet = "аеоиуяйбвгдклмнпрстъьыЁ -1aeoujybcdklmnprst";
  std::mt19937 random(1251);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const std::string marked = HyphenateText(text);
    std::string plain = marked;
    plain.erase(std::remove(plain.begin(), plain.end(), HyphenMark), plain.end());
    ASSERT_EQ(plain, text);
    std::vector<size_t> places = HyphenPlaces(text);
    for (size_t place : places) {
      ASSERT_TRUE(place >= 2 && place + 2 <= text.size()) << Shown(marked);
      ASSERT_NE(CharSyllableClass(text[place - 1]), SyllableOther) << Shown(marked);
      ASSERT_NE(CharSyllableClass(text[place]), SyllableOther) << Shown(marked);
      // The pieces on both sides reach to the next mark or the word's end.
      auto at = std::find(places.begin(), places.end(), place);
      size_t left = at == places.begin() ? 0 : *(at - 1);
      size_t right = at + 1 == places.end() ? text.size() : *(at + 1);
      for (size_t j = left; j < place; ++j)
        if (CharSyllableClass(text[j]) == SyllableOther) left = j + 1;
      for (size_t j = place; j < right; ++j)
        if (CharSyllableClass(text[j]) == SyllableOther) {
          right = j;
          break;
        }
      ASSERT_GE(place - left, 2u) << Shown(marked);
      ASSERT_GE(right - place, 2u) << Shown(marked);
      bool vowel = false;
      for (size_t j = place; j < text.size() && CharSyllableClass(text[j]) != SyllableOther; ++j)
        vowel = vowel || IsVowelChar(text[j]);
      ASSERT_TRUE(vowel) << Shown(marked);
    }
  }
}

// The plain reading of the rules, asking HasVowelAhead at every letter, against the one pass
// that reads the vowels ahead off a table: the same places on generated texts, long runs of one
// class included.
TEST(Hyphenation, OnePassAgreesWithThePlainRules) {
  const auto plain = [](const std::string& text) {
    const int n = static_cast<int>(text.size());
    std::vector<size_t> places;
    if (n < 3) return places;
    const std::vector<std::uint8_t> c = ClassesOf(text);
    int letters = 0, skip = 0;
    for (int i = 0; i < n - 2; ++i) {
      if (c[i] == SyllableOther) {
        letters = 0;
        continue;
      }
      ++letters;
      if (skip > 0) {
        --skip;
        continue;
      }
      if (letters <= 1 || !HasVowelAhead(c, i + 1, n)) continue;
      const int before = i > 0 ? c[i - 1] : SyllableOther;
      const bool mark =
          (before == SyllableVowel && c[i] == SyllableConsonant && c[i + 1] == SyllableConsonant && c[i + 2] != SyllableSign) ||
          (before == SyllableConsonant && c[i] == SyllableVowel && c[i + 1] == SyllableConsonant && c[i + 2] == SyllableVowel) ||
          (before == SyllableConsonant && c[i] == SyllableVowel && c[i + 1] == SyllableVowel && c[i + 2] == SyllableConsonant) ||
          c[i] == SyllableSign;
      if (mark) {
        places.push_back(static_cast<size_t>(i) + 1);
        skip = 1;
      }
    }
    return places;
  };
  std::mt19937 random(866);
  const std::vector<std::string> alphabets = {"аеоиуяйбвгдклмнпрстъьыЁ -1", "бвгдклмнпрстьа", "бвгд", "аоеи", "бвгдккь а"};
  for (int round = 0; round < 4000; ++round) {
    const std::string& alphabet = alphabets[static_cast<size_t>(round) % alphabets.size()];
    std::string text;
    const int length = 1 + static_cast<int>(random() % (round % 10 == 0 ? 400 : 30));
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    ASSERT_EQ(HyphenPlaces(text), plain(text)) << Shown(HyphenateText(text));
  }
  for (const std::string& text : {std::string(3000, 'б') + "а", "а" + std::string(3000, 'б'), std::string(3000, 'а')})
    EXPECT_EQ(HyphenPlaces(text), plain(text));
}
