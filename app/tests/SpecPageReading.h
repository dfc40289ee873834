#pragma once
// Reading typeset pages as a user reads them, for the tests and the real-display checks that
// typeset documents from the editor's menu: a page of the viewer as it shows it, a page of the
// PDF as poppler draws it (pdftoppm, 96 pixels an inch, the reader's link frames left out) and
// the words poppler reads on it (pdftotext), the lines of ink at the start of a page's lines to
// set the viewer's page beside the PDF's, and the page numbers a generated report's contents
// gives beside the pages its headings stand on.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecViewerImage.h"

// A page picture in grey with the place of its text area.
struct SpecPagePicture {
  QImage image;
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Dark(int x, int y, int below = 128) const {
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < below;
  }
};

// A line of ink on a page: its rows, and the columns of its ink in a strip at the text's left
// edge, counted from the text area's left.
struct SpecInkLine {
  int top = 0, bottom = 0;
  std::vector<int> columns;
};

// The lines of ink of the rows top .. bottom (ink anywhere from the text's left - from to its
// right) and their columns from left - from to left + to.
inline std::vector<SpecInkLine> SpecInkLines(const SpecPagePicture& page, int top, int bottom, int from, int to) {
  std::vector<SpecInkLine> lines;
  bool inside = false;
  for (int y = top; y <= bottom; ++y) {
    bool ink = false;
    for (int x = page.left - from; x <= page.right && !ink; ++x) ink = page.Dark(x, y, 160);
    if (ink && !inside) lines.push_back({y, y, {}});
    if (ink) lines.back().bottom = y;
    inside = ink;
  }
  for (SpecInkLine& line : lines)
    for (int x = page.left - from; x <= page.left + to; ++x)
      for (int y = line.top; y <= line.bottom; ++y)
        if (page.Dark(x, y)) {
          line.columns.push_back(x - page.left);
          break;
        }
  return lines;
}

// Columns of one line that the other has no ink within two pixels of.
inline int SpecUnmatchedColumns(const std::vector<int>& a, const std::vector<int>& b) {
  int count = 0;
  for (const int x : a)
    if (std::none_of(b.begin(), b.end(), [x](int y) { return std::abs(x - y) <= 2; })) ++count;
  return count;
}

// A page of the viewer's image (from 1), as the viewer shows it.
inline SpecPagePicture SpecViewerPagePicture(int page) {
  const SpecRunState& r = SpecRun();
  SpecPagePicture result;
  result.image = SpecViewerPages().PageImage(page - 1).convertToFormat(QImage::Format_Grayscale8);
  const int areaTop = r.TextTop - (r.ImagePageCount - 1) * r.SpecScreenPageHeight;
  result.left = r.TextLeft;
  result.top = areaTop;
  result.right = r.TextRight;
  result.bottom = areaTop + (r.TextBottom - r.TextTop);
  return result;
}

// A page of a PDF file (from 1) as poppler draws it at 96 pixels an inch, inside the margins of
// the A4 sheet; the link annotations' frames are the reader's, not the page's.
inline SpecPagePicture SpecPdfPagePicture(const std::string& pdf, int page) {
  QProcess p;
  const QString n = QString::number(page);
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-gray"),
                                       QStringLiteral("-png"), QStringLiteral("-hide-annotations"), QStringLiteral("-f"), n,
                                       QStringLiteral("-l"), n, QString::fromStdString(Cp1251ToUtf8(pdf))});
  p.waitForFinished(60000);
  SpecPagePicture result;
  result.image = QImage::fromData(p.readAllStandardOutput()).convertToFormat(QImage::Format_Grayscale8);
  int mx = 0, my = 0;
  SpecPageMargins(96, 96, mx, my);
  result.left = mx;
  result.top = my;
  result.right = result.image.width() - mx;
  result.bottom = result.image.height() - my;
  return result;
}

// The words poppler reads on a page of a PDF file (from 1), laid out in lines as on the page;
// Windows-1251.
inline std::string SpecPdfPageWords(const std::string& pdf, int page) {
  QProcess p;
  const QString n = QString::number(page);
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-layout"),
                                        QString::fromStdString(Cp1251ToUtf8(pdf)), QStringLiteral("-")});
  p.waitForFinished(60000);
  return FromQt(QString::fromUtf8(p.readAllStandardOutput()));
}

// The entries of the contents of a generated report (SpecSetSampleDocument.h) read on its page:
// chapter -> the page number the entry gives.
inline std::map<int, int> SpecContentsPages(const std::string& words) {
  std::map<int, int> listed;
  const QRegularExpression entry(QStringLiteral("^\\s*(\\d+)\\.\\s*Раздел (\\d+) .*?\\.{3,}\\s*(\\d+)\\s*$"));
  for (const QString& line : ToQt(words).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = entry.match(line);
    if (m.hasMatch()) listed[m.captured(2).toInt()] = m.captured(3).toInt();
  }
  return listed;
}

// The first page from 2 (words[p] the words of page p) on which a line begins with the heading
// as a whole; 0 when none does.
inline int SpecHeadingPage(const std::vector<std::string>& words, const std::string& heading) {
  for (size_t p = 2; p < words.size(); ++p) {
    const std::string& text = words[p];
    for (size_t at = text.find(heading); at != std::string::npos; at = text.find(heading, at + 1)) {
      const size_t lineStart = text.rfind('\n', at) + 1;
      const size_t end = at + heading.size();
      if (Trim(text.substr(lineStart, at - lineStart)).empty() &&
          (end == text.size() || text[end] == '\n' || text[end] == ' '))
        return static_cast<int>(p);
    }
  }
  return 0;
}
