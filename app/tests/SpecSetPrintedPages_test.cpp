// A long report with every element the markup offers, typeset from the editor's menu and shown in
// the viewer, then written by the viewer's "PDF-файл" and printed by its print button on Qt's PDF
// printer, both read back as a PDF reader reads them: poppler draws their pages (pdftoppm) and
// finds their words (pdftotext -bbox). Each page of the PDF and of the print holds its lines where
// the viewer's page holds them, at the printed page's scale, with nothing below the text area or
// past its right edge; every word the viewer shows is a word of the PDF's text, none glued to the
// next, and a gap parts the words on the page's picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "app/tests/SpecSetSampleDocument.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

namespace {

// The words of a text: its runs of letters.
std::vector<QString> LetterRuns(const QString& text) {
  static const QRegularExpression letters(QStringLiteral("[\\p{L}]+"));
  std::vector<QString> runs;
  for (auto it = letters.globalMatch(text); it.hasNext();) runs.push_back(it.next().captured(0));
  return runs;
}

class SpecSetPrintedPages : public SpecSetFromMenuTest {
 protected:
  void SetUp() override {
    SpecSetFromMenuTest::SetUp();
    if (IsSkipped()) return;
    // Running titles of two lines at the top and the bottom of every page, the page numbers.
    TSpecSetParams params;
    params.TopColont = true;
    params.TopTitle.Text = "Отчёт лаборатории[br]измерений и испытаний";
    params.DownColont = true;
    params.DownTitle.Text = "Отдел измерений[br]лаборатория номер два";
    // The numbers at the foot's right, clear of the titles in the middle.
    params.NumPage = 6;
    TIniFile ini(ProgramFile("Korvix.ini"));
    SaveSpecSetParams(ini, params);
    ASSERT_TRUE(ini.UpdateFile());
  }

  // The report written with its picture and tables beside it, typeset from the editor's menu with
  // every page shown; the words it is made of.
  void TypesetReport() {
    ASSERT_TRUE(WriteSpecSamplePicture(ProgramFile("схема.png")));
    ASSERT_TRUE(WriteSpecSampleTable(ProgramFile("длинная.tbl"), 100));
    ASSERT_TRUE(WriteSpecSampleTable(ProgramFile("короткая.tbl"), 12));
    const SpecSampleDocument doc = MakeSpecFullReport(12, "длинная.tbl", "короткая.tbl", "схема.png");
    const std::string source = ProgramFile("отчёт.txt");
    ASSERT_TRUE(WriteFileAtomic(source, doc.Text));
    std::string table;
    ASSERT_TRUE(ReadWholeFile(ProgramFile("длинная.tbl"), table));
    for (const std::string& text : {doc.Text, table, std::string("Отдел измерений лаборатория номер два")})
      for (const QString& w : LetterRuns(ToQt(text))) words.insert(w);
    TFormShowFile2* editor = ShowInEditor(source);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ShowAllSpecSetPages(editor));
    pages = SpecScreen().PageCount;
    ASSERT_GE(pages, 8);
  }
  // The viewer's "PDF-файл", all pages.
  std::string WritePdf() {
    const std::string pdf = ProgramFile("отчёт.pdf");
    SaveAllSpecSetPagesAsPdf(pdf);
    EXPECT_TRUE(FileExists(pdf));
    return pdf;
  }
  // The viewer's print button, all pages, on the PDF printer: the print dialog names the file.
  std::string Print() {
    const std::string pdf = ProgramFile("печать.pdf");
    PrintAllSpecSetPagesToPdf(pdf);
    return pdf;
  }

  // Each page of the file beside the viewer's (SpecPrintedPageApart): its rows of ink where the
  // viewer's are, nothing below the text area but the foot's rule and titles, nothing past the
  // text area's right edge.
  void ExpectViewerPlaces(const std::string& pdf, const char* what) {
    const SpecRunState& r = SpecRun();
    const std::vector<QImage> images = SpecPdfPageImages(pdf, 96);
    ASSERT_EQ(images.size(), static_cast<size_t>(pages));
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(std::string(what) + " page " + std::to_string(p));
      for (const std::string& fault : SpecPrintedPageApart(SpecViewerPagePicture(p), images[static_cast<size_t>(p - 1)],
                                                           r.HeaderGap, r.FooterGap))
        ADD_FAILURE() << fault;
    }
  }

  // Every word of the file's text is a word of the report, or a part of one cut at a line's end
  // (a head ending in "-", a tail at a line's start); and on the page's picture at 200 pixels an
  // inch every line of words has a gap between each two of its words.
  void ExpectWordsApart(const std::string& pdf, const char* what) {
    const std::vector<std::vector<SpecPdfWordLine>> text = SpecPdfWordLines(pdf);
    const std::vector<QImage> images = SpecPdfPageImages(pdf, 200);
    ASSERT_EQ(text.size(), static_cast<size_t>(pages));
    ASSERT_EQ(images.size(), static_cast<size_t>(pages));
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(std::string(what) + " page " + std::to_string(p));
      const std::vector<SpecPdfWordLine>& lines = text[static_cast<size_t>(p - 1)];
      ASSERT_FALSE(lines.empty());
      const QImage& picture = images[static_cast<size_t>(p - 1)];
      const double px = 200.0 / 72;
      for (const SpecPdfWordLine& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
          const QString& text = line[i].text;
          for (const QString& run : LetterRuns(text)) {
            const bool whole = words.count(run) > 0;
            const bool head = !whole && i + 1 == line.size() && text.endsWith(run + QLatin1Char('-')) &&
                              std::any_of(words.begin(), words.end(), [&run](const QString& w) { return w.startsWith(run); });
            const bool tail = !whole && i == 0 && text.startsWith(run) &&
                              std::any_of(words.begin(), words.end(), [&run](const QString& w) { return w.endsWith(run); });
            EXPECT_TRUE(whole || head || tail) << "\"" << run.toStdString() << "\" in \"" << text.toStdString() << "\"";
          }
        }
        // Gaps of four pixels or more with no ink across the line's letters: a word gap is some
        // seven, the gap between two letters of a word less than four.
        // The middle third of the letters' band, where every letter has ink: a rule under the
        // line (a frame's, a table's) may pass through the band's foot.
        const double third = (line.front().bottom - line.front().top) / 3;
        const int top = static_cast<int>((line.front().top + third) * px), bottom = static_cast<int>((line.front().bottom - third) * px);
        std::vector<bool> ink(static_cast<size_t>(picture.width()), false);
        for (int y = std::max(0, top); y <= std::min(bottom, picture.height() - 1); ++y) {
          const uchar* row = picture.constScanLine(y);
          for (int x = 0; x < picture.width(); ++x) ink[static_cast<size_t>(x)] = ink[static_cast<size_t>(x)] || row[x] < 128;
        }
        int gaps = 0, run = 0;
        for (int x = static_cast<int>(line.front().left * px); x <= static_cast<int>(line.back().right * px); ++x) {
          run = ink[static_cast<size_t>(std::clamp(x, 0, picture.width() - 1))] ? 0 : run + 1;
          if (run == 4) ++gaps;
        }
        QString said;
        for (const SpecPdfWord& w : line) said += w.text + QLatin1Char(' ');
        EXPECT_GE(gaps, static_cast<int>(line.size()) - 1) << "the line \"" << said.toStdString() << "\"";
        // A picture's title, wider than its picture, keeps its word gaps as the viewer shows them:
        // across the whole band of its letters each gap is some eight pixels, where a gap
        // narrowed to the picture's width is four, no wider than some gaps between letters.
        if (line.front().text == QStringLiteral("Рисунок")) {
          std::vector<int> blank;
          int length = 0;
          for (int x = static_cast<int>(line.front().left * px); x <= static_cast<int>(line.back().right * px); ++x) {
            bool any = false;
            for (int y = static_cast<int>(line.front().top * px); y <= static_cast<int>(line.front().bottom * px) && !any; ++y)
              any = picture.rect().contains(x, y) && qGray(picture.pixel(x, y)) < 128;
            if (!any) ++length;
            else if (length > 0) blank.push_back(std::exchange(length, 0));
          }
          std::sort(blank.rbegin(), blank.rend());
          ASSERT_GE(blank.size() + 1, line.size()) << said.toStdString();
          EXPECT_GE(blank[line.size() - 2], 6) << "the title \"" << said.toStdString() << "\"";
        }
      }
    }
  }

  // Every word of the file's text stands over its own letters on the page's picture
  // (SpecWordsOffTheirLetters): words in justified lines, headings, table cells, a picture's
  // title, list items, links and the running titles alike.
  void ExpectWordsOverTheirLetters(const std::string& pdf, const char* what) {
    int checked = 0;
    const std::vector<std::string> off = SpecWordsOffTheirLetters(pdf, what, pages, checked);
    EXPECT_GT(checked, 100 * pages);
    EXPECT_TRUE(off.empty()) << off.size() << " of " << checked << " words off their letters, the first:\n"
                             << [&off] {
                                  std::string first;
                                  for (size_t i = 0; i < off.size() && i < 25; ++i) first += off[i] + "\n";
                                  return first;
                                }();
  }

  int pages = 0;
  std::set<QString> words;
};

TEST_F(SpecSetPrintedPages, ThePdfAndThePrintHoldTheViewersLinesInsideTheTextArea) {
  TypesetReport();
  if (HasFatalFailure()) return;
  ExpectViewerPlaces(WritePdf(), "PDF");
  ExpectViewerPlaces(Print(), "print");
}

TEST_F(SpecSetPrintedPages, EveryWordOfTheViewerStandsApartInThePdfAndThePrint) {
  TypesetReport();
  if (HasFatalFailure()) return;
  ExpectWordsApart(WritePdf(), "PDF");
  ExpectWordsApart(Print(), "print");
}

TEST_F(SpecSetPrintedPages, EveryWordOfThePdfAndThePrintStandsOverItsLetters) {
  TypesetReport();
  if (HasFatalFailure()) return;
  ExpectWordsOverTheirLetters(WritePdf(), "PDF");
  ExpectWordsOverTheirLetters(Print(), "print");
}

}  // namespace
