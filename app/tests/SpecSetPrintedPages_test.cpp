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

// A word poppler finds on a page, its box in points from the page's top left corner.
struct PdfWord {
  double left = 0, top = 0, right = 0, bottom = 0;
  QString text;
};
// The words of one line of a page, left to right.
using PdfLine = std::vector<PdfWord>;

// The lines of words of each page of a PDF file (entry 0 page 1): words that share their box's
// top, left to right.
std::vector<std::vector<PdfLine>> PdfLines(const std::string& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(Cp1251ToUtf8(pdf)), QStringLiteral("-")});
  p.waitForFinished(-1);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression item(QStringLiteral(
      "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  std::vector<std::vector<PdfLine>> pages;
  for (auto it = item.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == QStringLiteral("<page ")) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    std::vector<PdfLine>& lines = pages.back();
    const PdfWord w{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble(), m.captured(5)};
    const auto same = std::find_if(lines.begin(), lines.end(), [&w](const PdfLine& l) { return std::abs(l.front().top - w.top) < 0.5; });
    if (same == lines.end()) lines.push_back({w});
    else same->push_back(w);
  }
  for (std::vector<PdfLine>& lines : pages)
    for (PdfLine& l : lines) std::sort(l.begin(), l.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
  return pages;
}

// The pages of a PDF file drawn by poppler at dpi, in grey, the reader's link frames left out
// (entry 0 page 1), drawn into files beside it.
std::vector<QImage> PdfPageImages(const std::string& pdf, int dpi) {
  const QString stem = QString::fromStdString(Cp1251ToUtf8(pdf)) + QStringLiteral("-") + QString::number(dpi);
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                                       QStringLiteral("-hide-annotations"), QString::fromStdString(Cp1251ToUtf8(pdf)), stem});
  p.waitForFinished(-1);
  std::vector<QImage> pages;
  for (int n = 1;; ++n) {
    QImage page;
    for (int digits = 1; digits <= 3 && page.isNull(); ++digits)
      page.load(stem + QStringLiteral("-") + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')) + QStringLiteral(".png"));
    if (page.isNull()) break;
    pages.push_back(page.convertToFormat(QImage::Format_Grayscale8));
  }
  return pages;
}

// The words of a text: its runs of letters.
std::vector<QString> LetterRuns(const QString& text) {
  static const QRegularExpression letters(QStringLiteral("[\\p{L}]+"));
  std::vector<QString> runs;
  for (auto it = letters.globalMatch(text); it.hasNext();) runs.push_back(it.next().captured(0));
  return runs;
}

class SpecSetPrintedPages : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"pdftotext", "pdftoppm"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) GTEST_SKIP() << tool << " is missing";
    RegisterKorvixParts();
    SpecOpenPdfFile = [](const std::string&) {};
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
  void TearDown() override {
    if (FormShowFileC) FormShowFileC->close();
    if (FormShowFile2) CloseEditor(FormShowFile2);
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
    const std::vector<QImage> images = PdfPageImages(pdf, 96);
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
    const std::vector<std::vector<PdfLine>> text = PdfLines(pdf);
    const std::vector<QImage> images = PdfPageImages(pdf, 200);
    ASSERT_EQ(text.size(), static_cast<size_t>(pages));
    ASSERT_EQ(images.size(), static_cast<size_t>(pages));
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(std::string(what) + " page " + std::to_string(p));
      const std::vector<PdfLine>& lines = text[static_cast<size_t>(p - 1)];
      ASSERT_FALSE(lines.empty());
      const QImage& picture = images[static_cast<size_t>(p - 1)];
      const double px = 200.0 / 72;
      for (const PdfLine& line : lines) {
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
        for (const PdfWord& w : line) said += w.text + QLatin1Char(' ');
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

  // Every word of the file's text stands over its own letters on the page's picture at 200 pixels
  // an inch: the runs of ink of a line's letters (columns of ink side by side; rules and a
  // picture's edge, ink across the gaps between words, left out) go each to the word whose box
  // holds its middle, and the runs of a word begin
  // and end where its box does, within less than half a letter of the word (the leading of an
  // italic letter, the tail of a comma). Words in justified lines, headings, table cells, a
  // picture's title, list items, links and the running titles alike.
  void ExpectWordsOverTheirLetters(const std::string& pdf, const char* what) {
    const std::vector<std::vector<PdfLine>> text = PdfLines(pdf);
    const std::vector<QImage> images = PdfPageImages(pdf, 200);
    ASSERT_EQ(text.size(), static_cast<size_t>(pages));
    ASSERT_EQ(images.size(), static_cast<size_t>(pages));
    const double px = 200.0 / 72;
    int checked = 0;
    std::vector<std::string> off;
    for (int p = 1; p <= pages; ++p) {
      const QImage& picture = images[static_cast<size_t>(p - 1)];
      for (const PdfLine& line : text[static_cast<size_t>(p - 1)]) {
        const int from = std::max(0, static_cast<int>(line.front().left * px) - 40);
        const int to = std::min(picture.width() - 1, static_cast<int>(line.back().right * px) + 40);
        // The letters' band below its upper third, where every letter and every point and comma
        // has ink and no letter of the line above reaches.
        const double third = (line.front().bottom - line.front().top) / 3;
        const int top = std::max(0, static_cast<int>((line.front().top + third) * px));
        const int bottom = std::min(picture.height() - 1, static_cast<int>(line.front().bottom * px));
        // The gaps between the line's words.
        std::vector<std::pair<double, double>> gaps;
        for (size_t i = 0; i + 1 < line.size(); ++i) gaps.emplace_back(line[i].right * px, line[i + 1].left * px);
        std::vector<bool> ink(static_cast<size_t>(to + 1), false);
        for (int y = top; y <= bottom; ++y) {
          const uchar* row = picture.constScanLine(y);
          int dark = 0;
          for (int x = from; x <= to; ++x) dark += row[x] < 128;
          // A rule across the line (a table's, a frame's) is no letter.
          if (dark > (to - from) * 6 / 10) continue;
          for (int x = from; x <= to;) {
            if (row[x] >= 128) {
              ++x;
              continue;
            }
            const int start = x;
            while (x <= to && row[x] < 128) ++x;
            // Nor is ink that runs on over a gap between two words: the edge of a picture the
            // line touches.
            if (std::any_of(gaps.begin(), gaps.end(), [start, x](const auto& g) { return start <= g.first && x - 1 >= g.second; }))
              continue;
            for (int k = start; k < x; ++k) ink[static_cast<size_t>(k)] = true;
          }
        }
        // The runs of ink, each given to the word whose box holds its middle.
        std::vector<std::pair<int, int>> extent(line.size(), {-1, -1});
        for (int x = from; x <= to;) {
          if (!ink[static_cast<size_t>(x)]) {
            ++x;
            continue;
          }
          const int start = x;
          while (x <= to && ink[static_cast<size_t>(x)]) ++x;
          const double middle = (start + x - 1) / 2.0 / px;
          for (size_t i = 0; i < line.size(); ++i)
            if (middle >= line[i].left && middle <= line[i].right) {
              auto& e = extent[i];
              e.first = e.first < 0 ? start : std::min(e.first, start);
              e.second = std::max(e.second, x - 1);
            }
        }
        for (size_t i = 0; i < line.size(); ++i) {
          const PdfWord& w = line[i];
          const int letters = std::max<int>(1, static_cast<int>(w.text.size()));
          const double left = w.left * px, right = w.right * px;
          const double slack = std::max(3.0, 0.45 * (right - left) / letters);
          ++checked;
          const auto& e = extent[i];
          if (e.first >= 0 && std::abs(e.first - left) <= slack && std::abs(e.second + 1 - right) <= slack) continue;
          off.push_back(std::string(what) + " page " + std::to_string(p) + " \"" + w.text.toStdString() + "\": box " +
                        std::to_string(static_cast<int>(left)) + "-" + std::to_string(static_cast<int>(right)) +
                        ", its letters " + std::to_string(e.first) + "-" + std::to_string(e.second + 1));
        }
      }
    }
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
