// Links that do not fit the rest of their line break between their words as text does, and a link
// word wider than its column breaks as a long word does, on paper and in the viewer alike: a link
// of five words and a link of some ninety-five letters at every place of a line (after more and
// more words before it), in paragraphs, in paragraphs set by "[ml]" and "[fl]", in plain lines,
// in list items and beside a picture, typeset from the editor's menu and written by the viewer's
// "PDF-файл". Read back with pdftotext -bbox every word of the source is on the page once and in
// order and inside the text area (within the two points the words' boxes of the text layer may
// stand off their letters), every link area of the PDF (pypdf) lies inside it too, and the
// viewer's pages hold no ink right of their text area.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"

namespace {

class SpecSetLinkBreaks : public SpecSetFromMenuTest {};

// The words before a link: as many as the line's place asks.
std::string WordsBefore(int n) {
  static const char* const words[] = {"дорога", "вела", "через", "поле", "к", "старому", "мосту", "над", "рекой"};
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(words[i % std::size(words)]) + " ";
  return out;
}

// The links: five words, and some ninety-five letters in eleven words (narrower than a line, wider
// than what is left of most lines), and one word wider than any column.
const char* const kFiveWords = "пять слов одной длинной ссылки";
const char* const kNinetyFive = "подробное описание порядка работы всех служб предприятия находится в отдельном справочнике";
std::string WideWord() {
  std::string word;
  for (int i = 0; i < 9; ++i) word += "адрескаталога";
  return word;
}

// The text as the page shows it: the words without blanks and hyphens (a word hyphenated at a line
// end is one word again).
QString Squeezed(const QString& text) {
  QString out;
  for (const QChar c : text)
    if (!c.isSpace() && c != QLatin1Char('-')) out += c;
  return out;
}

TEST_F(SpecSetLinkBreaks, LinksBreakBetweenTheirWordsAndStayInsideTheTextArea) {
  ASSERT_NO_FATAL_FAILURE(TypesetWithoutPageNumbers());
  const std::string picture = ProgramFile("рядом.png");
  QImage grey(120, 160, QImage::Format_RGB32);
  grey.fill(QColor(200, 200, 200));
  ASSERT_TRUE(grey.save(QString::fromStdString(Cp1251ToUtf8(picture)), "png"));
  // Each kind of line: what opens it, what stands before and after its text, what closes it.
  const struct {
    const char* name;
    std::string open, before, after, close;
  } kinds[] = {
      {"paragraph", "[p]Абзацы.[/p]\r\n", "[pp]", "[/p]", ""},
      {"centred paragraph", "[p]По середине.[/p]\r\n", "[pp][ml]", "[/p]", ""},
      {"spread paragraph", "[p]По ширине.[/p]\r\n", "[pp]", "[fl][/p]", ""},
      {"plain line", "[p]Строки.[/p]\r\n", "", "", ""},
      {"list item",
       "[p]Список.[/p]\r\n[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
       "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n",
       "[li]", "", "[/l]\r\n"},
  };
  const std::string links[] = {kFiveWords, kNinetyFive, "до " + WideWord() + " после"};
  std::string text, shown;
  int target = 0;
  auto line = [&](const std::string& before, const std::string& after, int words, const std::string& link) {
    const std::string address = "https://example.org/" + std::to_string(++target);
    text += before + WordsBefore(words) + "[r](" + address + ",\"" + link + "\") конец." + after + "\r\n";
    shown += WordsBefore(words) + link + " конец.";
  };
  for (const auto& kind : kinds) {
    text += kind.open;
    shown += kind.open.substr(3, kind.open.find("[/p]") - 3);
    int item = 0;
    for (const std::string& link : links)
      for (int words = 0; words <= 12; ++words) {
        // A list item's number stands before its text.
        if (!kind.close.empty()) shown += std::to_string(++item) + ".";
        line(kind.before, kind.after, words, link);
      }
    text += kind.close;
  }
  // Beside a picture: the lines after it flow in the column beside it.
  text += "[p]Рядом.[/p]\r\n";
  shown += "Рядом.";
  for (const std::string& link : links)
    for (int words = 0; words <= 6; words += 2) {
      text += "[g](src=\"рядом.png\" align=\"left\")\r\n";
      line("", "[/p]", words, link);
      text += "\r\n";
    }

  ASSERT_NO_FATAL_FAILURE(TypesetAllSpecSetPages(ProgramFile("ссылки.txt"), text));
  const int pages = SpecScreen().PageCount;
  const std::string pdf = ProgramFile("ссылки.pdf");
  SaveAllSpecSetPagesAsPdf(pdf);
  ASSERT_TRUE(FileExists(pdf));

  // The viewer: no ink right of the text area on any page.
  for (int p = 1; p <= pages; ++p) {
    const SpecPagePicture page = SpecViewerPagePicture(p);
    int past = -1;
    for (int y = std::max(page.top, 0); y < std::min(page.bottom, page.image.height()); ++y)
      for (int x = page.right + 2; x < page.image.width(); ++x)
        if (page.Dark(x, y)) past = std::max(past, x);
    EXPECT_LT(past, 0) << "viewer page " << p << ": ink to x " << past << ", text area to " << page.right;
  }

  // Paper: every word inside the text area, every word of the source once and in order.
  const double pt = 72.0 / SpecPrinterDpi;
  int marginX = 0, marginY = 0;
  SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  const double areaLeft = marginX * pt, areaRight = (SpecPrinterPageWidth - marginX) * pt;
  const std::vector<std::vector<SpecPdfWordLine>> words = SpecPdfWordLines(pdf);
  ASSERT_EQ(words.size(), static_cast<size_t>(pages));
  QString read;
  for (int p = 0; p < pages; ++p) {
    for (const SpecPdfWordLine* l : SpecPdfLinesTopDown(words[static_cast<size_t>(p)]))
      for (const SpecPdfWord& w : *l) {
        EXPECT_GE(w.left, areaLeft - 2) << "page " << p + 1 << ": " << w.text.toStdString();
        EXPECT_LE(w.right, areaRight + 2) << "page " << p + 1 << ": " << w.text.toStdString();
        read += w.text;
      }
  }
  EXPECT_EQ(Squeezed(read).toStdString(), Squeezed(ToQt(shown)).toStdString());
  // The link areas: on the sheet, inside the text area.
  const std::vector<std::vector<SpecPdfLinkArea>> areas = SpecPdfLinkAreasOfPages(pdf);
  int count = 0;
  for (size_t p = 0; p < areas.size(); ++p)
    for (const SpecPdfLinkArea& a : areas[p]) {
      ++count;
      EXPECT_GE(a.left, areaLeft - 2) << "page " << p + 1 << " " << a.uri;
      EXPECT_LE(a.right, areaRight + 2) << "page " << p + 1 << " " << a.uri;
    }
  EXPECT_GE(count, target);
}

}  // namespace
