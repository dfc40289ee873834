// "Auto" over real Russian words: words of the system's Russian spelling dictionary written in
// Windows-1251, code page 866 and KOI8-R (by glibc's iconv, not by the program's own tables), as
// short words, single words in three letter cases, phrases, lines and texts of a few lines. No text
// is ever read as a code page it is not in; where the evidence does not tell, the verdict is
// undecided, and texts of a few lines are all read.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QString>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"

namespace {

const char* const kDictionary = "/usr/share/hunspell/ru_RU.dic";

// UTF-8 text in another code page through iconv; false when it has a character the code page lacks.
bool Iconv(const std::string& utf8, const char* code, std::string& out) {
  iconv_t cd = iconv_open(code, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buf(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = buf.data();
  size_t outLeft = buf.size();
  const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  out.assign(buf.data(), buf.size() - outLeft);
  return ok;
}

struct Page {
  const char* iconvName;
  int verdict;
};
const Page kPages[] = {{"CP1251", CodePageWin}, {"CP866", CodePageDos}, {"KOI8-R", CodePageKoi}};

// The dictionary's words (UTF-8), each as its line names it before the affix flags.
std::vector<QString> DictionaryWords() {
  std::vector<QString> words;
  std::ifstream in(kDictionary, std::ios::binary);
  std::string line;
  std::getline(in, line);  // the count
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const QString word = QString::fromUtf8(line.substr(0, line.find('/')));
    if (!word.isEmpty()) words.push_back(word);
  }
  return words;
}

const char* VerdictName(int v) {
  switch (v) {
    case CodePageWin:
      return "Windows-1251";
    case CodePageDos:
      return "866";
    case CodePageKoi:
      return "KOI8-R";
    default:
      return "undecided";
  }
}

// The verdicts on texts of one kind in all three code pages; a wrong one fails the test at once.
struct Tally {
  int right = 0, undecided = 0, wrong = 0;
};

class WordTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { words_ = DictionaryWords(); }
  void SetUp() override {
    ASSERT_GT(words_.size(), 100000u) << kDictionary << " (Debian's hunspell-ru, installed by scripts/setup)";
  }
  QString Word() { return words_[std::uniform_int_distribution<size_t>(0, words_.size() - 1)(rnd_)]; }
  int Between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rnd_); }
  QString Phrase(int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += (i ? QStringLiteral(" ") : QString()) + Word();
    if (Between(0, 1)) s[0] = s[0].toUpper();
    if (Between(0, 1)) s += QChar(u".,!?:"[Between(0, 4)]);
    return s;
  }
  // Judges one text (UTF-8 of a QString) written in each code page, with a line end or without.
  void Judge(const QString& text, Tally& tally) {
    const char* ends[] = {"\r\n", "\n", ""};
    const std::string shown = text.toUtf8().toStdString(), utf8 = shown + ends[Between(0, 2)];
    for (const Page& page : kPages) {
      std::string bytes;
      if (!Iconv(utf8, page.iconvName, bytes)) continue;
      const int verdict = DetectCodePageOfText(bytes);
      if (verdict == page.verdict) {
        ++tally.right;
      } else if (verdict == CodePageUndecided) {
        ++tally.undecided;
      } else {
        ++tally.wrong;
        ADD_FAILURE() << page.iconvName << " text \"" << shown << "\" read as " << VerdictName(verdict);
      }
    }
  }
  static std::vector<QString> words_;
  std::mt19937 rnd_{20261216};
};
std::vector<QString> WordTexts::words_;

// Words of a few letters: too few to tell anything, whatever the line counts say.
TEST_F(WordTexts, ShortWordsAreLeftUndecided) {
  struct Case {
    const char16_t* text;
    const char* page;
  } cases[] = {
      {u"и\r\n", "CP1251"},
      {u"не\r\n", "CP1251"},
      {u"(с 1453)\r\n", "CP1251"},
      {u"я\r\n", "CP866"},
      {u"ёж\r\n", "CP866"},
      {u"съешь\r\n", "CP866"},
      {u"АО\r\n", "KOI8-R"},
      {u"КГБ\r\n", "KOI8-R"},
      {u"она\r\n", "KOI8-R"},
      {u"хлеб\r\n", "CP1251"},
      {u"мама\r\n", "CP1251"},
      {u"x = я\r\n", "CP1251"},
      // A KOI8-R word that reads as the Windows-1251 capitals "ИМЕВОЙ" better than as itself.
      {u"хлебни\r\n", "KOI8-R"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    const std::string utf8 = QString::fromUtf16(c.text).toUtf8().toStdString();
    ASSERT_TRUE(Iconv(utf8, c.page, bytes)) << utf8;
    EXPECT_EQ(DetectCodePageOfText(bytes), CodePageUndecided) << c.page << " " << utf8;
  }
  // Every word of one to three letters of the dictionary, alone, in capitals and among digits.
  Tally tally;
  for (const QString& w : words_) {
    if (w.size() > 3) continue;
    Judge(w, tally);
    Judge(w.toUpper(), tally);
    Judge(QStringLiteral("(") + w + QStringLiteral(" ") + QString::number(Between(1, 3000)) + QStringLiteral(")"),
          tally);
  }
  EXPECT_GT(tally.undecided, 4000);
  EXPECT_EQ(tally.right, 0);
}

TEST_F(WordTexts, WordsAndPhrasesAreReadRightOrLeftAsTheyAre) {
  Tally words, capitals, phrases;
  for (int i = 0; i < 3000; ++i) {
    const QString w = Word();
    Judge(w, words);
    Judge(w.left(1).toUpper() + w.mid(1), capitals);
    Judge(w.toUpper(), capitals);
    const QString p = Phrase(Between(2, 5));
    Judge(p, phrases);
    Judge(p.toUpper(), phrases);
  }
  // A word that nothing tells is left as it is, but most are read.
  EXPECT_GT(words.right, words.undecided);
  EXPECT_GT(capitals.right, capitals.undecided);
  EXPECT_GT(phrases.right, 50 * phrases.undecided);
}

TEST_F(WordTexts, LinesAndTextsOfAFewLinesAreAllRead) {
  Tally lines, texts;
  for (int i = 0; i < 1500; ++i) {
    Judge(Phrase(Between(6, 14)), lines);
    QString text;
    for (int n = Between(2, 5); n > 0; --n) text += Phrase(Between(3, 10)) + QStringLiteral("\r\n");
    text.chop(2);
    Judge(text, texts);
  }
  EXPECT_EQ(lines.undecided, 0);
  EXPECT_EQ(texts.undecided, 0);
}

}  // namespace
