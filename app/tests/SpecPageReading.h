#pragma once
// Reading typeset pages as a user reads them, for the tests and the real-display checks that
// typeset documents from the editor's menu: a page of the viewer as it shows it, a page of the
// PDF as poppler draws it (pdftoppm, 96 pixels an inch, the reader's link frames left out), the
// words poppler reads on it (pdftotext) and the boxes it finds them in, each over its own
// letters, the lines of ink at the start of a page's lines to set the viewer's page beside the
// PDF's, a printed page's rows of ink beside the viewer's at the printed page's scale, and the
// page numbers a generated report's contents gives beside the pages its headings stand on.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"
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

// The columns from left - from to left + to that hold ink in the rows top .. bottom, counted from
// the text area's left.
inline std::vector<int> SpecInkColumns(const SpecPagePicture& page, int top, int bottom, int from, int to) {
  std::vector<int> columns;
  for (int x = page.left - from; x <= page.left + to; ++x)
    for (int y = top; y <= bottom; ++y)
      if (page.Dark(x, y)) {
        columns.push_back(x - page.left);
        break;
      }
  return columns;
}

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
  for (SpecInkLine& line : lines) line.columns = SpecInkColumns(page, line.top, line.bottom, from, to);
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

// A page of a PDF file (from 1) as poppler draws it at dpi pixels an inch (the viewer's 96 unless
// said), inside the margins of the A4 sheet; the link annotations' frames are the reader's, not
// the page's.
inline SpecPagePicture SpecPdfPagePicture(const std::string& pdf, int page, int dpi = 96) {
  QProcess p;
  const QString n = QString::number(page);
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                       QStringLiteral("-png"), QStringLiteral("-hide-annotations"), QStringLiteral("-f"), n,
                                       QStringLiteral("-l"), n, QString::fromStdString(Cp1251ToUtf8(pdf))});
  p.waitForFinished(-1);
  SpecPagePicture result;
  result.image = QImage::fromData(p.readAllStandardOutput()).convertToFormat(QImage::Format_Grayscale8);
  int mx = 0, my = 0;
  SpecPageMargins(dpi, dpi, mx, my);
  result.left = mx;
  result.top = my;
  result.right = result.image.width() - mx;
  result.bottom = result.image.height() - my;
  return result;
}

// Where the viewer's page stands on a printed sheet: the sheet holds one page image of the output
// pass (A4, SpecPrinterPageWidth x SpecPrinterPageHeight printer pixels) as large as it fits,
// centred (the whole sheet of a PDF written from the viewer), and down the page a viewer row is
// SpecScaleY printer pixels from the text area's top (the printed page's scale).
struct SpecSheetPlacement {
  double left = 0, top = 0, scale = 1;  // sheet pixels per printer pixel
  int marginX = 0, marginY = 0;         // the text area's margins in printer pixels
  int viewerTop = 0;                    // the viewer's text area top
  SpecSheetPlacement(int sheetWidth, int sheetHeight, int viewerTextTop) : viewerTop(viewerTextTop) {
    scale = std::min(static_cast<double>(sheetWidth) / SpecPrinterPageWidth, static_cast<double>(sheetHeight) / SpecPrinterPageHeight);
    left = (sheetWidth - SpecPrinterPageWidth * scale) / 2;
    top = (sheetHeight - SpecPrinterPageHeight * scale) / 2;
    SpecPageMargins(SpecPrinterDpi, SpecPrinterDpi, marginX, marginY);
  }
  double X(double printerX) const { return left + printerX * scale; }
  double Y(double printerY) const { return top + printerY * scale; }
  // A sheet row as a viewer row, and a viewer row as a sheet row.
  double ToViewer(double row) const { return viewerTop + (row - Y(marginY)) / (static_cast<double>(SpecScaleY) * scale); }
  double ToSheet(double viewerRow) const { return Y(marginY + (viewerRow - viewerTop) * static_cast<double>(SpecScaleY)); }
};

// A printed sheet (a page of a print on Qt's PDF printer as poppler draws it) with the place of the
// text area of the page image it holds (SpecSheetPlacement).
inline SpecPagePicture SpecPrintedSheetPicture(const QImage& sheet) {
  const SpecSheetPlacement at(sheet.width(), sheet.height(), 0);
  SpecPagePicture printed;
  printed.image = sheet.convertToFormat(QImage::Format_Grayscale8);
  printed.left = static_cast<int>(std::lround(at.X(at.marginX)));
  printed.right = static_cast<int>(std::lround(at.X(SpecPrinterPageWidth - at.marginX)));
  printed.top = static_cast<int>(std::lround(at.Y(at.marginY)));
  printed.bottom = static_cast<int>(std::lround(at.Y(SpecPrinterPageHeight - at.marginY)));
  return printed;
}

// The row of a printed page (of the PDF or of the print) where the viewer's row stands: down the
// page the printed text area holds the viewer's at its scale.
inline int SpecPrintedRow(const SpecPagePicture& viewer, const SpecPagePicture& printed, double viewerRow) {
  const double scale = static_cast<double>(printed.bottom - printed.top) / (viewer.bottom - viewer.top);
  return static_cast<int>(std::lround(printed.top + (viewerRow - viewer.top) * scale));
}

// A printed page beside the viewer's page, read at 96 pixels an inch, the sheet placed as
// SpecSheetPlacement says. Its rows of ink (titles, lines, pictures, rules) taken to the viewer's
// rows stand where the viewer's do: each band of ink begins and ends within 2.5 rows of where a
// band of the viewer begins and ends (two of the viewer's lines may touch on paper and make one),
// and each band of the viewer but its one-pixel rules begins where one begins on paper, or inside
// one. Nothing stands below the text area but the rule under it and what follows the rule,
// nothing on the rule, nothing past the text area's right edge. Gives what stands apart, empty
// when nothing does. headerGap and footerGap: the viewer's distances of its titles from the text.
inline std::vector<std::string> SpecPrintedPageApart(const SpecPagePicture& viewer, const QImage& sheet, int headerGap,
                                                     int footerGap) {
  std::vector<std::string> apart;
  const std::vector<SpecInkLine> shown = SpecInkLines(viewer, viewer.top - 2 * headerGap, viewer.bottom + 3 * footerGap, 10, 10);
  const SpecSheetPlacement at(sheet.width(), sheet.height(), viewer.top);
  const SpecPagePicture printed = SpecPrintedSheetPicture(sheet);
  // The tops of tall letters, drawn finer than the viewer's, may stand a row apart from their
  // line: one band.
  std::vector<SpecInkLine> paper;
  for (const SpecInkLine& b : SpecInkLines(printed, static_cast<int>(at.Y(0)), static_cast<int>(at.Y(SpecPrinterPageHeight)) - 1, 10, 10))
    if (!paper.empty() && b.top <= paper.back().bottom + 2) paper.back().bottom = b.bottom;
    else paper.push_back(b);
  const auto near = [](double a, int b) { return std::abs(a - b) <= 2.5; };
  std::string bands;
  for (const SpecInkLine& b : shown) bands += " " + std::to_string(b.top) + "-" + std::to_string(b.bottom);
  for (const SpecInkLine& b : paper) {
    const double from = at.ToViewer(b.top), to = at.ToViewer(b.bottom);
    if (std::none_of(shown.begin(), shown.end(), [&](const SpecInkLine& s) { return near(from, s.top); }) ||
        std::none_of(shown.begin(), shown.end(), [&](const SpecInkLine& s) { return near(to, s.bottom); }))
      apart.push_back("rows " + std::to_string(b.top) + "-" + std::to_string(b.bottom) + " stand at the viewer's " +
                      std::to_string(from) + "-" + std::to_string(to) + "; the viewer's bands:" + bands);
  }
  for (const SpecInkLine& s : shown)
    if (s.bottom > s.top && std::none_of(paper.begin(), paper.end(), [&](const SpecInkLine& b) {
          return near(at.ToViewer(b.top), s.top) || (at.ToViewer(b.top) < s.top && at.ToViewer(b.bottom) > s.top);
        }))
      apart.push_back("the viewer's band " + std::to_string(s.top) + "-" + std::to_string(s.bottom) + " is not on paper");
  // The viewer's rule stands 10 of its rows under the text area.
  const int rule = static_cast<int>(std::lround(at.ToSheet(viewer.bottom + 10)));
  for (const SpecInkLine& b : paper)
    if (b.bottom > printed.bottom + 1 && (b.top < rule - 2 || (b.top <= rule + 1 && b.bottom > rule + 2)))
      apart.push_back("rows " + std::to_string(b.top) + "-" + std::to_string(b.bottom) + " below the text area (" +
                      std::to_string(printed.bottom) + ") before or on the rule at " + std::to_string(rule));
  for (int y = printed.top; y <= printed.bottom; ++y)
    for (int x = printed.right + 2; x < printed.image.width(); ++x)
      if (printed.Dark(x, y)) {
        apart.push_back("ink at " + std::to_string(x) + "," + std::to_string(y) + " past the right edge " +
                        std::to_string(printed.right));
        return apart;
      }
  return apart;
}

// The page count pdfinfo reads from a PDF file; -1 when it could not read it.
inline int SpecPdfPageCount(const std::string& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {QString::fromUtf8(Cp1251ToUtf8(pdf))});
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return -1;
  const std::string info = p.readAllStandardOutput().toStdString();
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The words poppler reads on a page of a PDF file (from 1), laid out in lines as on the page;
// Windows-1251.
inline std::string SpecPdfPageWords(const std::string& pdf, int page) {
  QProcess p;
  const QString n = QString::number(page);
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-layout"),
                                        QString::fromStdString(Cp1251ToUtf8(pdf)), QStringLiteral("-")});
  p.waitForFinished(-1);
  return FromQt(QString::fromUtf8(p.readAllStandardOutput()));
}

// A word poppler finds on a page of a PDF file (pdftotext -bbox), its box in points from the
// page's top left corner.
struct SpecPdfWord {
  double left = 0, top = 0, right = 0, bottom = 0;
  QString text;
};
// The words of one line of a page, left to right.
using SpecPdfWordLine = std::vector<SpecPdfWord>;

// The lines of words of each page of a PDF file (entry 0 page 1): words that share their box's
// top, left to right.
inline std::vector<std::vector<SpecPdfWordLine>> SpecPdfWordLines(const std::string& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(Cp1251ToUtf8(pdf)), QStringLiteral("-")});
  p.waitForFinished(-1);
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression item(QStringLiteral(
      "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  std::vector<std::vector<SpecPdfWordLine>> pages;
  for (auto it = item.globalMatch(out); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0) == QStringLiteral("<page ")) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) continue;
    std::vector<SpecPdfWordLine>& lines = pages.back();
    const SpecPdfWord w{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                        m.captured(4).toDouble(), m.captured(5)};
    const auto same =
        std::find_if(lines.begin(), lines.end(), [&w](const SpecPdfWordLine& l) { return std::abs(l.front().top - w.top) < 0.5; });
    if (same == lines.end()) lines.push_back({w});
    else same->push_back(w);
  }
  for (std::vector<SpecPdfWordLine>& lines : pages)
    for (SpecPdfWordLine& l : lines)
      std::sort(l.begin(), l.end(), [](const SpecPdfWord& a, const SpecPdfWord& b) { return a.left < b.left; });
  return pages;
}

// The lines of a page (as SpecPdfWordLines gives them) from its top down.
inline std::vector<const SpecPdfWordLine*> SpecPdfLinesTopDown(const std::vector<SpecPdfWordLine>& page) {
  std::vector<const SpecPdfWordLine*> lines;
  for (const SpecPdfWordLine& line : page) lines.push_back(&line);
  std::sort(lines.begin(), lines.end(), [](const auto* a, const auto* b) { return a->front().top < b->front().top; });
  return lines;
}

// The link areas of a page of a PDF file as pypdf reads them: the address (empty for a link into
// the document) and the rectangle, in points from the page's top left corner.
struct SpecPdfLinkArea {
  std::string uri;
  double left = 0, top = 0, right = 0, bottom = 0;
};
// The link areas of every page (entry 0 page 1), read in one start of pypdf.
inline std::vector<std::vector<SpecPdfLinkArea>> SpecPdfLinkAreasOfPages(const std::string& file) {
  QProcess p;
  // A module of the working folder cannot stand in for pypdf.
  p.setWorkingDirectory(QStringLiteral("/"));
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys\nfrom pypdf import PdfReader\n"
                          "for n, page in enumerate(PdfReader(sys.argv[1]).pages):\n"
                          "    height = float(page.mediabox.height)\n"
                          "    print('page', n, 0, 0, 0, 0)\n"
                          "    for a in page.get('/Annots') or []:\n"
                          "        a = a.get_object()\n"
                          "        x1, y1, x2, y2 = [float(v) for v in a['/Rect']]\n"
                          "        uri = a['/A']['/URI'] if '/A' in a and '/URI' in a['/A'] else '-'\n"
                          "        print(uri, x1, height - y2, x2, height - y1)\n"),
           QString::fromStdString(Cp1251ToUtf8(file))});
  p.waitForFinished(-1);
  std::vector<std::vector<SpecPdfLinkArea>> pages;
  std::istringstream in(p.readAllStandardOutput().toStdString());
  SpecPdfLinkArea a;
  std::string page;
  while (in >> a.uri) {
    if (a.uri == "page") {
      in >> page >> a.left >> a.top >> a.right >> a.bottom;
      pages.emplace_back();
      continue;
    }
    in >> a.left >> a.top >> a.right >> a.bottom;
    if (a.uri == "-") a.uri.clear();
    if (!pages.empty()) pages.back().push_back(a);
  }
  return pages;
}
inline std::vector<SpecPdfLinkArea> SpecPdfLinkAreas(const std::string& file, int page) {
  const std::vector<std::vector<SpecPdfLinkArea>> pages = SpecPdfLinkAreasOfPages(file);
  return page >= 1 && page <= static_cast<int>(pages.size()) ? pages[static_cast<size_t>(page - 1)]
                                                            : std::vector<SpecPdfLinkArea>();
}

// The picture of each page of a PDF file the program wrote (one JPEG picture a page, entry 0 page
// 1), in colour, as poppler's pdfimages takes it out of the file, decoded at dpi pixels an inch
// (at most the 600 of the picture; the decoder's own scaling, much faster than pdftoppm's drawing
// of the whole page), into files beside it.
inline std::vector<QImage> SpecPdfPagePictures(const std::string& pdf, int dpi) {
  const QString stem = QString::fromStdString(Cp1251ToUtf8(pdf)) + QStringLiteral("-pictures");
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-j"), QStringLiteral("-p"), QString::fromStdString(Cp1251ToUtf8(pdf)), stem});
  p.waitForFinished(-1);
  const QFileInfo file(stem);
  const QStringList names = QDir(file.path()).entryList({file.fileName() + QStringLiteral("-*.jpg")}, QDir::Files, QDir::Name);
  std::vector<QImage> pages;
  for (int n = 1;; ++n) {
    const QString page = file.fileName() + QStringLiteral("-%1-").arg(n, 3, 10, QLatin1Char('0'));
    const auto name = std::find_if(names.begin(), names.end(), [&page](const QString& f) { return f.startsWith(page); });
    if (name == names.end()) break;
    QImageReader reader(file.path() + QLatin1Char('/') + *name);
    const QSize size = reader.size();
    reader.setScaledSize(size * (std::min(dpi, 600) / 600.0));
    pages.push_back(reader.read().convertToFormat(QImage::Format_RGB32));
  }
  return pages;
}

// The pages of a PDF file drawn by poppler at dpi, in grey, the reader's link frames left out
// (entry 0 page 1), drawn into files beside it.
inline std::vector<QImage> SpecPdfPageImages(const std::string& pdf, int dpi) {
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

// The words of a PDF file of pages pages that do not stand over their own letters on the page's
// picture at 200 pixels an inch, each told as what (the file's name in the test) + its page, its
// box and where its letters are; checked counts the words looked at. The runs of ink of a line's
// letters (columns of ink side by side; rules and a picture's edge, ink across the gaps between
// words, left out) go each to the word whose box holds its middle, and the runs of a word begin
// and end where its box does, within less than half a letter of the word (the leading of an
// italic letter, the tail of a comma). A file of another page count is one fault.
inline std::vector<std::string> SpecWordsOffTheirLetters(const std::string& pdf, const std::string& what, int pages,
                                                         int& checked) {
  const std::vector<std::vector<SpecPdfWordLine>> text = SpecPdfWordLines(pdf);
  const std::vector<QImage> images = SpecPdfPageImages(pdf, 200);
  checked = 0;
  if (text.size() != static_cast<size_t>(pages) || images.size() != static_cast<size_t>(pages))
    return {what + ": " + std::to_string(text.size()) + " pages of words and " + std::to_string(images.size()) +
            " pictures, not " + std::to_string(pages)};
  const double px = 200.0 / 72;
  std::vector<std::string> off;
  for (int p = 1; p <= pages; ++p) {
    const QImage& picture = images[static_cast<size_t>(p - 1)];
    for (const SpecPdfWordLine& line : text[static_cast<size_t>(p - 1)]) {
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
        const SpecPdfWord& w = line[i];
        const int letters = std::max<int>(1, static_cast<int>(w.text.size()));
        const double left = w.left * px, right = w.right * px;
        const double slack = std::max(3.0, 0.45 * (right - left) / letters);
        ++checked;
        const auto& e = extent[i];
        if (e.first >= 0 && std::abs(e.first - left) <= slack && std::abs(e.second + 1 - right) <= slack) continue;
        off.push_back(what + " page " + std::to_string(p) + " \"" + w.text.toStdString() + "\": box " +
                      std::to_string(static_cast<int>(left)) + "-" + std::to_string(static_cast<int>(right)) + ", its letters " +
                      std::to_string(e.first) + "-" + std::to_string(e.second + 1));
      }
    }
  }
  return off;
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
