// "Auto" over real Russian words: words of the system's Russian spelling dictionary written in
// Windows-1251, code page 866 and KOI8-R (by glibc's iconv, not by the program's own tables), as
// short words, single words in three letter cases, phrases, lines and texts of a few lines; and the
// texts whose bytes above 127 are no letters: frames and tables of box drawing in 866 and KOI8-R,
// the boxes of a form's choices and the bars of charts, UTF-8 texts of Russian and of other
// languages (whole, cut short, damaged in one place or several), texts of the three code pages with
// a line of UTF-8, Windows-1251 texts full of quotes and dashes. No text is
// ever read as a code page it is not in; where the evidence does not tell, the verdict is
// undecided, and texts of a few lines are all read.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QString>
#include <QStringList>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/CodeTables.h"
#include "foundation/tests/CodePageEvidence.h"

namespace {

const char* const kDictionary = "/usr/share/hunspell/ru_RU.dic";

// UTF-8 text in another code page through iconv; false when it has a character the code page lacks.
// The converter of each code page is opened once: opening one loads its module anew.
bool Iconv(const std::string& utf8, const char* code, std::string& out) {
  static std::map<std::string, iconv_t> converters;
  auto [it, added] = converters.try_emplace(code);
  if (added) it->second = iconv_open(code, "UTF-8");
  iconv_t cd = it->second;
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string buf(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = buf.data();
  size_t outLeft = buf.size();
  const bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  out.assign(buf.data(), buf.size() - outLeft);
  return ok;
}

struct Page {
  const char* iconvName;
  int verdict;
};
const Page kPages[] = {{"CP1251", CodePageWin}, {"CP866", CodePageDos}, {"KOI8-R", CodePageKoi}};

// The words of a spelling dictionary (UTF-8), each as its line names it before the affix flags.
std::vector<QString> DictionaryWords(const char* dictionary = kDictionary) {
  std::vector<QString> words;
  std::ifstream in(dictionary, std::ios::binary);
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
    case CodePageUtf8:
      return "UTF-8";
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
      const int verdict = DetectHeldToPlain(bytes);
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
    EXPECT_EQ(DetectHeldToPlain(bytes), CodePageUndecided) << c.page << " " << utf8;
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

// Single-byte texts that begin with the byte-order mark of UTF-8, as some programs write one before
// any text: the mark tells nothing of the text after it, which gets the verdict it gets without one;
// and texts of a few words on are read.
TEST_F(WordTexts, TextsAfterAByteOrderMarkAreReadAsWithoutOne) {
  int texts = 0, read = 0;
  for (int i = 0; i < 1500; ++i) {
    QString text = Phrase(Between(2, 14));
    for (int n = i % 2 ? Between(1, 4) : 0; n > 0; --n) text += QStringLiteral("\r\n") + Phrase(Between(3, 10));
    const std::string utf8 = text.toUtf8().toStdString() + (Between(0, 1) ? "\r\n" : "");
    for (const Page& page : kPages) {
      std::string bytes;
      if (!Iconv(utf8, page.iconvName, bytes)) continue;
      const int verdict = DetectHeldToPlain("\xEF\xBB\xBF" + bytes);
      EXPECT_EQ(verdict, DetectHeldToPlain(bytes)) << page.iconvName << " text after the mark: " << utf8;
      ++texts;
      read += verdict == page.verdict;
    }
  }
  EXPECT_GT(read, texts * 97 / 100) << texts;
}

// ---- Texts whose bytes above 127 are not all letters ----

// A frame's or table's lines in one style: the corners (top left, top right, bottom left, bottom
// right), the outer horizontal and vertical, the top and bottom tees, an inner border's ends, its
// horizontal and crossing, the inner vertical; and the bottom border's horizontal where it is
// another (a frame of blocks).
struct FrameStyle {
  enum FramePart { TL, TR, BL, BR, H, V, TT, BT, SL, SR, SH, X, IV, BH };
  const char16_t* chars;
  QChar At(int k) const { return QChar(k == BH && !chars[BH] ? chars[H] : chars[k]); }
};
using enum FrameStyle::FramePart;
const FrameStyle kFrameStyles[] = {
    {u"┌┐└┘─│┬┴├┤─┼│"}, {u"╔╗╚╝═║╦╩╠╣═╬║"}, {u"╔╗╚╝═║╤╧╟╢─┼│"},
    {u"╓╖╙╜─║╥╨╟╢─╫║"}, {u"╒╕╘╛═│╤╧╞╡═╪│"}, {u"████▀█▀▄██▀▀▌▄"},
};

struct TextKindTally {
  Tally tally;
  QStringList wrong;  // the first few texts read wrong, to be shown
  // Counts a verdict: the right one, one that leaves the text as it is, or a wrong one.
  void Count(bool right, bool left, const QString& shown) {
    if (right) {
      ++tally.right;
    } else if (left) {
      ++tally.undecided;
    } else {
      ++tally.wrong;
      if (wrong.size() < 4) wrong.push_back(shown);
    }
  }
};

class OtherTexts : public WordTexts {
 protected:
  // Judges the text written in the code page of page (whose verdict is the right one) and counts
  // it; a text read as another code page is kept to be shown.
  void JudgeIn(const QString& text, const char* page, int right, TextKindTally& kind) {
    std::string bytes;
    if (page == std::string("UTF-8")) bytes = text.toUtf8().toStdString();
    else if (!Iconv(text.toUtf8().toStdString(), page, bytes)) return;
    const int verdict = DetectHeldToPlain(bytes);
    kind.Count(verdict == right, verdict == CodePageUndecided,
               QString::fromLatin1(page) + QStringLiteral(" read as ") + QString::fromLatin1(VerdictName(verdict)) +
                   QStringLiteral(":\n") + text);
  }
  static void ExpectNoneWrong(const TextKindTally& kind, const char* what) {
    EXPECT_EQ(kind.tally.wrong, 0) << what << ", for one:\n" << kind.wrong.join(QStringLiteral("\n\n")).toStdString();
  }
  // A cell's text: a word, a number, a few words, or nothing.
  QString Cell(int width) {
    QString s;
    switch (Between(0, 4)) {
      case 0: s = Word(); break;
      case 1: s = QString::number(Between(0, 99999)); break;
      case 2: s = Phrase(Between(2, 3)); break;
      case 3: s = Word().toUpper(); break;
      default: break;
    }
    return s.left(width).leftJustified(width);
  }
  // A frame or table of cols columns of the widths given and rows rows (cells filled by fill),
  // a header's border after the first row when asked, a title in the top border when given.
  QStringList Table(const FrameStyle& st, const std::vector<int>& widths, int rows, bool header,
                    const QString& title, const std::function<QString(int)>& fill) {
    auto border = [&](QChar left, QChar h, QChar tee, QChar right) {
      QString line = left;
      for (size_t c = 0; c < widths.size(); ++c) line += (c ? QString(tee) : QString()) + QString(widths[c], h);
      return line + right;
    };
    QString top = border(st.At(TL), st.At(H), st.At(TT), st.At(TR));
    if (!title.isEmpty() && top.size() > title.size() + 4) top.replace(2, title.size(), title);
    QStringList lines{top};
    for (int r = 0; r < rows; ++r) {
      QString line = st.At(V);
      for (size_t c = 0; c < widths.size(); ++c) line += (c ? QString(st.At(IV)) : QString()) + fill(widths[c]);
      lines << line + st.At(V);
      if (header && r == 0 && rows > 1) lines << border(st.At(SL), st.At(SH), st.At(X), st.At(SR));
    }
    lines << border(st.At(BL), st.At(BH), st.At(BT), st.At(BR));
    return lines;
  }
  // A form ruled by whole lines of "═" or "─" (no corners): a title, the header and the rows of
  // cells parted by blanks.
  QStringList Ruled(const std::vector<int>& widths, int rows, const std::function<QString(int)>& fill) {
    int length = 0;
    for (int w : widths) length += w + 2;
    const QString outer(std::max(length, 5), Between(0, 1) ? QChar(u'═') : QChar(u'─'));
    const QString inner(outer.size(), Between(0, 1) ? QChar(u'─') : outer[0]);
    QStringList lines{outer, QStringLiteral(" ") + Phrase(Between(1, 4)).toUpper(), inner};
    for (int r = 0; r < rows; ++r) {
      QString line;
      for (int w : widths) line += QStringLiteral("  ") + fill(w);
      lines << line;
      if (r == 0 && rows > 1) lines << inner;
    }
    lines << outer;
    return lines;
  }
  QString Framed(int kind) {
    const FrameStyle& st = kFrameStyles[Between(0, static_cast<int>(std::size(kFrameStyles)) - 1)];
    std::vector<int> widths(static_cast<size_t>(kind == 0 ? Between(1, 2) : Between(1, 4)));
    for (int& w : widths) w = Between(1, 12);
    const QString indent(Between(0, 1) ? Between(1, 8) : 0, QChar(u' '));
    QStringList lines;
    if (kind == 0) {  // frames alone, empty or holding digits
      lines = Table(st, widths, Between(0, 3), false, QString(), [&](int w) -> QString {
        return Between(0, 1) ? QString(w, QChar(u' ')) : QString::number(Between(0, 999)).left(w).leftJustified(w);
      });
    } else if (kind == 1) {  // a frame with a few words in it or beside it
      const QString title = Between(0, 2) ? QString() : QStringLiteral(" ") + Word() + QStringLiteral(" ");
      lines = Table(st, widths, Between(0, 2), false, title, [&](int w) -> QString { return Cell(w); });
      if (Between(0, 1)) lines.insert(Between(0, 1) ? 0 : lines.size(), Phrase(Between(1, 3)));
      else if (Between(0, 1)) lines[Between(0, static_cast<int>(lines.size()) - 1)] += QStringLiteral("  ") + Phrase(Between(1, 3));
    } else {  // a form of many rows, framed or ruled, a header and lines of text around it
      const auto cell = [&](int w) -> QString { return Cell(w); };
      lines = Between(0, 2) ? Table(st, widths, Between(5, 30), Between(0, 1), Between(0, 1) ? QString() : Word(), cell)
                            : Ruled(widths, Between(3, 30), cell);
      for (int n = Between(0, 3); n > 0; --n) lines.insert(Between(0, 1) ? 0 : lines.size(), Phrase(Between(2, 8)));
    }
    const QString end = Between(0, 1) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (const QString& l : lines) text += indent + l + end;
    return text;
  }
  // A form's choices: boxes one column wide side by side, of one style, each with a mark in it and
  // a word beside it ("│X│ Да │ │ Нет"), under a title or without; or the boxes alone.
  QString Choices() {
    static const char16_t* const kBoxes[] = {u"┌─┐│└─┘", u"╔═╗║╚═╝", u"╒═╕│╘═╛", u"╓─╖║╙─╜", u"█▀██▄█"};
    const QString box = QString::fromUtf16(kBoxes[Between(0, static_cast<int>(std::size(kBoxes)) - 1)]);
    const QChar v = box.size() == 6 ? box[0] : box[3];
    const QString top = box.left(3), bottom = box.right(3);
    const int boxes = Between(2, 5);
    const bool labels = Between(0, 3) != 0;
    QString upper, middle, lower;
    for (int k = 0; k < boxes; ++k) {
      const QString label = labels ? QStringLiteral(" ") + (Between(0, 3) ? Word() : Word().toUpper()) : QString();
      const int gap = Between(1, 3);
      const QString mark = QString(QChar(u" X*V1"[Between(0, 4)]));
      middle += (k ? QString(gap, QChar(u' ')) : QString()) + v + mark + v + label;
      const int width = Between(0, 1) ? 1 : static_cast<int>(label.size()) + gap;
      upper += (k ? QString(width, QChar(u' ')) : QString()) + top;
      lower += (k ? QString(width, QChar(u' ')) : QString()) + bottom;
    }
    QStringList lines{upper, middle, lower};
    if (Between(0, 2) == 0) lines = QStringList{upper};
    if (Between(0, 1)) lines.insert(0, Between(0, 1) ? Word() : Phrase(Between(1, 4)));
    const QString end = Between(0, 1) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return lines.join(end) + end;
  }
  // A chart: rows of a word and a bar of blocks, the part done in one block or shade and the rest
  // in another ("Март     ▓▓▓▓▓░░░ 62%"), under a title or without; or a bar alone beside a word.
  QString Chart(bool* drawnInTurn = nullptr) {
    static const char16_t* const kBars[] = {u"█░", u"▓░", u"█▒", u"▓▒", u"█ ", u"▒░", u"▄ ", u"█▓"};
    const QString bar = QString::fromUtf16(kBars[Between(0, static_cast<int>(std::size(kBars)) - 1)]);
    const int length = Between(4, 40);
    QStringList lines;
    if (Between(0, 1)) lines << Phrase(Between(1, 5));
    // Some charts draw a bar as its two blocks in turn ("█░█░█░"), which is well-formed UTF-8 in 866
    // (an Arabic digit each pair), as long as the part done.
    const bool inTurn = Between(0, 3) == 0 && bar[1] != QChar(u' ');
    if (drawnInTurn) *drawnInTurn = inTurn;
    for (int rows = Between(1, 12); rows > 0; --rows) {
      const int done = inTurn ? Between(length / 2, length) : Between(0, length);
      QString drawn = QString(done, bar[0]) + QString(length - done, inTurn ? QChar(u' ') : bar[1]);
      if (inTurn)
        for (int k = 1; k < done; k += 2) drawn[k] = bar[1];
      QString line = (Between(0, 3) ? Word() : Word().toUpper()).leftJustified(Between(6, 14)) + QStringLiteral(" ") + drawn;
      if (Between(0, 1)) line += QStringLiteral(" ") + QString::number(100 * done / length) + QStringLiteral("%");
      lines << line;
    }
    const QString end = Between(0, 1) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return lines.join(end) + end;
  }
  // Russian text with the quotes, dashes, ellipsis and number sign of Windows-1251.
  QString Typographic(int phrases) {
    static const char16_t* const kMarks[] = {u"«%1»", u"“%1”", u"„%1“", u"%1 — ", u"%1 – ", u"%1…", u"№ %1", u"(%1)"};
    QString s;
    for (int i = 0; i < phrases; ++i) {
      QString p = Phrase(Between(1, 6));
      if (Between(0, 2)) p = QString::fromUtf16(kMarks[Between(0, static_cast<int>(std::size(kMarks)) - 1)]).arg(p);
      s += p + (Between(0, 3) ? QStringLiteral(" ") : QStringLiteral("\r\n"));
    }
    return s;
  }
};

// Frames and tables of box drawing in 866 and KOI8-R: frames alone, frames with a few words and
// forms of many rows, framed or ruled, of lines and of blocks. The box drawing is never read as letters, so no text is taken for another
// code page; a form whose letters tell its code page is read.
TEST_F(OtherTexts, FramedTextsAreNeverReadAsAnotherCodePage) {
  const char* const kinds[] = {"frames alone", "frames with a few words", "forms"};
  TextKindTally tallies[3];
  for (int i = 0; i < 6000; ++i) {
    const int kind = i % 3;
    const QString text = Framed(kind);
    JudgeIn(text, "CP866", CodePageDos, tallies[kind]);
    JudgeIn(text, "KOI8-R", CodePageKoi, tallies[kind]);
  }
  for (int k = 0; k < 3; ++k) ExpectNoneWrong(tallies[k], kinds[k]);
  EXPECT_GT(tallies[2].tally.right, 10 * tallies[2].tally.undecided);
}

// The boxes of a form's choices, one column wide side by side, and charts whose bars are blocks
// and shades with no frame beside them (two blocks drawn in turn too), in 866 and KOI8-R: never
// read as another code page. A chart of several rows is read by its words.
TEST_F(OtherTexts, ChoicesAndChartsAreNeverReadAsAnotherCodePage) {
  TextKindTally choices, charts, longCharts, inTurn;
  for (int i = 0; i < 4000; ++i) {
    bool drawnInTurn = false;
    const QString form = Choices(), chart = Chart(&drawnInTurn);
    const bool isLong = chart.count(QLatin1Char('\n')) >= 6;
    for (const Page& page : {kPages[1], kPages[2]}) {
      JudgeIn(form, page.iconvName, page.verdict, choices);
      JudgeIn(chart, page.iconvName, page.verdict, isLong ? longCharts : charts);
      if (isLong && drawnInTurn) JudgeIn(chart, page.iconvName, page.verdict, inTurn);
    }
  }
  ExpectNoneWrong(choices, "choices");
  ExpectNoneWrong(charts, "charts");
  ExpectNoneWrong(longCharts, "charts of many rows");
  EXPECT_GT(longCharts.tally.right, 20 * longCharts.tally.undecided);
  // Bars drawn in turn ("█░█░█░", pairs of well-formed UTF-8 in 866) are a chart's bars as well.
  EXPECT_GT(inTurn.tally.right, 20 * inTurn.tally.undecided);
  EXPECT_GT(inTurn.tally.right, 200);
}

// UTF-8 texts of every length, from one character to a page, with quotes and dashes among the
// words: none is any of the three code pages.
TEST_F(OtherTexts, Utf8TextsOfEveryLengthAreNoneOfTheThree) {
  TextKindTally utf8;
  for (int i = 0; i < 4000; ++i) {
    const QString text = Typographic(Between(1, 12)).left(i < 400 ? i / 20 + 1 : Between(1, 2000));
    if (text.toUtf8().size() == text.size()) continue;  // ASCII alone
    JudgeIn(text, "UTF-8", CodePageUtf8, utf8);
  }
  ExpectNoneWrong(utf8, "UTF-8");
  EXPECT_EQ(utf8.tally.undecided, 0);
  EXPECT_GT(utf8.tally.right, 3000);
}

// Windows-1251 texts full of quotes, dashes and number signs (the bytes of KOI8-R's box drawing
// and of 866's letters), some with a line of no-break spaces (KOI8-R's "═"): read as Windows-1251
// or left as they are, and the longer ones read.
TEST_F(OtherTexts, Windows1251TextsWithQuotesAndDashesAreNeverReadAsAnother) {
  TextKindTally shortTexts, longTexts;
  for (int i = 0; i < 4000; ++i) {
    const bool isLong = i % 2;
    QString text = Typographic(isLong ? Between(4, 12) : 1);
    if (i % 4 >= 2) text.insert(0, QString(Between(5, 40), QChar(0xA0)) + QStringLiteral("\r\n"));
    JudgeIn(text, "CP1251", CodePageWin, isLong ? longTexts : shortTexts);
  }
  ExpectNoneWrong(shortTexts, "short texts");
  ExpectNoneWrong(longTexts, "long texts");
  EXPECT_EQ(longTexts.tally.undecided, 0);
}

// Texts of other languages and signs in UTF-8: Latin letters with accents, Greek, the Cyrillic of
// other languages, Chinese, Japanese and Korean, signs and pictographs.
const char16_t* const kOtherLanguages[] = {
    u"José and Zoë met in Zürich at the café — “résumé” in hand, naïve as ever.",
    u"Le café de la gare était fermé à cause de la grève ; Noël approche, et les élèves préfèrent "
    u"les crêpes à la crème brûlée. Où est la bibliothèque ? Ça dépend du côté où l'on se trouve.",
    u"Über den Wolken muß die Freiheit wohl grenzenlos sein. Die Größe der Häuser in München "
    u"überrascht Jürgen; er fährt täglich mit dem Zug nach Köln und zurück.",
    u"El niño comió una piña en el jardín. ¿Dónde está la estación? ¡Qué día más bonito! La canción "
    u"de Andrés es fantástica; a informação não está disponível no coração de São João.",
    u"Příliš žluťoučký kůň úpěl ďábelské ódy. Zażółć gęślą jaźń; pchnąć w tę łódź jeża lub ośm "
    u"skrzyń fig. Árvíztűrő tükörfúrógép, öt szép szűz lány őrült írót nyúz.",
    u"Pijamalı hasta yağız şoföre çabucak güvendi. Tiếng Việt có nhiều dấu; người dân Hà Nội "
    u"thường uống cà phê sữa đá vào buổi sáng. Þú ert góður vinur, Ærø og Åland i Østersøen.",
    u"Καλημέρα σας, πώς είστε; Η γλώσσα μου έδωσαν ελληνική, το σπίτι φτωχικό στις αμμουδιές του "
    u"Ομήρου. Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
    u"Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів! Їжачок їсть яблуко; Київ — столиця. "
    u"У Іўя худы жвавы чорт у зялёнай камізэльцы пабег пад'есці фаршу з юшкай.",
    u"Ђаче, уштеду плаћај жаљењем због џиновских цифара. Ѕидарите фрлаат ѓубре, ќерка ми сака ѕвезди. "
    u"Қазақстан — көп ұлтты мемлекет: әділет, ұлағат, ғылым, өнер, һәм іс. Монгол хэл өвөрмөц, ү.",
    u"我能吞下玻璃而不伤身体。今天天气很好，我们去公园散步吧！ いろはにほへと ちりぬるを。"
    u"私はガラスを食べられます。東京駅で会いましょう。 나는 유리를 먹을 수 있어요. 서울은 한국의 수도입니다.",
    u"→ ← ↑ ↓ ⇒ ∀x ∃y ∈ ∉ ≠ ≤ ≥ ∞ ∑ ∏ √2 ∫ ± × ÷ 5€ £3 ¥ 100₽ 20° №7 © ® ™ … • ‰ ½ ¼ ★ ☆ ♠ ♣ ♥ ♦ "
    u"✓ ✗ 😀 🎉 👍 🚀 שלום עולם مرحبا بالعالم",
};

// Texts of other languages and signs in UTF-8, and Russian ones, of every length from a word to a
// page: whole, cut short inside their last character, or with one byte changed, dropped or put in
// among a few good characters. None is read as one of the three code pages: a whole one of many
// characters is UTF-8; a damaged one, or a word or two that 866 could have written as well, is
// left undecided.
TEST_F(OtherTexts, Utf8TextsOfOtherLanguagesWholeCutOrDamagedAreNoneOfTheThree) {
  std::vector<QStringList> languages;
  for (const char16_t* text : kOtherLanguages)
    languages.push_back(QString::fromUtf16(text).split(QLatin1Char(' '), Qt::SkipEmptyParts));
  const char* const kinds[] = {"whole", "cut", "damaged"};
  TextKindTally tallies[3];
  int manyCharacters = 0, manyReadAsUtf8 = 0;
  // Counts the verdict on a text of kind k, right (UTF-8 when whole, undecided when cut or
  // damaged) or left as it is (either of the two).
  auto judge = [&](const std::string& bytes, int k, const std::string& whole) {
    const int verdict = DetectHeldToPlain(bytes);
    tallies[k].Count(verdict == (k == 0 ? CodePageUtf8 : CodePageUndecided),
                     verdict == CodePageUndecided || verdict == CodePageUtf8,
                     QString::fromLatin1(kinds[k]) + QStringLiteral(" read as ") +
                         QString::fromLatin1(VerdictName(verdict)) + QStringLiteral(":\n") + QString::fromStdString(whole));
    return verdict;
  };
  for (int i = 0; i < 6000; ++i) {
    const int count = i % 3 == 0 ? Between(1, 3) : Between(1, 120);
    const size_t language = static_cast<size_t>(Between(0, static_cast<int>(languages.size())));
    QString text;
    for (int k = 0, at = Between(0, 1000); k < count; ++k) {
      const QString word = language == languages.size() ? Word() : languages[language][(at + k) % languages[language].size()];
      text += (k == 0 ? QString() : Between(0, 9) ? QStringLiteral(" ") : QStringLiteral("\r\n")) + word;
    }
    if (Between(0, 1)) text += QStringLiteral("\r\n");
    const std::string whole = text.toUtf8().toStdString();
    std::vector<size_t> starts;  // where the characters of more than one byte begin
    for (size_t b = 0; b < whole.size(); ++b)
      if ((static_cast<unsigned char>(whole[b]) & 0xC0) == 0xC0) starts.push_back(b);
    if (starts.empty()) continue;  // ASCII alone
    const int verdict = judge(whole, 0, whole);
    if (starts.size() >= 8) {
      ++manyCharacters;
      manyReadAsUtf8 += verdict == CodePageUtf8;
    }
    // Cut inside its last character of more than one byte.
    const size_t last = starts.back();
    size_t length = 1;
    while (last + length < whole.size() && (static_cast<unsigned char>(whole[last + length]) & 0xC0) == 0x80) ++length;
    judge(whole.substr(0, last + static_cast<size_t>(Between(1, static_cast<int>(length) - 1))), 1, whole);
    // One byte changed, dropped or put in.
    if (starts.size() < 4) continue;
    std::string damaged = whole;
    const size_t at = static_cast<size_t>(Between(0, static_cast<int>(whole.size()) - 1));
    const char byte = static_cast<char>(Between(0x80, 0xFF));
    switch (Between(0, 2)) {
      case 0: damaged[at] = byte; break;
      case 1: damaged.erase(at, 1); break;
      default: damaged.insert(at, 1, byte); break;
    }
    judge(damaged, 2, whole);
  }
  for (int k = 0; k < 3; ++k) ExpectNoneWrong(tallies[k], kinds[k]);
  EXPECT_EQ(manyReadAsUtf8, manyCharacters);
  EXPECT_GT(manyCharacters, 2000);
  EXPECT_GT(tallies[1].tally.right, 3000);
  EXPECT_GT(tallies[2].tally.right, 2000);
}

// English texts in UTF-8 with only a few characters of more than one byte (one to seven: the
// names and words of other languages with their accents, the signs an English text holds, "©",
// "—", "…", "«»", "€", "°"), as a licence, a log or a letter is written, damaged in three to five
// places: a no-break space of Windows-1251 (a lone A0) in place of any space, any other lone byte
// above 127 put in between two bytes below 128, a line of a few Russian words in Windows-1251,
// KOI8-R or 866 put in. Whatever the number of broken bytes beside the few good sequences, and a byte-order mark
// before them or not, none is read as one of the three code pages: each is left undecided.
TEST_F(OtherTexts, Utf8OfFewCharactersOfMoreThanOneByteDamagedInSeveralPlacesIsLeftUndecided) {
  const std::vector<QString> english = DictionaryWords("/usr/share/hunspell/en_US.dic");  // ASCII words
  ASSERT_GT(english.size(), 40000u) << "/usr/share/hunspell/en_US.dic (Debian's hunspell-en-us, installed by scripts/setup)";
  QStringList others;  // the words of other languages with a character of more than one byte
  for (const char16_t* text : kOtherLanguages)
    for (const QString& w : QString::fromUtf16(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      if (w.toUtf8().size() > w.size() && w.size() > 1) others << w;
  const char16_t* const signs[] = {u"©", u"—", u"…", u"«", u"»", u"€", u"°", u"–", u"“", u"”", u"™", u"§"};
  const char* const kinds[] = {"no-break spaces", "lone bytes", "lines of another code page", "all three"};
  TextKindTally tallies[4];
  auto boundary = [&](const std::string& bytes) {
    for (;;) {
      const size_t at = static_cast<size_t>(Between(1, static_cast<int>(bytes.size()) - 1));
      if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) return at;
    }
  };
  for (int i = 0; i < 4000; ++i) {
    const int kind = i % 4;
    QString text;
    const int words = Between(15, 300);
    int wide = Between(1, 7);
    for (int k = 0; k < words; ++k) {
      QString word = english[static_cast<size_t>(Between(0, static_cast<int>(english.size()) - 1))];
      if (wide > 0 && Between(0, words / wide) == 0) {
        word = Between(0, 1) ? others[Between(0, static_cast<int>(others.size()) - 1)]
                             : QString::fromUtf16(signs[Between(0, static_cast<int>(std::size(signs)) - 1)]);
        --wide;
      }
      text += word + (Between(0, 11) ? QStringLiteral(" ") : QStringLiteral("\r\n"));
    }
    std::string bytes = text.toUtf8().toStdString();
    if (bytes.size() == static_cast<size_t>(text.size())) continue;  // no character of more than one byte came in
    for (int places = Between(3, 5); places > 0; --places) {
      switch (kind == 3 ? Between(0, 2) : kind) {
        case 0:
          if (const size_t space = bytes.find(' ', boundary(bytes)); space != std::string::npos) bytes[space] = '\xA0';
          break;
        case 1:
          // Between two bytes below 128: a byte glued to the few characters would leave nothing that
          // tells them from a word of a single-byte code page.
          for (size_t at = boundary(bytes);; at = boundary(bytes))
            if (static_cast<unsigned char>(bytes[at - 1]) < 0x80 && static_cast<unsigned char>(bytes[at]) < 0x80) {
              bytes.insert(at, 1, static_cast<char>(Between(0x80, 0xFF)));
              break;
            }
          break;
        default: {
          std::string line;
          while (!Iconv(Phrase(Between(2, 4)).toUtf8().toStdString(), kPages[Between(0, 2)].iconvName, line)) {
          }
          const size_t lf = bytes.find('\n', boundary(bytes));
          bytes.insert(lf == std::string::npos ? bytes.size() : lf + 1, line + "\r\n");
          break;
        }
      }
    }
    if (Between(0, 3) == 0) bytes.insert(0, "\xEF\xBB\xBF");
    const int verdict = DetectHeldToPlain(bytes);
    tallies[kind].Count(verdict == CodePageUndecided, false,
                        QString::fromLatin1(kinds[kind]) + QStringLiteral(", read as ") +
                            QString::fromLatin1(VerdictName(verdict)) + QStringLiteral(":\n") +
                            QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size())));
  }
  for (int k = 0; k < 4; ++k) {
    ExpectNoneWrong(tallies[k], kinds[k]);
    EXPECT_GT(tallies[k].tally.right, 800) << kinds[k];
  }
}

// UTF-8 texts of many scripts, each of at least a hundred and fifty characters of more than one
// byte, with the byte-order mark or without, damaged in one to five places: a lone byte above 127
// (the no-break space of Windows-1251 where UTF-8 writes two bytes, or any other), a character cut
// short inside the text, a line of a few Russian words in Windows-1251, KOI8-R or 866 put in; and
// texts of the three code pages with a line of Russian words in UTF-8 put in. However many broken
// bytes the good sequences outweigh, none is read as one of the three code pages, nor as UTF-8
// whole: each is left undecided.
TEST_F(OtherTexts, Utf8DamagedInSeveralPlacesAndTextsOfTwoCodePagesAreLeftUndecided) {
  std::vector<QStringList> languages;
  for (const char16_t* text : kOtherLanguages)
    languages.push_back(QString::fromUtf16(text).split(QLatin1Char(' '), Qt::SkipEmptyParts));
  const char* const kinds[] = {"lone bytes", "cut characters", "lines of another code page", "all three",
                               "a UTF-8 line in another code page"};
  TextKindTally tallies[5];
  auto judge = [&](const std::string& bytes, int kind) {
    const int verdict = DetectHeldToPlain(bytes);
    const bool right = verdict == CodePageUndecided;
    tallies[kind].Count(right, false,
                        right ? QString()
                              : QString::fromLatin1(kinds[kind]) + QStringLiteral(", read as ") +
                                    QString::fromLatin1(VerdictName(verdict)) + QStringLiteral(":\n") +
                                    QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size())));
  };
  // Where a character begins (no continuation byte), at random.
  auto boundary = [&](const std::string& bytes) {
    for (;;) {
      const size_t at = static_cast<size_t>(Between(1, static_cast<int>(bytes.size()) - 1));
      if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) return at;
    }
  };
  // A line of a few Russian words in one of the three code pages.
  auto otherLine = [&] {
    std::string line;
    while (!Iconv(Phrase(Between(2, 4)).toUtf8().toStdString(), kPages[Between(0, 2)].iconvName, line)) {
    }
    return line + "\r\n";
  };
  for (int i = 0; i < 3000; ++i) {
    const int kind = i % 4;
    const size_t language = static_cast<size_t>(Between(0, static_cast<int>(languages.size())));
    QString text;
    int wide = 0;  // the characters of more than one byte
    for (int k = Between(0, 1000); wide < 150; ++k) {
      const QString word = language == languages.size() ? Word() : languages[language][k % languages[language].size()];
      for (QChar c : word) wide += c.unicode() > 0x7F && !c.isLowSurrogate();
      text += word + (Between(0, 9) ? QStringLiteral(" ") : QStringLiteral("\r\n"));
    }
    std::string bytes = text.toUtf8().toStdString();
    for (int places = Between(1, 5); places > 0; --places) {
      switch (kind == 3 ? Between(0, 2) : kind) {
        case 0:
          if (const size_t space = bytes.find(' ', boundary(bytes)); space != std::string::npos && Between(0, 1))
            bytes[space] = '\xA0';
          else bytes.insert(boundary(bytes), 1, static_cast<char>(Between(0x80, 0xFF)));
          break;
        case 1:
          for (size_t at = boundary(bytes);; at = boundary(bytes)) {
            const unsigned lead = static_cast<unsigned char>(bytes[at]);
            const size_t last = at + (lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1);
            if (lead < 0xC2 || last >= bytes.size()) continue;
            bytes.erase(last, 1);
            break;
          }
          break;
        default:
          if (const size_t lf = bytes.find('\n', boundary(bytes)); lf != std::string::npos && Between(0, 2))
            bytes.insert(lf + 1, otherLine());
          else bytes += "\r\n" + otherLine();
          break;
      }
    }
    if (Between(0, 1)) bytes.insert(0, "\xEF\xBB\xBF");
    judge(bytes, kind);
    // A text of a few lines in one of the three code pages with a line of Russian UTF-8.
    std::string mixed;
    QString lines;
    for (int n = Between(2, 12); n > 0; --n) lines += Phrase(Between(3, 10)) + QStringLiteral("\r\n");
    if (!Iconv(lines.toUtf8().toStdString(), kPages[i % 3].iconvName, mixed)) continue;
    QString utf8Line = Word();
    while (utf8Line.size() < 3) utf8Line = Word();
    utf8Line += QStringLiteral(" ") + Phrase(Between(1, 5));
    const size_t lf = mixed.find('\n', static_cast<size_t>(Between(0, static_cast<int>(mixed.size()) - 1)));
    mixed.insert(lf == std::string::npos ? mixed.size() : lf + 1, utf8Line.toUtf8().toStdString() + "\r\n");
    judge(mixed, 4);
  }
  for (int k = 0; k < 5; ++k) {
    ExpectNoneWrong(tallies[k], kinds[k]);
    EXPECT_GT(tallies[k].tally.right, 500) << kinds[k];
  }
}

}  // namespace
