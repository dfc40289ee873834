// Documents typeset as a user does it: the text opened in the editor, "Просмотр и печать" from the
// menu "Спецнабор" with all pages chosen, the pages looked at in the viewer, the viewer's
// "PDF-файл" for all pages, and the PDF read back by poppler (pdftotext for the words of a page,
// pdftoppm for its picture at the viewer's 96 pixels an inch). The viewer's page and the PDF's
// page are compared as a user compares them side by side: line by line, the marks at the start of
// each line at the same places.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "app/tests/SpecPageReading.h"
#include "app/tests/SpecSetFromMenu.h"
#include "app/tests/SpecSetSampleDocument.h"
#include "editor/FormShowFile2.h"
#include "editor/StrucRec.h"
#include "foundation/FileIO.h"
#include "foundation/FormShowFile1.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/FormSelectDocShow.h"
#include "typeset/FormShowFileC.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPass2.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecViewerImage.h"

namespace fs = std::filesystem;

namespace {

// The line of a page's words (SpecPdfWordLines) that begins with the first word expected, which
// must hold them all in order; null when no line begins so.
const SpecPdfWordLine* WordLineOf(const std::vector<SpecPdfWordLine>& page, const std::vector<QString>& expected) {
  for (const SpecPdfWordLine& line : page) {
    if (line.front().text != expected.front()) continue;
    std::vector<QString> texts;
    for (const SpecPdfWord& w : line) texts.push_back(w.text);
    EXPECT_EQ(texts, expected);
    return &line;
  }
  return nullptr;
}

class SpecSetLongDocument : public SpecSetFromMenuTest {
 protected:
  void SetUp() override {
    SpecSetFromMenuTest::SetUp();
    if (IsSkipped()) return;
    // The user's settings: running titles at the top and bottom of every page, the page numbers.
    TSpecSetParams params;
    params.TopColont = true;
    params.TopTitle.Text = "Годовой отчёт";
    params.DownColont = true;
    params.DownTitle.Text = "Отдел учёта";
    TIniFile ini(ProgramFile("Korvix.ini"));
    SaveSpecSetParams(ini, params);
    ASSERT_TRUE(ini.UpdateFile());
  }

  // The text typeset from the editor's menu with every page shown; the status line's page count.
  void Typeset(const std::string& text) {
    if (FormShowFileC) FormShowFileC->close();
    ASSERT_NO_FATAL_FAILURE(TypesetAllSpecSetPages(ProgramFile("отчёт" + std::to_string(++runs) + ".txt"), text));
    status = FromQt(FormShowFileC->sbMesg->currentMessage());
    pages = SpecScreen().PageCount;
  }
  // The viewer's "PDF-файл" for all pages.
  void WritePdf() {
    pdf = ProgramFile("отчёт.pdf");
    SaveAllSpecSetPagesAsPdf(pdf);
    ASSERT_TRUE(FileExists(pdf));
  }
  // The viewer's print button for all pages, on the PDF printer.
  std::string Print() {
    const std::string file = ProgramFile("печать.pdf");
    PrintAllSpecSetPagesToPdf(file);
    return file;
  }
  // A page of the print as poppler draws it at 96 pixels an inch, with the place of its text.
  static SpecPagePicture PrintedPage(const std::string& print, int page) {
    return SpecPrintedSheetPicture(SpecPdfPagePicture(print, page).image);
  }
  std::string PdfText(int page) const { return SpecPdfPageWords(pdf, page); }
  SpecPagePicture PdfPage(int page) const { return SpecPdfPagePicture(pdf, page); }
  static SpecPagePicture ViewerPage(int page) { return SpecViewerPagePicture(page); }

  std::string status, pdf;
  int pages = 0, runs = 0;
};

// ---- The contents ----

// A contents of bookmark links ("pglink") names the page each chapter's heading is drawn on, for
// bookmarks on a line of their own before the heading and inside the heading, also where the
// heading went on to the next page (it stands first on its page) and where a heading of a part
// comes just before the bookmark line. Checked on the PDF: the contents' numbers against the
// pages whose words begin with the heading.
TEST_F(SpecSetLongDocument, TheContentsNamesThePagesTheHeadingsStandOn) {
  ASSERT_TRUE(WriteSpecSamplePicture(ProgramFile("схема.png")));
  ASSERT_TRUE(WriteSpecSampleTable(ProgramFile("поставки.tbl"), 69));
  const int chapters = 46;
  // The chapters' lengths are such that headings of both kinds of bookmark go on to a new page.
  for (const int variant : {1, 0, 3}) {
    SCOPED_TRACE(variant);
    const SpecSampleDocument doc = MakeSpecSampleDocument(chapters, "поставки.tbl", "схема.png", 5, variant);
    Typeset(doc.Text);
    WritePdf();
    ASSERT_GE(pages, 28);
    // The pages' words; the heading's page is the first after the contents that holds its words
    // at the start of a line.
    std::vector<std::string> words(static_cast<size_t>(pages) + 1);
    for (int p = 1; p <= pages; ++p) words[static_cast<size_t>(p)] = PdfText(p);
    ASSERT_NE(words[1].find("Содержание"), std::string::npos);
    const std::map<int, int> listed = SpecContentsPages(words[1]);
    std::map<int, int> drawn;
    ASSERT_EQ(listed.size(), static_cast<size_t>(chapters)) << Cp1251ToUtf8(words[1]);
    bool movedBefore = false, movedInside = false;
    for (int k = 1; k <= chapters; ++k) {
      const std::string& heading = doc.Headings[static_cast<size_t>(k)];
      drawn[k] = SpecHeadingPage(words, heading);
      ASSERT_GT(drawn[k], 0) << "chapter " << k;
      EXPECT_EQ(listed.at(k), drawn[k]) << "chapter " << k << (doc.BookmarkBefore[static_cast<size_t>(k)] ? ", bookmark before" : ", bookmark inside");
      // First on its page: nothing but the running title and the page number above it.
      const std::string& text = words[static_cast<size_t>(drawn[k])];
      const std::string above = text.substr(0, text.find(heading));
      std::string rest = above;
      for (const std::string& decor : {std::string("Годовой"), std::string("отчёт"), std::to_string(drawn[k])}) {
        const size_t at = rest.find(decor);
        if (at != std::string::npos) rest.erase(at, decor.size());
      }
      if (k > 1 && rest.find_first_not_of(" \r\n\f") == std::string::npos) (doc.BookmarkBefore[static_cast<size_t>(k)] ? movedBefore : movedInside) = true;
    }
    if (movedBefore && movedInside) return;
  }
  FAIL() << "no variant of the document moves headings of both kinds to a new page";
}

// What a reader opens from a PDF file: each named destination, outline entry and link of its
// pages into the file (the page a link stands on, its rectangle), the page the place is on and
// its top, in points from the page's top left corner; as pypdf reads them.
struct PdfOpenedPlace {
  std::string kind, name;  // "name" and "outline" with their names, "link" with its page
  double linkTop = 0, linkBottom = 0;
  int page = 0;
  double top = 0;
};
std::vector<PdfOpenedPlace> PdfOpenedPlaces(const std::string& file) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys\nfrom pypdf import PdfReader\n"
                          "r = PdfReader(sys.argv[1])\n"
                          "height = float(r.pages[0].mediabox.height)\n"
                          "def at(d):\n"
                          "    return '%d %f' % (r.get_destination_page_number(d) + 1, height - float(d.top))\n"
                          "for name, d in r.named_destinations.items():\n"
                          "    print('name', name, 0, 0, at(d))\n"
                          "for d in r.outline:\n"
                          "    print('outline', d.title, 0, 0, at(d))\n"
                          "for n, page in enumerate(r.pages):\n"
                          "    for a in page.get('/Annots') or []:\n"
                          "        a = a.get_object()\n"
                          "        if '/Dest' not in a: continue\n"
                          "        dest = a['/Dest']\n"
                          "        x1, y1, x2, y2 = [float(v) for v in a['/Rect']]\n"
                          "        print('link', n + 1, height - y2, height - y1, r.get_page_number(dest[0].get_object()) + 1,\n"
                          "              height - float(dest[2]))\n"),
           QString::fromStdString(Cp1251ToUtf8(file))});
  p.waitForFinished(-1);
  std::vector<PdfOpenedPlace> places;
  std::istringstream in(p.readAllStandardOutput().toStdString());
  PdfOpenedPlace place;
  while (in >> place.kind >> place.name >> place.linkTop >> place.linkBottom >> place.page >> place.top) places.push_back(place);
  return places;
}

// Every bookmark of a long report opens at the top of its heading as the page is drawn, within a
// point: in the PDF its named destination, its outline entry and the contents' link to it, where
// poppler finds the heading's words (pdftotext -bbox); in the viewer the contents' link clicked,
// which scrolls the heading's top to the top of the window, where the PDF's page has it at the
// viewer's scale. Headings of two levels, their bookmarks before them and inside them, over a
// thirty-page report: a place that drifts with its distance from the top of the page shows.
TEST_F(SpecSetLongDocument, EveryBookmarkOpensAtTheTopOfItsHeading) {
  ASSERT_TRUE(WriteSpecSamplePicture(ProgramFile("схема.png")));
  ASSERT_TRUE(WriteSpecSampleTable(ProgramFile("поставки.tbl"), 69));
  const int chapters = 46;
  const SpecSampleDocument doc = MakeSpecSampleDocument(chapters, "поставки.tbl", "схема.png", 5, 1);
  Typeset(doc.Text);
  WritePdf();
  ASSERT_GE(pages, 28);
  // Where each heading stands: the page and the top of the line that begins "Раздел" k.
  struct Place {
    int page = 0;
    double top = 0;
  };
  std::map<std::string, Place> heading;
  const std::vector<std::vector<SpecPdfWordLine>> words = SpecPdfWordLines(pdf);
  ASSERT_EQ(words.size(), static_cast<size_t>(pages));
  // The contents' lines ("k. Раздел k ... page"): the chapter a link beside them opens.
  std::vector<std::pair<Place, std::string>> entries;
  for (size_t p = 0; p < words.size(); ++p)
    for (const SpecPdfWordLine& line : words[p]) {
      // The contents' entries begin with their number: "k.Раздел".
      const auto chapter =
          std::find_if(line.begin(), line.end(), [](const SpecPdfWord& w) { return w.text.endsWith(QStringLiteral("Раздел")); });
      if (chapter == line.end() || chapter + 1 == line.end()) continue;
      const std::string name = "ch" + (chapter + 1)->text.toStdString();
      if (chapter == line.begin() && chapter->text == QStringLiteral("Раздел"))
        heading[name] = {static_cast<int>(p) + 1, line.front().top};
      else
        entries.push_back({{static_cast<int>(p) + 1, line.front().top}, name});
    }
  ASSERT_EQ(heading.size(), static_cast<size_t>(chapters));
  std::map<std::string, int> opened;
  for (const PdfOpenedPlace& place : PdfOpenedPlaces(pdf)) {
    // The places of the pages' tops, which the page numbers' links open.
    if (StartsWith(place.name, "Page#")) continue;
    std::string name = place.name;
    if (place.kind == "link") {
      // The contents' line the link stands on.
      name.clear();
      for (const auto& [at, chapter] : entries)
        if (at.page == std::stoi(place.name) && std::abs(at.top - place.linkTop) < 2) name = chapter;
    }
    SCOPED_TRACE(place.kind + " " + place.name + " -> " + name);
    const auto h = heading.find(name);
    ASSERT_NE(h, heading.end());
    ++opened[place.kind];
    EXPECT_EQ(place.page, h->second.page);
    EXPECT_NEAR(place.top, h->second.top, 1.0);
  }
  EXPECT_EQ(opened, (std::map<std::string, int>{{"link", chapters}, {"name", chapters}, {"outline", chapters}}));

  // The viewer: its contents' links clicked. A viewer row at the PDF's scale: the PDF's A4 page
  // is the printed page, which holds the viewer's page at the printed page's scale.
  const SpecSheetPlacement toViewer(595, 842, ViewerPage(1).top);
  const double point = 842.0 / SpecPrinterPageHeight * SpecScaleY;  // points per viewer row
  const SpecScreenValues& screen = SpecScreen();
  int clicked = 0;
  for (int i = 0; i < screen.Targets.Count(); ++i) {
    const std::string target = screen.Targets[i];
    if (!StartsWith(target, "bmark:")) continue;
    const Place& h = heading.at(target.substr(6));
    SCOPED_TRACE(target);
    FormShowFileC->SetScrollTop(0);
    const QPoint link((std::stoi(screen.Left[i]) + std::stoi(screen.Right[i])) / 2,
                      (std::stoi(screen.Top[i]) + std::stoi(screen.Bottom[i])) / 2);
    QTest::mouseClick(FormShowFileC->Image, Qt::LeftButton, {}, link);
    const int row = FormShowFileC->ScrollTop() - SpecPageScrollTop(h.page);
    // The last headings cannot scroll to the window's top: the image ends below them.
    if (FormShowFileC->ScrollTop() < SpecLinkClickAction(target).ScrollTop) continue;
    ++clicked;
    EXPECT_NEAR(row * point, toViewer.ToViewer(h.top) * point, 1.0) << "row " << row;
  }
  EXPECT_GE(clicked, chapters - 6);
}

// ---- Headings ----

// A heading's title with the centre mark "[ml]" (alone or beside a bookmark, on every level, run
// in or not) shows its words and none of its tags in the viewer and the PDF, as the heading
// it is; a bookmark at the start of a heading, before or after the mark, names the heading's
// page on every level: the contents' page links give the pages the headings stand on.
TEST_F(SpecSetLongDocument, CentredHeadingsShowTheirWordsAndTheirBookmarksNameTheirPages) {
  const std::vector<std::string> headings = {
      "",
      "[h1][ml][m](ch1)Раздел 1 Поставки[/h]",
      "[h2][m](ch2)[ml]Раздел 2 Склады[/h]",
      "[h3][ml][m](ch3)Раздел 3 Транспорт[/h]",
      "[h][m](ch4)[ml]Раздел 4 Закупки",
      "[h3] [ml][m](ch5)Раздел 5 Продажи[/h] и текст, что идёт за заголовком раздела.",
      "[h1][m](ch6)Раздел 6 Кадры",
      "[h3][ml]Раздел 7 Финансы[/h]",
  };
  std::string text = "[h2]Содержание\r\n[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" "
                     "liwidth=\"\" listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n";
  const std::vector<std::string> names = {"", "Поставки", "Склады", "Транспорт", "Закупки", "Продажи", "Кадры"};
  for (int k = 1; k <= 6; ++k)
    text += "[li]Раздел " + std::to_string(k) + " " + names[static_cast<size_t>(k)] + "[pn]([r](bmark:ch" +
            std::to_string(k) + ",\"pglink\"))\r\n";
  text += "[/l]\r\n";
  for (size_t k = 1; k < headings.size(); ++k)
    text += "[pg]\r\n" + headings[k] + "\r\n[p]Отчёт описывает работу подразделения за прошедший период.[/p]\r\n";
  Typeset(text);
  WritePdf();
  ASSERT_EQ(pages, 8);
  std::vector<std::string> words(static_cast<size_t>(pages) + 1);
  for (int p = 1; p <= pages; ++p) {
    words[static_cast<size_t>(p)] = PdfText(p);
    for (const char* tag : {"[h", "[ml]", "[m](", "[/h]"})
      EXPECT_EQ(words[static_cast<size_t>(p)].find(tag), std::string::npos) << "page " << p << ": " << Cp1251ToUtf8(words[static_cast<size_t>(p)]);
  }
  const std::map<int, int> listed = SpecContentsPages(words[1]);
  ASSERT_EQ(listed.size(), 6u) << Cp1251ToUtf8(words[1]);
  for (int k = 1; k <= 7; ++k) {
    SCOPED_TRACE(Cp1251ToUtf8(headings[static_cast<size_t>(k)]));
    const std::string heading = "Раздел " + std::to_string(k);
    EXPECT_EQ(SpecHeadingPage(words, heading), k + 1);
    if (k <= 6) {
      EXPECT_EQ(listed.at(k), k + 1);
    }
  }
  // In the viewer too the headings are headings: each the lines it is in the PDF, centred ones
  // as far from the right edge of the text as from the left.
  for (int p = 2; p <= pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const SpecPagePicture viewer = ViewerPage(p), printed = PdfPage(p);
    const std::vector<SpecInkLine> shown = SpecInkLines(viewer, viewer.top, viewer.bottom, 0, viewer.right - viewer.left);
    const std::vector<SpecInkLine> paper = SpecInkLines(printed, printed.top, printed.bottom, 0, printed.right - printed.left);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.size(), paper.size());
    if (p == 6) continue;  // a title run in with its text: the line is the text's width
    const std::vector<int>& c = shown.front().columns;
    ASSERT_FALSE(c.empty());
    EXPECT_NEAR(c.front(), (viewer.right - viewer.left) - c.back(), 12) << ::testing::PrintToString(c);
  }
}

// The words of a page of a PDF file as a reader copies them: in reading order, each run of
// blanks and line ends one blank, a word cut at a line's end ("стра-" "ницы") whole again.
std::string ReadingText(const std::string& pdf, int page) {
  static const QRegularExpression cut(QStringLiteral("(\\p{L})- "));
  return FromQt(ToQt(SpecPdfPageWords(pdf, page)).simplified().replace(cut, QStringLiteral("\\1")));
}

// Headings longer than the line, centred and at the margin after a blank, of two sizes, one of
// them holding a formula: each breaks onto further lines as a paragraph does. In the viewer, the
// PDF and the print its lines stand inside the text area (no letters off the page's edges), as
// many lines in each, and its words reach the PDF's text in their order with their blanks, each
// word over its letters.
TEST_F(SpecSetLongDocument, AHeadingLongerThanTheLineBreaksOntoFurtherLinesAsAParagraph) {
  const std::vector<std::string> headings = {
      "Отчёт лаборатории измерений о работе всех подразделений за прошедший год с таблицами поставок, схемами "
      "складов и выводами комиссии",
      "Приложение: перечень приборов, методик [s]x^2[/s] и протоколов испытаний, которые лаборатория применяла при "
      "измерениях в течение всего года"};
  const std::string text = "[h1]" + headings[0] + "\r\n[p]Отчёт описывает работу подразделения.[/p]\r\n[h3] " +
                           headings[1] + "\r\n[p]Показатели собраны по всем складам.[/p]\r\n";
  Typeset(text);
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  // Pass 1 broke each heading into lines of its own.
  int headingLines = 0;
  const TStringList& laidOut = SpecRun().SpecOutputLines;
  for (int i = 0; i < laidOut.Count(); ++i) headingLines += StartsWith(laidOut[i], "[h");
  EXPECT_GE(headingLines, 4);
  const SpecPagePicture viewer = ViewerPage(1), printed = PdfPage(1), sheet = PrintedPage(print, 1);
  size_t lines = 0;
  for (const SpecPagePicture* page : {&viewer, &printed, &sheet}) {
    SCOPED_TRACE(page == &viewer ? "viewer" : page == &printed ? "PDF" : "print");
    const int width = page->right - page->left;
    // Ink anywhere across the page, counted from the text's left edge.
    const std::vector<SpecInkLine> bands =
        SpecInkLines(*page, page->top, page->bottom, page->left, page->image.width() - 1 - page->left);
    // The two headings of two lines at least, two paragraphs.
    EXPECT_GE(bands.size(), 6u);
    if (page == &viewer) lines = bands.size();
    EXPECT_EQ(bands.size(), lines);
    for (const SpecInkLine& band : bands) {
      ASSERT_FALSE(band.columns.empty());
      EXPECT_GE(band.columns.front(), -2) << "rows " << band.top << "-" << band.bottom;
      EXPECT_LE(band.columns.back(), width + 2) << "rows " << band.top << "-" << band.bottom;
    }
  }
  for (const std::string& file : {pdf, print}) {
    SCOPED_TRACE(file);
    const std::string words = ReadingText(file, 1);
    EXPECT_NE(words.find(headings[0]), std::string::npos) << Cp1251ToUtf8(words);
    std::string second = headings[1];
    second.replace(second.find("[s]x^2[/s]"), 10, "x2");
    EXPECT_NE(words.find(second), std::string::npos) << Cp1251ToUtf8(words);
    int checked = 0;
    const std::vector<std::string> off = SpecWordsOffTheirLetters(file, file == pdf ? "PDF" : "print", pages, checked);
    EXPECT_GT(checked, 40);
    EXPECT_EQ(off, std::vector<std::string>{});
  }
}

// ---- Lists ----

// Lines (CR LF) of a numbered list of count items, each item listed in nestedAfter followed by a
// nested bulleted list of two items, with a paragraph before and after the list.
std::string NestedList(int count, const std::vector<int>& nestedAfter) {
  std::string text = "[pp]Перечень работ за год по всем складам отдела.[/p]\r\n";
  text += "[l](type=\"1\" lipref=\"\" lidelim=\".\" liposit=\"\" lilength=\"\" lioff=\"\" liwidth=\"\" "
          "listyle=\"\" lifont=\"\" lhsize=\"\" shift=\"\")\r\n";
  for (int i = 1; i <= count; ++i) {
    text += "[li]Работа номер " + std::to_string(i) + " выполнена в срок.\r\n";
    if (std::find(nestedAfter.begin(), nestedAfter.end(), i) != nestedAfter.end())
      text += "[l](type=\"6\")\r\n[li]первая часть работы\r\n[li]вторая часть работы\r\n[/l]\r\n";
  }
  return text + "[/l]\r\n[pp]Абзац после списка: итоги работы подразделения за год.[/p]\r\n";
}

// The items of a nested bulleted list keep their bullets in the PDF, at the viewer's indent, and
// nothing stands in the PDF that the viewer does not show: line for line, the ink at the start
// of the lines (labels, bullets, the first letters) lies where the viewer's does.
TEST_F(SpecSetLongDocument, NestedBulletsStandInThePdfWhereTheViewerShowsThem) {
  Typeset(NestedList(12, {2, 6, 11}));
  WritePdf();
  ASSERT_EQ(pages, 1);
  const SpecPagePicture viewer = ViewerPage(1), printed = PdfPage(1);
  const std::vector<SpecInkLine> shown = SpecInkLines(viewer, viewer.top, viewer.bottom, 10, 60);
  const std::vector<SpecInkLine> paper = SpecInkLines(printed, printed.top, printed.bottom, 10, 60);
  // The paragraphs, twelve items, six bullet items.
  ASSERT_EQ(shown.size(), 20u);
  ASSERT_EQ(paper.size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    EXPECT_LE(SpecUnmatchedColumns(shown[i].columns, paper[i].columns), 2) << ::testing::PrintToString(shown[i].columns) << "\n"
                                                                  << ::testing::PrintToString(paper[i].columns);
    EXPECT_LE(SpecUnmatchedColumns(paper[i].columns, shown[i].columns), 2) << ::testing::PrintToString(shown[i].columns) << "\n"
                                                                  << ::testing::PrintToString(paper[i].columns);
  }
  // The bullet lines: a mark at the bullet's place, then a gap, then the item's text.
  for (const size_t i : {3u, 4u, 9u, 10u, 16u, 17u}) {
    for (const std::vector<SpecInkLine>* bands : {&shown, &paper}) {
      const std::vector<int>& c = (*bands)[i].columns;
      ASSERT_FALSE(c.empty()) << "line " << i + 1;
      EXPECT_LT(c.front(), 12) << "line " << i + 1;
      EXPECT_TRUE(std::adjacent_find(c.begin(), c.end(), [](int a, int b) { return b - a > 3; }) != c.end())
          << "line " << i + 1 << ": " << ::testing::PrintToString(c);
    }
  }
}

// Labels of two digits ("10." to "20.") stand inside the left margin, ending where those of one
// digit end, and the page numbers of a contents end at one x inside the right margin, in the
// viewer and in the PDF.
TEST_F(SpecSetLongDocument, TwoDigitLabelsAndTheirPageNumbersKeepInsideTheMargins) {
  Typeset(MakeSpecSampleDocument(20, "", "", 0).Text);
  WritePdf();
  for (const bool pdfPage : {false, true}) {
    SCOPED_TRACE(pdfPage ? "PDF" : "viewer");
    const SpecPagePicture page = pdfPage ? PdfPage(1) : ViewerPage(1);
    const int width = page.right - page.left;
    const std::vector<SpecInkLine> lines = SpecInkLines(page, page.top, page.bottom, 12, width + 12);
    // The title, the heading "Содержание", twenty entries.
    ASSERT_EQ(lines.size(), 22u);
    std::vector<int> ends;
    for (size_t i = 2; i < lines.size(); ++i) {
      SCOPED_TRACE("entry " + std::to_string(i - 1));
      ASSERT_FALSE(lines[i].columns.empty());
      EXPECT_GE(lines[i].columns.front(), 0);
      EXPECT_LE(lines[i].columns.back(), width);
      ends.push_back(lines[i].columns.back());
    }
    // The numbers end where their last digits' ink ends, which differs by a pixel or two from
    // digit to digit.
    const auto [least, most] = std::minmax_element(ends.begin(), ends.end());
    EXPECT_LE(*most - *least, 3) << ::testing::PrintToString(ends);
  }
}

// ---- Tables ----

// The longest run of dark pixels on each row of a page.
std::vector<int> DarkRuns(const SpecPagePicture& page) {
  std::vector<int> runs;
  for (int y = 0; y < page.image.height(); ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < page.image.width(); ++x) {
      run = page.Dark(x, y) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    runs.push_back(longest);
  }
  return runs;
}

// A table of 69 rows under a header row, taller than a page, goes on over the following pages:
// every row drawn once and in order, the header row at the top of every page it goes on to, the
// title once over its first rows, the text after it under its last, no page without words, and
// its rules inside the margins (the running titles and the page numbers free) in the viewer and
// in the PDF.
TEST_F(SpecSetLongDocument, ATableTallerThanAPageGoesOnOverThePagesInsideTheMargins) {
  ASSERT_TRUE(WriteSpecSampleTable(ProgramFile("поставки.tbl"), 69));
  std::string text = "[h2]Поставки за год\r\n";
  for (int i = 0; i < 3; ++i)
    text += "[p]Поставки шли равномерно, задержки были короткими и не повлияли на выпуск; расходы на перевозку "
            "остались в пределах утверждённой сметы.[/p]\r\n";
  text += "[t](поставки.tbl)\r\n[p]Текст после таблицы.[/p]\r\n";
  Typeset(text);
  WritePdf();
  EXPECT_EQ(status, "Число страниц: " + std::to_string(pages));
  ASSERT_GE(pages, 2);
  std::map<int, int> rowPage;
  int titlePage = 0, afterPage = 0;
  const QRegularExpression row(QStringLiteral("Строка (\\d+)"));
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const std::string words = PdfText(p);
    const QString page = ToQt(words);
    int rows = 0, first = 0;
    for (auto it = row.globalMatch(page); it.hasNext();) {
      const int k = it.next().captured(1).toInt();
      EXPECT_EQ(rowPage.count(k), 0u) << "row " << k << " twice";
      rowPage[k] = p;
      if (rows++ == 0) first = k;
    }
    if (rows > 0) {
      const size_t header = words.find("Номер");
      ASSERT_NE(header, std::string::npos) << "no header row";
      EXPECT_LT(header, words.find("Строка " + std::to_string(first) + " "));
    }
    if (const size_t title = words.find("Таблица поставок по месяцам"); title != std::string::npos) {
      EXPECT_EQ(titlePage, 0);
      titlePage = p;
      EXPECT_LT(title, words.find("Строка 1 "));
    }
    if (const size_t after = words.find("Текст после таблицы"); after != std::string::npos) {
      afterPage = p;
      EXPECT_GT(after, words.find("Строка 69"));
    }
    // No page without words of the document.
    EXPECT_TRUE(rows > 0 || words.find("Поставки") != std::string::npos || afterPage == p) << words;
    for (const bool pdfPage : {false, true}) {
      const SpecPagePicture picture = pdfPage ? PdfPage(p) : ViewerPage(p);
      const std::vector<int> runs = DarkRuns(picture);
      // The table's rules run 500 pixels across; the titles' rules and the viewer's page edges
      // run over the whole text width or page.
      for (int y = 0; y < static_cast<int>(runs.size()); ++y)
        if (runs[static_cast<size_t>(y)] >= 300 && runs[static_cast<size_t>(y)] < picture.right - picture.left - 40) {
          EXPECT_TRUE(y >= picture.top - 1 && y <= picture.bottom + 1)
              << (pdfPage ? "PDF" : "viewer") << ": a rule at y " << y << ", the text area " << picture.top << " .. "
              << picture.bottom;
        }
    }
  }
  ASSERT_EQ(rowPage.size(), 69u);
  for (int k = 2; k <= 69; ++k) EXPECT_GE(rowPage[k], rowPage[k - 1]) << "row " << k;
  EXPECT_GT(rowPage[69], rowPage[1]);
  EXPECT_EQ(titlePage, rowPage[1]);
  EXPECT_EQ(afterPage, rowPage[69]);
}

// ---- Formulas ----

// A formula with a root on the line after a heading keeps clear of the heading's descenders,
// for headings of every level, in the viewer and in the PDF: a blank row of pixels between them.
TEST_F(SpecSetLongDocument, AFormulaUnderAHeadingKeepsClearOfIt) {
  std::string text;
  for (const char* tag : {"[h1]", "[h2]", "[h3]", "[h]"})
    text += std::string(tag) + "Раздел: руду, ружьё, дрожь\r\n[p][s]Sqrt((a^2 + b^2)/(c^2 + 1))[/s] - запас склада.[/p]\r\n";
  Typeset(text);
  WritePdf();
  ASSERT_EQ(pages, 1);
  for (const bool pdfPage : {false, true}) {
    SCOPED_TRACE(pdfPage ? "PDF" : "viewer");
    const SpecPagePicture page = pdfPage ? PdfPage(1) : ViewerPage(1);
    // Four headings and four lines of formulas, each apart from the next.
    const std::vector<SpecInkLine> lines = SpecInkLines(page, page.top, page.bottom, 0, 0);
    EXPECT_EQ(lines.size(), 8u);
  }
}

// Lines that join a heading (no paragraph tag between them), each holding a formula, short ones
// and ones that nearly fill the text width: the PDF shows each line where the viewer shows it, as
// wide and as high: body text centred with the heading, left as it is where the viewer leaves it,
// filled where the viewer fills it.
TEST_F(SpecSetLongDocument, LinesJoinedToAHeadingHoldingFormulasStandInThePdfAsInTheViewer) {
  std::string text = "[h2]Погрешность измерений\r\n";
  std::string line = "Оценка по формуле [s]a^2 + b^2[/s] для канала";
  for (int k = 0; k < 8; ++k) {
    text += line + "\r\n";
    line += k % 2 == 0 ? " номер два" : " и прибора";
  }
  // Lines a few letters short of the text width, which the viewer fills.
  for (const char* end : {" и", " и при", " и прибо"}) text += line + end + "\r\n";
  text += "\r\n[pp]Отчёт описывает работу подразделения за прошедший период.[/p]\r\n";
  Typeset(text);
  WritePdf();
  ASSERT_EQ(pages, 1);
  const SpecPagePicture viewer = ViewerPage(1), printed = PdfPage(1);
  const std::vector<SpecInkLine> shown = SpecInkLines(viewer, viewer.top, viewer.bottom, 0, viewer.right - viewer.left);
  const std::vector<SpecInkLine> paper = SpecInkLines(printed, printed.top, printed.bottom, 0, printed.right - printed.left);
  // The heading, eleven lines, the paragraph.
  ASSERT_EQ(shown.size(), 13u);
  ASSERT_EQ(paper.size(), shown.size());
  // Down the page the viewer shows the page at the size choice's scale.
  const double scale = static_cast<double>(viewer.bottom - viewer.top) / (printed.bottom - printed.top);
  bool filled = false, ragged = false;
  for (size_t i = 1; i + 1 < shown.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const std::vector<int>& v = shown[i].columns;
    const std::vector<int>& p = paper[i].columns;
    ASSERT_FALSE(v.empty());
    ASSERT_FALSE(p.empty());
    // Centred with the heading, as wide as the viewer's line but for the printer's letters
    // being a little wider or narrower than the screen's, as high.
    EXPECT_LE(std::abs((v.front() + v.back()) - (p.front() + p.back())), 8);
    EXPECT_LE(std::abs((v.back() - v.front()) - (p.back() - p.front())), (v.back() - v.front()) * 3 / 100 + 3);
    EXPECT_LE(std::abs((shown[i].bottom - shown[i].top) - (paper[i].bottom - paper[i].top) * scale), 2.0);
    const bool full = v.back() >= viewer.right - viewer.left - 3;
    if (full) {
      EXPECT_GE(p.back(), printed.right - printed.left - 4);
    }
    (full ? filled : ragged) = true;
  }
  EXPECT_TRUE(filled);
  EXPECT_TRUE(ragged);
}

// A line holding a matrix is drawn a size smaller than the body text, in the viewer and on
// paper alike, and where its paragraph goes on after it it is spread at that size over the
// width: in the viewer, the PDF and the print such a line, in a paragraph's first line and in
// its middle, ends at the right edge of the text as the paragraph's other lines do, and a last
// line holding one stays as it is; its letters stand where the viewer's stand.
TEST_F(SpecSetLongDocument, LinesHoldingAMatrixAreSetAsTheViewerShowsThem) {
  Typeset("[p]Новые договоры заключены с тремя поставщиками на прежних условиях, и для следующего периода "
          "намечены меры по сокращению остатков [s]!(Matrix(2, 2, a, b, c, d))[/s] на складах, что позволит "
          "снизить расходы на хранение и перевозку грузов, а показатели собраны по всем складам отдела.[/p]\r\n"
          "[p]Остатки на складах [s]|Matrix(2, 2, x, y, z, w)|[/s] сведены в общие таблицы для каждого месяца, а "
          "отчёт описывает работу подразделения за прошедший период и сравнивает её с планом, утверждённым "
          "заранее, и новые договоры заключены с поставщиками.[/p]\r\n"
          "[pp]Итог: [s]!(Matrix(1, 2, p, q))[/s] по складам.[/p]\r\n");
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  const SpecRunState& r = SpecRun();
  const SpecPagePicture viewer = ViewerPage(1), printed = PdfPage(1), sheet = PrintedPage(print, 1);
  int spread = 0, last = 0;
  // The viewer's records of its lines holding formulas give each line's rows.
  for (int k = 0; k < r.SpecFormulaLineIndexes.Count(); ++k) {
    const std::string& line = r.SpecOutputLines[std::stoi(r.SpecFormulaLineIndexes[k])];
    if (!Holds(line, "Matrix")) continue;
    SCOPED_TRACE(Cp1251ToUtf8(line));
    const bool ends = EndsWith(line, "[/p]");
    (ends ? last : spread) += 1;
    const int top = std::stoi(r.SpecFormulaLineTops[k]), bottom = std::stoi(r.SpecFormulaLineBottoms[k]);
    const std::vector<int> shown = SpecInkColumns(viewer, top, bottom, 0, viewer.right - viewer.left + 20);
    ASSERT_FALSE(shown.empty());
    if (!ends) {
      EXPECT_GE(shown.back(), viewer.right - viewer.left - 3);
    }
    for (const SpecPagePicture* page : {&printed, &sheet}) {
      SCOPED_TRACE(page == &printed ? "PDF" : "print");
      const std::vector<int> paper = SpecInkColumns(*page, SpecPrintedRow(viewer, *page, top), SpecPrintedRow(viewer, *page, bottom),
                                                    0, page->right - page->left + 20);
      ASSERT_FALSE(paper.empty());
      if (!ends) {
        EXPECT_GE(paper.back(), page->right - page->left - 4);
      } else {
        EXPECT_LE(std::abs(paper.back() - shown.back()), shown.back() / 30 + 3);
      }
      // The words before the matrix at the viewer's size: their columns of ink where the viewer's are.
      const auto head = [](std::vector<int> c) {
        c.erase(std::upper_bound(c.begin(), c.end(), 120), c.end());
        return c;
      };
      EXPECT_LE(SpecUnmatchedColumns(head(shown), head(paper)), 4) << ::testing::PrintToString(head(shown)) << "\n"
                                                                   << ::testing::PrintToString(head(paper));
    }
  }
  EXPECT_EQ(spread, 2);
  EXPECT_EQ(last, 1);
}

// ---- Pictures ----

// The top edge of a picture with a dark frame at least width pixels wide that stands below row
// from: its row, and the columns of the longest run of dark pixels on it; row -1 when none.
struct FrameEdge {
  int row = -1, left = 0, right = 0;
};
FrameEdge PictureTopEdge(const SpecPagePicture& page, int from, int width) {
  FrameEdge edge;
  for (int y = std::max(0, from); y < page.image.height() && edge.row < 0; ++y) {
    int run = 0;
    for (int x = 0; x < page.image.width(); ++x) {
      run = page.Dark(x, y) ? run + 1 : 0;
      if (run >= width && (edge.row < 0 || x > edge.right)) edge = {y, x - run + 1, x};
    }
  }
  return edge;
}

// A picture at the left, in the middle and at the right under a paragraph whose last line runs
// over the picture's columns with letters that reach below the line (р, у, д, щ): in the viewer,
// the PDF and the print a blank row parts the letters from the picture's frame, the text just
// above it, and the PDF and the print put the picture where the viewer does.
TEST_F(SpecSetLongDocument, APictureKeepsClearOfTheDescendersOfTheLineAboveIt) {
  ASSERT_TRUE(WriteSpecSamplePicture(ProgramFile("схема.png")));
  const std::vector<std::string> aligns = {"left", "center", "right"};
  std::string text;
  for (const std::string& align : aligns)
    text += "[p]Отчёт описывает работу группы за период, сверку журналов, руду, дрожь и щуп для проверки уровня.[/p]\r\n"
            "[g](src=\"схема.png\" align=\"" + align + "\" hspace=\"5\")\r\n"
            "Текст рядом с рисунком продолжает раздел отчёта.[/p]\r\n"
            "[pp]Абзац после рисунка.[/p]\r\n";
  Typeset(text);
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  const SpecPagePicture viewer = ViewerPage(1);
  const SpecPagePicture pdfPage = SpecPdfPagePicture(pdf, 1, 192);
  const SpecPagePicture printed = SpecPrintedSheetPicture(SpecPdfPagePicture(print, 1, 192).image);
  int from = viewer.top;
  for (const std::string& align : aligns) {
    SCOPED_TRACE(align);
    // The picture is 120 pixels wide in the viewer.
    const FrameEdge shown = PictureTopEdge(viewer, from, 100);
    ASSERT_GE(shown.row, 0);
    for (const SpecPagePicture* page : {&viewer, &pdfPage, &printed}) {
      SCOPED_TRACE(page == &viewer ? "viewer" : page == &pdfPage ? "PDF" : "print");
      const double scale = static_cast<double>(page->bottom - page->top) / (viewer.bottom - viewer.top);
      const FrameEdge edge = page == &viewer ? shown : PictureTopEdge(*page, SpecPrintedRow(viewer, *page, from), static_cast<int>(100 * scale));
      ASSERT_GE(edge.row, 0);
      EXPECT_LE(std::abs(edge.row - SpecPrintedRow(viewer, *page, shown.row)), 2);
      // The last row of letters above the frame, over the frame's columns.
      int above = edge.row - 1;
      auto inked = [&](int y) {
        for (int x = edge.left; x <= edge.right; ++x)
          if (page->Dark(x, y)) return true;
        return false;
      };
      while (above > edge.row - 20 * scale && !inked(above)) --above;
      EXPECT_GT(above, edge.row - 6 * scale) << "no letters just above the picture";
      EXPECT_LT(above, edge.row - 1) << "the letters above touch the picture";
    }
    from = shown.row + 70;  // past the picture, 60 pixels high
  }
}

// ---- Lines holding links ----

// Paragraphs of the full report's sentences (SpecSetSampleDocument.h), some of them with links to
// a web page, a mail address and a bookmark: their lines hold links at their start, in their
// middle and as their last word.
std::string LinkedParagraphs() {
  std::string text = "[m](ch1)\r\n";
  for (const auto& [seed, sentences] : std::vector<std::pair<int, int>>{{14, 7}, {5, 5}, {7, 4}, {2, 6}, {9, 3}, {12, 5}})
    text += SpecReportParagraph(seed, sentences) + "\r\n";
  return text;
}

// What a line of text shows on a page: where its ink ends (from the text's left) and the widest
// gap between its words, read in the rows of its small letters (from the viewer's row top to
// bottom, taken to the page's rows).
struct InkOfLine {
  int right = -1;
  int widestGap = 0;
};
InkOfLine ReadLineInk(const SpecPagePicture& viewer, const SpecPagePicture& page, int top, int bottom) {
  const int from = SpecPrintedRow(viewer, page, top), to = SpecPrintedRow(viewer, page, bottom);
  const std::vector<int> columns = SpecInkColumns(page, from, to, 0, page.right - page.left + 20);
  InkOfLine ink;
  if (columns.empty()) return ink;
  ink.right = columns.back();
  for (size_t i = 1; i < columns.size(); ++i) ink.widestGap = std::max(ink.widestGap, columns[i] - columns[i - 1] - 1);
  return ink;
}

// Lines holding links are set as the other lines of their paragraph: in the viewer, the PDF and
// the print every line of a paragraph but its last one reaches the right edge of the text, a link
// at the start of a line, in its middle or as its last word, in a paragraph's first line or
// further down; and a last line, which the viewer leaves as it is even where it nearly fills the
// width, keeps its word gaps on paper. The links' areas lie over their words where the filled
// lines put them: in the viewer nothing of their letters stands outside them, in the PDF each
// link covers the words it shows.
TEST_F(SpecSetLongDocument, LinesHoldingLinksFillTheWidthAsTheirParagraphsOtherLines) {
  Typeset(LinkedParagraphs());
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  // The laid-out lines, one a line of ink: those that go on in their paragraph and those that
  // end it; every kind of line the test is about is among them.
  const TStringList& laidOut = SpecRun().SpecOutputLines;
  bool linkStarts = false, linkInside = false, linkEnds = false, firstWithLink = false, nearlyFullLast = false;
  for (int i = 0; i < laidOut.Count(); ++i) {
    const std::string& line = laidOut[i];
    if (EndsWith(line, "[/p]")) {
      nearlyFullLast = nearlyFullLast || SpecNearFull(line.substr(0, line.size() - 4));
      continue;
    }
    if (!Holds(line, "[r](")) continue;
    linkStarts = linkStarts || StartsWith(line, "[r](");
    linkEnds = linkEnds || EndsWith(line, "\")");
    linkInside = linkInside || Holds(line.substr(line.rfind("[r](")), "\") ");
    firstWithLink = firstWithLink || StartsWith(line, "[p]");
  }
  ASSERT_TRUE(linkStarts && linkInside && linkEnds && firstWithLink && nearlyFullLast);

  const SpecPagePicture viewer = ViewerPage(1);
  const std::vector<SpecInkLine> shown = SpecInkLines(viewer, viewer.top, viewer.bottom, 0, viewer.right - viewer.left);
  ASSERT_EQ(shown.size(), static_cast<size_t>(laidOut.Count()));
  for (const bool printed : {false, true}) {
    SCOPED_TRACE(printed ? "print" : "PDF");
    const SpecPagePicture paper = printed ? PrintedPage(print, 1) : PdfPage(1);
    for (int i = 0; i < laidOut.Count(); ++i) {
      SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + Cp1251ToUtf8(laidOut[i]));
      const SpecInkLine& band = shown[static_cast<size_t>(i)];
      // The rows of the small letters: below the capitals' tops, above the descenders.
      const int top = band.top + (band.bottom - band.top) / 3, bottom = band.bottom - (band.bottom - band.top) / 4;
      const InkOfLine onScreen = ReadLineInk(viewer, viewer, top, bottom);
      const InkOfLine onPaper = ReadLineInk(viewer, paper, top, bottom);
      if (!EndsWith(laidOut[i], "[/p]")) {
        EXPECT_GE(onScreen.right, viewer.right - viewer.left - 3);
        EXPECT_GE(onPaper.right, paper.right - paper.left - 3);
      } else {
        // Some five pixels part two words in the letters' rows; a gap widened to fill the line
        // is more than twice that.
        EXPECT_LE(onPaper.widestGap, onScreen.widestGap + 3);
      }
    }
  }

  // The viewer's link areas: the letters of each link inside its area, the blanks around it
  // free.
  const SpecScreenValues& screen = SpecScreen();
  ASSERT_EQ(screen.Targets.Count(), 11);
  for (int n = 0; n < screen.Targets.Count(); ++n) {
    SCOPED_TRACE("link " + std::to_string(n) + " " + screen.Targets[n]);
    const int left = std::stoi(screen.Left[n]), right = std::stoi(screen.Right[n]);
    const int top = std::stoi(screen.Top[n]), bottom = std::stoi(screen.Bottom[n]);
    const int middleTop = top + (bottom - top) / 3, middleBottom = bottom - (bottom - top) / 4;
    int inside = 0, around = 0;
    for (int y = middleTop; y <= middleBottom; ++y) {
      for (int x = left; x <= right; ++x) inside += viewer.Dark(x, y);
      for (const int x : {left - 2, left - 1, right + 1, right + 2}) around += viewer.Dark(x, y);
    }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(around, 0);
  }
  // The PDF's link areas, each over the words the link shows.
  const std::map<std::string, std::string> shows{{"https://example.org/lab", "лаборатории"},
                                                 {"mailto:lab@example.org", "почты отдела"},
                                                 {"", "первом"}};
  QProcess words;
  words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QString::fromStdString(Cp1251ToUtf8(pdf)), QStringLiteral("-")});
  words.waitForFinished(-1);
  const QString bbox = QString::fromUtf8(words.readAllStandardOutput());
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  const std::vector<SpecPdfLinkArea> areas = SpecPdfLinkAreas(pdf, 1);
  ASSERT_EQ(areas.size(), 11u);
  for (const SpecPdfLinkArea& a : areas) {
    QString covered;
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const double x = (m.captured(1).toDouble() + m.captured(3).toDouble()) / 2;
      const double y = (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2;
      if (x > a.left && x < a.right && y > a.top && y < a.bottom) covered += (covered.isEmpty() ? QString() : QStringLiteral(" ")) + m.captured(5);
    }
    EXPECT_EQ(FromQt(covered), shows.at(a.uri)) << "the link to \"" << a.uri << "\"";
  }
}

// ---- Lines spread over the full width ----

// Lines spread over the full width by "[fl]" (plain words, an underlined and a bold one, two
// words alone), between lines of a paragraph: in the PDF and the print every word's box stands
// over its own letters where the spreading put them, the last word's box at the right edge of
// the text, so that a reader's search finds the word it names.
TEST_F(SpecSetLongDocument, WordsOfALineSpreadOverTheFullWidthStandOverTheirLetters) {
  Typeset("[p]Отчёт описывает работу подразделения за прошедший период и сравнивает её с планом.[/p]\r\n"
          "[pp]Конец раздела. [u]подчёркнуто[/u] [b]разрядка[/b][fl]\r\n"
          "[pp]Итоги года[fl]\r\n"
          "[p]Показатели собраны по всем складам и сведены в общие таблицы.[/p]\r\n");
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  for (const std::string& file : {pdf, print}) {
    SCOPED_TRACE(file == pdf ? "PDF" : "print");
    int checked = 0;
    EXPECT_EQ(SpecWordsOffTheirLetters(file, file == pdf ? "PDF" : "print", pages, checked), std::vector<std::string>{});
    EXPECT_GT(checked, 20);
    // The right edge of the text: the A4 page's width less its margin, in points.
    int mx = 0, my = 0;
    SpecPageMargins(72, 72, mx, my);
    const double right = 595.0 - mx;
    int spreadLines = 0;
    const std::vector<std::vector<SpecPdfWordLine>> words = SpecPdfWordLines(file);
    ASSERT_EQ(words.size(), 1u);
    for (const SpecPdfWordLine& line : words.front()) {
      const QString last = line.back().text;
      if (last != QStringLiteral("разрядка") && last != QStringLiteral("года")) continue;
      ++spreadLines;
      EXPECT_NEAR(line.back().right, right, 3.0) << last.toStdString();
    }
    EXPECT_EQ(spreadLines, 2);
  }
}

// "[fl]" at the start of a line and in its middle spreads that whole line over the full width, as
// at its end: in the viewer, the PDF and the print the line holds every word, the blanks kept
// between them (no two words glued), from the left edge of the text to its right edge and not
// past it, and the PDF's and the print's words stand over their letters.
TEST_F(SpecSetLongDocument, AFullWidthMarkAnywhereInALineSpreadsTheWholeLine) {
  Typeset("[p]Отчёт описывает работу подразделения за прошедший период и сравнивает её с планом.[/p]\r\n"
          "[pp][fl]Тег в начале строки по всей ширине[/p]\r\n"
          "[p]Показатели собраны по всем складам и сведены в общие таблицы.[/p]\r\n"
          "[pp]Конец строки [fl]по всей ширине\r\n"
          "[p]Показатели собраны по всем складам и сведены в общие таблицы.[/p]\r\n");
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  const std::vector<std::vector<QString>> spread = {
      {QStringLiteral("Тег"), QStringLiteral("в"), QStringLiteral("начале"), QStringLiteral("строки"), QStringLiteral("по"),
       QStringLiteral("всей"), QStringLiteral("ширине")},
      {QStringLiteral("Конец"), QStringLiteral("строки"), QStringLiteral("по"), QStringLiteral("всей"), QStringLiteral("ширине")}};
  // The ink of a spread line: its words apart (gaps far wider than a blank between them), from
  // the text's left edge to its right one (less than a blank short of it) and not past it.
  const auto checkInk = [](const SpecPagePicture& page, int top, int bottom, size_t words) {
    const int width = page.right - page.left;
    const std::vector<int> c = SpecInkColumns(page, top, bottom, 10, width + 40);
    ASSERT_FALSE(c.empty());
    int gaps = 0;
    for (size_t i = 1; i < c.size(); ++i) gaps += c[i] - c[i - 1] > width / 30;
    EXPECT_EQ(gaps + 1, static_cast<int>(words)) << ::testing::PrintToString(c);
    EXPECT_NEAR(c.front(), 0, 4);
    EXPECT_LE(c.back(), width + 2);
    EXPECT_GE(c.back(), width - 8);
  };
  {
    SCOPED_TRACE("viewer");
    const SpecPagePicture viewer = ViewerPage(1);
    const std::vector<SpecInkLine> lines = SpecInkLines(viewer, viewer.top, viewer.bottom, 0, viewer.right - viewer.left);
    ASSERT_EQ(lines.size(), 5u);
    for (size_t k = 0; k < spread.size(); ++k) checkInk(viewer, lines[1 + 2 * k].top, lines[1 + 2 * k].bottom, spread[k].size());
  }
  int mx = 0, my = 0;
  SpecPageMargins(72, 72, mx, my);
  for (const std::string& file : {pdf, print}) {
    SCOPED_TRACE(file == pdf ? "PDF" : "print");
    const SpecPagePicture page = file == pdf ? PdfPage(1) : PrintedPage(print, 1);
    const std::vector<std::vector<SpecPdfWordLine>> words = SpecPdfWordLines(file);
    ASSERT_EQ(words.size(), 1u);
    int found = 0;
    for (const std::vector<QString>& expected : spread) {
      const SpecPdfWordLine* line = WordLineOf(words.front(), expected);
      if (!line) continue;
      ++found;
      EXPECT_NEAR(line->front().left, mx, 3.0);
      EXPECT_NEAR(line->back().right, 595.0 - mx, 3.0);
      // The lower part of the letters' band, which no letter of the lines beside reaches.
      const double row = 96.0 / 72, third = (line->front().bottom - line->front().top) / 3;
      checkInk(page, static_cast<int>((line->front().top + third) * row), static_cast<int>(line->front().bottom * row) - 1,
               expected.size());
    }
    EXPECT_EQ(found, 2);
    int checked = 0;
    EXPECT_EQ(SpecWordsOffTheirLetters(file, file == pdf ? "PDF" : "print", pages, checked), std::vector<std::string>{});
  }
}

// "[fl]" and "[ml]" on lines outside a paragraph act where the markup lets them stand: a plain
// line (also after a bookmark) is spread over the full width or centred, and a line of one word
// is pushed to the right edge, in the viewer as in the PDF and the print, as a paragraph's line of
// one word is; the marks never reach the page or its text. Where they have no text to align (a
// line of nothing but the marks, after a bookmark, after a size or a shift), the run stops with
// the markup error naming the line, and no viewer comes up.
TEST_F(SpecSetLongDocument, AlignmentMarksOutsideAParagraphActOrAreToldAsAnErrorOfTheMarkup) {
  Typeset("[p]Отчёт описывает работу подразделения за прошедший период.[/p]\r\n"
          "Итоги квартала по всем складам[fl]\r\n"
          "Строка посередине[ml]\r\n"
          "[m](итоги)Раздел закончен и подписан[fl]\r\n"
          "Всего[fl]\r\n"
          "[pp]Итого[fl]\r\n"
          "[p]Показатели собраны по всем складам.[/p]\r\n");
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  // The lines as they stand on the page: spread (words from edge to edge), centred, pushed right.
  enum class Aligned { Spread, Centred, Right };
  const std::vector<std::pair<std::vector<QString>, Aligned>> lines = {
      {{QStringLiteral("Итоги"), QStringLiteral("квартала"), QStringLiteral("по"), QStringLiteral("всем"),
        QStringLiteral("складам")},
       Aligned::Spread},
      {{QStringLiteral("Строка"), QStringLiteral("посередине")}, Aligned::Centred},
      {{QStringLiteral("Раздел"), QStringLiteral("закончен"), QStringLiteral("и"), QStringLiteral("подписан")},
       Aligned::Spread},
      {{QStringLiteral("Всего")}, Aligned::Right},
      {{QStringLiteral("Итого")}, Aligned::Right}};
  // The ink of a line between the text's left edge and its right one (width columns). A centred
  // line stands in the middle within a twentieth of the width: its blanks are counted at the
  // printer's blank, which the viewer's is not the exact scale of.
  const auto checkInk = [](const std::vector<int>& c, int width, Aligned how) {
    ASSERT_FALSE(c.empty());
    EXPECT_LE(c.back(), width + 2);
    if (how != Aligned::Centred) {
      EXPECT_GE(c.back(), width - 8) << "the line ends short of the right edge";
    }
    if (how == Aligned::Spread) {
      EXPECT_NEAR(c.front(), 0, 4);
    } else if (how == Aligned::Centred) {
      EXPECT_NEAR(c.front(), width - c.back(), width / 20) << "not in the middle";
    } else {
      EXPECT_GT(c.front(), width / 2);
    }
  };
  {
    SCOPED_TRACE("viewer");
    const SpecPagePicture viewer = ViewerPage(1);
    const int width = viewer.right - viewer.left;
    const std::vector<SpecInkLine> ink = SpecInkLines(viewer, viewer.top, viewer.bottom, 10, width + 40);
    ASSERT_EQ(ink.size(), lines.size() + 2);
    for (size_t k = 0; k < lines.size(); ++k) {
      SCOPED_TRACE(lines[k].first.front().toStdString());
      checkInk(ink[k + 1].columns, width, lines[k].second);
    }
  }
  int mx = 0, my = 0;
  SpecPageMargins(72, 72, mx, my);
  for (const std::string& file : {pdf, print}) {
    SCOPED_TRACE(file == pdf ? "PDF" : "print");
    const std::string text = SpecPdfPageWords(file, 1);
    for (const char* mark : {"[fl]", "[ml]", "[m]("}) {
      EXPECT_EQ(text.find(mark), std::string::npos) << Cp1251ToUtf8(text);
    }
    const std::vector<std::vector<SpecPdfWordLine>> words = SpecPdfWordLines(file);
    ASSERT_EQ(words.size(), 1u);
    for (const auto& [expected, how] : lines) {
      SCOPED_TRACE(expected.front().toStdString());
      const SpecPdfWordLine* line = WordLineOf(words.front(), expected);
      ASSERT_NE(line, nullptr);
      const double left = line->front().left - mx, right = 595.0 - mx - line->back().right;
      if (how != Aligned::Centred) {
        EXPECT_NEAR(right, 0, 3.0);
      }
      if (how == Aligned::Spread) {
        EXPECT_NEAR(left, 0, 3.0);
      } else if (how == Aligned::Centred) {
        EXPECT_NEAR(left, right, 10.0);
      }
    }
  }

  // Marks with no text to align.
  FormShowFileC->close();
  for (const std::string line : {"[fl]", "[ml]", "  [ml][fl]", "[m](метка)[fl]", "[sz](2)[fl]", "[sh](1|1)[ml]"}) {
    SCOPED_TRACE(line);
    const std::string source = ProgramFile("ошибка.txt");
    ASSERT_TRUE(WriteFileAtomic(source, "[p]Первый абзац.[/p]\r\n" + line + "\r\n[p]Последний абзац.[/p]\r\n"));
    TFormShowFile2* editor = ShowInEditor(source);
    ASSERT_NE(editor, nullptr);
    TestUi().Clear();
    {
      // The page-range dialog, should the run come as far as asking it.
      ModalDriver driver;
      driver.Then([](QWidget* w) {
        if (auto* range = qobject_cast<TFormSelectDocShow*>(w)) range->bbOk->click();
      });
      editor->findChild<QAction*>(QStringLiteral("hmShowFile"))->trigger();
    }
    std::vector<std::string> stops;
    for (const std::string& m : TestUi().Texts("message"))
      if (m.rfind("Процесс прерван", 0) == 0) stops.push_back(m);
    EXPECT_EQ(stops, std::vector<std::string>{"Процесс прерван, ошибка набора в строке:\r\n" + line});
    EXPECT_FALSE(FormShowFileC && FormShowFileC->isVisible());
    CloseEditor(editor);
  }
}

// The words of formulas reach the PDF's text as the page shows them: Greek letters and signs
// outside Windows-1251, a sum's limits and the sum's term, a root's argument; each over its
// letters, in the PDF and in the print.
TEST_F(SpecSetLongDocument, TheLettersOfFormulasReachTheTextOfThePdf) {
  Typeset("[p]Буквы [s]alpha + beta = Omega*inf[/s], сумма [s]Summa(x_i, i=1, n)[/s] и корень [s]Sqrt(2)[/s] "
          "стоят в строке.[/p]\r\n");
  WritePdf();
  const std::string print = Print();
  ASSERT_EQ(pages, 1);
  for (const std::string& file : {pdf, print}) {
    SCOPED_TRACE(file == pdf ? "PDF" : "print");
    const std::vector<std::vector<SpecPdfWordLine>> words = SpecPdfWordLines(file);
    ASSERT_EQ(words.size(), 1u);
    QString text;
    for (const SpecPdfWordLine& line : words.front())
      for (const SpecPdfWord& w : line) text += w.text + QLatin1Char(' ');
    for (const char16_t* shown : {u"Буквы", u"\u03B1", u"\u03B2", u"\u03A9", u"\u221E", u"\u2211", u"i=1", u"n",
                                  u"xi", u"\u221A2", u"стоят"})
      EXPECT_TRUE(text.contains(QString::fromUtf16(shown))) << QString::fromUtf16(shown).toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1Char('?'))) << text.toStdString();
    // The sum's sign is drawn, not a letter: of it the band of the line's letters holds only the
    // middle of its strokes, which the reading of the letters' ink does not measure it by.
    int checked = 0;
    std::vector<std::string> off = SpecWordsOffTheirLetters(file, file == pdf ? "PDF" : "print", pages, checked);
    std::erase_if(off, [](const std::string& fault) { return fault.find("\xE2\x88\x91") != std::string::npos; });
    EXPECT_EQ(off, std::vector<std::string>{});
    EXPECT_GE(checked, 14);
  }
}

}  // namespace
