// Whole typesetting runs with every kind of line installed as the program installs them, looked
// at where a reader sees them: the viewer image, and printed PDF files read by poppler's tools and
// pypdf. Each test keeps a fault that lost text, stopped a run or misplaced a page from coming back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <map>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/SpecSetTags.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/TestSupport.h"
#include "markup/TableFile.h"
#include "markup/TableModel.h"
#include "support/PdfReaders.h"
#include "support/SpecRender.h"
#include "typeset/SpecBeside.h"
#include "typeset/SpecFrames.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecHeadings.h"
#include "typeset/SpecLinks.h"
#include "typeset/SpecListDraw.h"
#include "typeset/SpecLists.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecOutput.h"
#include "typeset/SpecParams.h"
#include "typeset/SpecPdf.h"
#include "typeset/SpecPictures.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTables.h"
#include "typeset/SpecValues.h"
#include "typeset/SpecViewerImage.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::string& cp1251) { return ToQt(cp1251).toStdString(); }

// The text poppler reads on a page of a PDF file (all pages for 0), blanks and line ends
// collapsed to single blanks.
std::string PdfWords(const std::string& pdf, int page = 0) {
  QStringList args;
  if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  args << ToQt(pdf) << QStringLiteral("-");
  const QString text = QString::fromStdString(ProgramOutput(QStringLiteral("pdftotext"), args));
  return text.simplified().toStdString();
}

// The number of pixels two pictures of one size differ in by more than a shade.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int differ = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40) ++differ;
  return differ;
}

// The rows of a viewer page area whose ink runs over at least share of the columns from left to
// right: the rules of frames and tables, never a line of text.
int RuledRows(const QImage& page, int left, int right, double share) {
  int rows = 0;
  for (int y = 0; y < page.height(); ++y) {
    int ink = 0;
    for (int x = left; x < right; ++x)
      if (qGray(page.pixel(x, y)) < 128) ++ink;
    if (ink >= share * (right - left)) ++rows;
  }
  return rows;
}

class SpecWholeRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = StartSpecOutputTest("wholeruns");
    ResetProgramDirForTests();
    InstallSpecTables();
    InstallSpecListLayout();
    InstallSpecListDrawing();
    InstallSpecPictures();
    InstallSpecFrames();
    InstallSpecBeside();
    SpecSetParams.NumPage = 0;  // no page numbers: the pages hold the document alone
  }
  void TearDown() override {
    SpecOutputPrinter = nullptr;
    SpecPageImages.clear();
    SpecSetDocumentFile.clear();
    EndSpecOutputTest();
  }
  // The pages of range ("" all) printed on a PDF file of A4 pages with its text.
  bool Print(const std::string& pdf, const std::string& range = "") {
    SpecSetParams.SelectSpan = range.empty() ? 0 : 1;
    SpecSetParams.Span = range;
    TPdfTextPrinter printer(pdf, 150, 1, true);
    SpecOutputPrinter = [&printer] { return &printer; };
    const bool ok = OutputSpecSetPages(SpecOutputMode::Printer);
    SpecOutputPrinter = nullptr;
    return ok;
  }
  // The document typeset with the pages of range shown in the viewer.
  static void Show(const std::vector<std::string>& lines, const std::string& range) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const std::string path = std::string(std::getenv("KORVIX_HOME")) + "/" + kSpecSetWorkFile;
    ASSERT_TRUE(WriteFileAtomic(path, text));
    SpecAskPageRange = [range](int, std::string& answer) {
      answer = range;
      return true;
    };
    GenerateSpecSet(path);
  }
  std::vector<std::string> Messages() const { return TestUi().Texts("message"); }
  std::string dir;
};

// Text before a leader, after a page break on its line, the items of a list whose tags are
// indented, the index of a formula and the point after it: every word is on the printed pages.
TEST_F(SpecWholeRuns, EveryWordOfTheSourceReachesThePrintedPages) {
  RenderSpecLines({
      "[pp]Оглавление [sp](0). [fl]",
      "[pp]Первая страница.[/p]",
      "[pg]Вторая страница начинается здесь.",
      "[l](type=\"1\")",
      "[li]Пункт первый",
      "  [li]Пункт второй",
      "  [/l]",
      "[pp]Индекс [s]x[i][/s] и точка [s]y[/s].[/p]",
  });
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  ASSERT_EQ(SpecRun().SpecPageStarts.Count(), 2);
  const std::string pdf = dir + "words.pdf";
  ASSERT_TRUE(Print(pdf));
  const std::string first = PdfWords(pdf, 1), second = PdfWords(pdf, 2);
  EXPECT_NE(first.find(Utf8("Оглавление....")), std::string::npos) << first;
  EXPECT_NE(first.find(Utf8("Первая страница.")), std::string::npos) << first;
  EXPECT_NE(second.find(Utf8("Вторая страница начинается здесь.")), std::string::npos) << second;
  // Two items, each with its own number, and nothing of their tags.
  EXPECT_NE(second.find(Utf8("1Пункт первый 2Пункт второй")), std::string::npos) << second;
  EXPECT_EQ(second.find("[li]"), std::string::npos) << second;
  EXPECT_EQ(second.find("[/l]"), std::string::npos) << second;
  // The formula's brackets are drawn as lines, not letters: the words around it.
  EXPECT_NE(second.find(Utf8("Индекс x")), std::string::npos) << second;
  EXPECT_NE(second.find(Utf8("и точка y.")), std::string::npos) << second;
}

// Lines that begin with a blank before a picture or frame tag are text in both passes.
TEST_F(SpecWholeRuns, IndentedObjectTagsAreText) {
  RenderSpecLines({"[pp]Начало.[/p]", " [g](src=\"x.bmp\")", " [o](fgtype=\"0\")", "[pp]Конец строки.[/p]"});
  EXPECT_FALSE(SpecRun().GenerationError);
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const std::string pdf = dir + "indented.pdf";
  ASSERT_TRUE(Print(pdf));
  const std::string words = PdfWords(pdf);
  EXPECT_NE(words.find("[g](src=\"x.bmp\") [o](fgtype=\"0\")"), std::string::npos) << words;
  EXPECT_NE(words.find(Utf8("Конец строки.")), std::string::npos) << words;
  // No frame was opened: the last line starts where the first does, not three blanks in.
  const SpecRunState& r = SpecRun();
  const int line = r.SpecScreenLineHeight;
  const InkBox first = SpecInk(r.TopMargin, r.TopMargin + line, r.TextLeft, r.TextRight);
  const InkBox last = SpecInk(r.TopMargin + 3 * line, r.TopMargin + 4 * line, r.TextLeft, r.TextRight);
  ASSERT_FALSE(last.Empty());
  EXPECT_EQ(last.left, first.left);
}

// A page-number link inside a paragraph links to that page, also after other links; the
// numbers the breaker gives its links are never taken for a page.
TEST_F(SpecWholeRuns, PageLinksInParagraphsGoToTheirPages) {
  RenderSpecLines({
      "[pp]Ссылки [r](https://a.org,\"а\") [r](https://b.org,\"б\") [r](https://c.org,\"в\") [r](https://d.org,\"г\").[/p]",
      "[pp]Первая [r](3,\"третья\") и [r](2,\"вторая\").[/p]",
      "[pg]Вторая.",
      "[pg]Третья.",
  });
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  ASSERT_EQ(SpecRun().SpecPageStarts.Count(), 3);
  const std::string pdf = dir + "pagelinks.pdf";
  int done = 0;
  std::string error;
  ASSERT_EQ(WriteSpecPdfFile(pdf, {1, 2, 3}, done, error), SpecPdfEnd::Written) << error;
  std::string out;
  ASSERT_EQ(RunProgram(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import sys\nfrom pypdf import PdfReader\nr = PdfReader(sys.argv[1])\n"
                                       "pages = {p.indirect_reference.idnum: i + 1 for i, p in enumerate(r.pages)}\n"
                                       "for a in r.pages[0].get('/Annots') or []:\n"
                                       "    a = a.get_object()\n"
                                       "    print(a['/A']['/URI'] if '/A' in a else 'page%d' % pages[a['/Dest'][0].idnum])\n"),
                        ToQt(pdf)},
                       out),
            0)
      << out;
  EXPECT_EQ(out, "https://a.org\nhttps://b.org\nhttps://c.org\nhttps://d.org\npage3\npage2\n");
}

// A bookmark's link scrolls the viewer to the bookmark's line, wherever its page stands on the
// image: with only some pages shown, and far down a long document.
TEST_F(SpecWholeRuns, BookmarkJumpsReachTheirLines) {
  std::vector<std::string> lines = {"[pp]К концу: [r](bmark:end,\"конец\").[/p]"};
  for (int page = 2; page <= 9; ++page) lines.push_back("[pg]Страница " + std::to_string(page) + ".");
  lines.push_back("[pg]");
  lines.push_back("[pp]Пустая строка выше.[/p]");
  lines.push_back("");
  lines.push_back("[m](end)Конец.");
  for (const std::string range : {"", "1;10", "10"}) {
    SCOPED_TRACE(range);
    Show(lines, range);
    ASSERT_FALSE(SpecRun().GenerationError);
    const SpecLinkAction action = SpecLinkClickAction("bmark:end");
    ASSERT_EQ(action.Kind, SpecLinkAction::Scroll);
    const SpecRunState& r = SpecRun();
    // The bookmark's line has its ink within a line below the scroll position, none just above.
    const InkBox line = SpecInk(action.ScrollTop, action.ScrollTop + r.SpecScreenLineHeight, r.TextLeft, r.TextRight);
    EXPECT_FALSE(line.Empty());
    EXPECT_TRUE(SpecInk(action.ScrollTop - 6, action.ScrollTop, r.TextLeft, r.TextRight).Empty());
  }
  // A page that is not shown is not scrolled to.
  Show(lines, "1");
  EXPECT_EQ(SpecLinkClickAction("bmark:end").Kind, SpecLinkAction::None);
  EXPECT_EQ(SpecLinkClickAction("10").Kind, SpecLinkAction::None);
}

// A table file beside the document is found there, before the program folder.
TEST_F(SpecWholeRuns, TablesAreTakenFromTheDocumentsFolder) {
  TTableModel table;
  table.SetColCount(3);
  table.SetRowCount(2);
  for (int c = 0; c < 3; ++c) table.SetColWidth(c, 100);
  for (int row = 0; row < 2; ++row) table.SetRowHeight(row, 30);
  table.SetFlag(TableFlag::HorzLine, true);
  table.SetFlag(TableFlag::VertLine, true);
  fs::create_directories(dir + "docs");
  ASSERT_TRUE(WriteFileTable(table, dir + "docs/tab.tbl"));
  SpecSetDocumentFile = dir + "docs/report.txt";
  RenderSpecLines({"[pp]Таблица:[/p]", "[t](tab.tbl)", "[pp]После таблицы.[/p]"});
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  ASSERT_FALSE(SpecRun().GenerationError);
  // The table's three rules across its 300 pixels.
  const SpecRunState& r = SpecRun();
  const int middle = (r.TextLeft + r.TextRight) / 2;
  EXPECT_EQ(RuledRows(SpecViewerPages().PageImage(0), middle - 140, middle + 140, 0.95), 3);
}

// Tables with their titles under them take on the printed page what the viewer gives them: the
// text after them ends where the viewer's does, at the page's scale, and the page is full (the
// half line a title stands below its table came to half a line a table).
TEST_F(SpecWholeRuns, TablesWithTitlesBelowKeepThePagePlan) {
  TTableModel table;
  table.SetColCount(2);
  table.SetRowCount(1);
  for (int c = 0; c < 2; ++c) table.SetColWidth(c, 80);
  table.SetRowHeight(0, 20);
  table.SetFlag(TableFlag::TitlPlace, true);
  table.SetTitleText("Таблица внизу");
  ASSERT_TRUE(WriteFileTable(table, ProgramDir() + "titled.tbl"));
  std::vector<std::string> lines;
  for (int i = 0; i < 12; ++i) {
    lines.push_back("[t](titled.tbl)");
    lines.push_back("[pp]Абзац после таблицы " + std::to_string(i + 1) + ".[/p]");
  }
  for (int i = 0; i < 60; ++i) lines.push_back("[pp]Строка номер " + std::to_string(i + 1) + ".[/p]");
  RenderSpecLines(lines);
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  ASSERT_GE(SpecRun().SpecPageStarts.Count(), 2) << DumpSpecRunState();
  // The lowest ink of a page's text columns, rows from the top, as a share of the page.
  const SpecRunState& r = SpecRun();
  const auto lowestShare = [&r](const QImage& page, int columnLeft, int columnRight, int rows) {
    int lowest = -1;
    for (int y = 0; y < rows; ++y)
      for (int x = columnLeft; x < columnRight; ++x)
        if (qGray(page.pixel(x, y)) < 128) lowest = y;
    return static_cast<double>(lowest) / page.height();
  };
  // The viewer's first page without the separator under it.
  const QImage shown = SpecViewerPages().PageImage(0);
  const double viewer = lowestShare(shown, r.TextLeft, r.TextRight, shown.height() - 20);
  // The bottom limit of pass 1 as a share of the page's height.
  const double printerPage = SpecPrinterCanvas()->height();
  const double limit = ((printerPage - r.TextHeight) / 2 + r.TextHeight + r.SpecPageSlack) / printerPage;
  const std::string pdf = dir + "titled.pdf";
  ASSERT_TRUE(Print(pdf, "1"));
  const QImage page = PdfPageRender(pdf, 1, 100);
  ASSERT_FALSE(page.isNull());
  const double printed = lowestShare(page, 0, page.width(), page.height());
  EXPECT_NEAR(printed, viewer, 3.0 / page.height());
  EXPECT_GT(printed, limit - 30.0 / page.height()) << "the page is full";
}

// A page drawn alone, or printed alone, is the page drawn after the pages before it: the shift
// in force at its start and the frame open there included.
TEST_F(SpecWholeRuns, APageAloneKeepsItsShiftAndFrame) {
  std::vector<std::string> lines = {"[sh](8|0)", "[o](fgtype=\"0\")"};
  for (int i = 0; i < 60; ++i) lines.push_back("Строка в рамке номер " + std::to_string(i + 1));
  lines.push_back("[/o]");
  lines.push_back("[pp]После рамки.[/p]");
  Show(lines, "");
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  ASSERT_EQ(SpecRun().SpecPageStarts.Count(), 2);
  const QImage inSequence = SpecViewerPages().PageImage(1);
  Show(lines, "2");
  const QImage alone = SpecViewerPages().PageImage(0);
  EXPECT_EQ(DifferingPixels(inSequence, alone), 0);

  const std::string all = dir + "all.pdf", second = dir + "second.pdf";
  ASSERT_TRUE(Print(all));
  ASSERT_TRUE(Print(second, "2"));
  ASSERT_EQ(PdfInfo(second, "Pages"), "1");
  const QImage printedInSequence = PdfPageRender(all, 2, 50), printedAlone = PdfPageRender(second, 1, 50);
  ASSERT_FALSE(printedAlone.isNull());
  EXPECT_LT(DifferingPixels(printedInSequence, printedAlone), 20);
}

// Every page output alone, or after pages other than the one before it, is the page output in
// turn with all the others: pages that begin inside a numbered list, with the items of a nested
// one or its end, inside a fixed-pitch list (whose font the list sets), and with a table's
// continued part right after a list; the picture and the texts beneath it alike.
TEST_F(SpecWholeRuns, EveryPageOutputAloneIsThePageOutputInTurn) {
  TTableModel table;
  table.SetColCount(2);
  table.SetRowCount(70);
  table.SetFixedRows(1);
  for (int c = 0; c < 2; ++c) table.SetColWidth(c, 150);
  for (int r = 0; r < 70; ++r) {
    table.SetRowHeight(r, 24);
    table.SetCell(0, r, "Строка " + std::to_string(r));
  }
  ASSERT_TRUE(WriteFileTable(table, ProgramDir() + "long.tbl"));
  std::vector<std::string> lines;
  for (const char* font : {"", "msf"}) {
    lines.push_back("[pp]Перечень работ за год.[/p]");
    lines.push_back(std::string("[l](type=\"1\" lifont=\"") + font + "\")");
    for (int i = 1; i <= 40; ++i) {
      lines.push_back("[li]Работа номер " + std::to_string(i) + " выполнена в срок и сдана заказчику.");
      if (i % 3 == 0) {
        lines.push_back("[l](type=\"6\")");
        for (const char* part : {"[li]первая часть работы", "[li]вторая часть работы", "[li]третья часть работы"})
          lines.push_back(part);
        lines.push_back("[/l]");
      }
    }
    lines.push_back("[/l]");
    lines.push_back("[t](long.tbl)");
  }
  lines.push_back("[pp]Конец отчёта.[/p]");
  RenderSpecLines(lines);
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  const int pages = SpecRun().SpecPageStarts.Count();
  ASSERT_GE(pages, 6) << DumpSpecRunState();
  std::vector<int> all;
  for (int p = 1; p <= pages; ++p) all.push_back(p);
  const auto output = [](const std::vector<int>& chosen) {
    std::map<int, SpecPageImage> pictures;
    EXPECT_TRUE(OutputSpecPages(SpecOutputMode::Pdf, chosen, [&pictures](SpecPageImage& page) {
      pictures[page.Page] = page;
      return true;
    }));
    return pictures;
  };
  const std::map<int, SpecPageImage> inTurn = output(all);
  ASSERT_EQ(inTurn.size(), all.size());
  std::vector<int> backwards(all.rbegin(), all.rend());
  std::vector<int> odd, even;
  for (int p : all) (p % 2 ? odd : even).push_back(p);
  for (const std::vector<int>& chosen : {backwards, odd, even}) {
    SCOPED_TRACE(::testing::PrintToString(chosen));
    const std::map<int, SpecPageImage> got = output(chosen);
    for (const int p : chosen) {
      SCOPED_TRACE("page " + std::to_string(p));
      ASSERT_EQ(got.count(p), 1u);
      const SpecPageImage& a = got.at(p);
      const SpecPageImage& b = inTurn.at(p);
      ASSERT_EQ(a.Texts.size(), b.Texts.size());
      for (size_t t = 0; t < a.Texts.size(); ++t) {
        EXPECT_EQ(a.Texts[t].Box, b.Texts[t].Box) << a.Texts[t].Text.toStdString();
        EXPECT_EQ(a.Texts[t].Text, b.Texts[t].Text);
      }
      EXPECT_TRUE(a.Jpeg == b.Jpeg);
    }
  }
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

}  // namespace

namespace {

// A justified line that holds a link keeps within the text width: the blanks it has too many
// go as from any other line, never those of the link's text, and the link's area is where its
// text is drawn.
TEST_F(SpecWholeRuns, LinkLinesKeepWithinTheTextWidth) {
  // A scale that does not fit the font exactly: the viewer's text width is a little narrower than
  // the lines pass 1 laid out, which the blanks they were justified with make up for.
  SpecScaleX = 6.34L;
  std::string text = "[pp]См. [r](https://example.org,\"пример сайта\")";
  for (int i = 0; i < 40; ++i) text += " слово" + std::to_string(i) + ", ещё";
  RenderSpecLines({text + ".[/p]"});
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  const SpecRunState& r = SpecRun();
  for (int line = 0; line < 4; ++line) {
    const int top = r.TopMargin + line * r.SpecScreenLineHeight;
    const InkBox ink = SpecInk(top + 2, top + r.SpecScreenLineHeight - 2, r.TextLeft, SpecPageWidth);
    EXPECT_LE(ink.right, r.TextRight) << line << DumpSpecRunState();
  }
  int left = 0, right = 0;
  ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[0], left) && ParseIntText(SpecLinkRectRight[0], right));
  EXPECT_FALSE(SpecInk(r.TopMargin, r.TopMargin + r.SpecScreenLineHeight, left, right).Empty());
}

}  // namespace

namespace {

// The URI links of page 1 of a PDF file as pypdf reads them: per link its address and its
// rectangle in points (x1 y1 x2 y2).
struct PdfLinkArea {
  std::string uri;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::vector<PdfLinkArea> PdfUriLinks(const std::string& pdf) {
  std::string out;
  const int code = RunProgram(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys\nfrom pypdf import PdfReader\n"
                                              "for a in PdfReader(sys.argv[1]).pages[0].get('/Annots') or []:\n"
                                              "    a = a.get_object()\n"
                                              "    if '/A' in a and '/URI' in a['/A']:\n"
                                              "        print(a['/A']['/URI'], *[float(v) for v in a['/Rect']])\n"),
                               ToQt(pdf)},
                              out);
  std::vector<PdfLinkArea> links;
  if (code != 0) return links;
  std::istringstream in(out);
  PdfLinkArea link;
  while (in >> link.uri >> link.x1 >> link.y1 >> link.x2 >> link.y2) links.push_back(link);
  return links;
}

// Page 1 written to pdf by the PDF writer, and its URI links as pypdf reads them.
std::vector<PdfLinkArea> WrittenPageLinks(const std::string& pdf) {
  int done = 0;
  std::string error;
  EXPECT_EQ(WriteSpecPdfFile(pdf, {1}, done, error), SpecPdfEnd::Written) << error;
  return PdfUriLinks(pdf);
}

// A plain line with links that is wider than the text is broken as a paragraph is: every line
// stays within the text width on the screen and on the printed page, every word is there, and
// each link's area, in the viewer and in the PDF file, lies over its words on the line they
// landed on.
TEST_F(SpecWholeRuns, LongLinkLinesAreBrokenToTheTextWidth) {
  NoHyphenation = true;  // whole words, as pdftotext gives them back
  std::string words;
  for (int i = 0; i < 30; ++i) words += " слово" + std::to_string(i);
  const std::string line = "Начало [r](https://a.example.org,\"первый адрес\")" + words +
                           " [r](https://b.example.org,\"второй адрес\") конец" + words + ".";
  RenderSpecLines({"[pp]Абзац перед строкой.[/p]", "", line, "", "[pp]Абзац после строки.[/p]"});
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  const SpecRunState& r = SpecRun();
  ASSERT_EQ(SpecLinkTargets.Count(), 2);

  // The viewer: nothing right of the text width, and the text goes on over several lines.
  const int textTop = r.TopMargin, textBottom = r.TopMargin + 12 * r.SpecScreenLineHeight;
  const InkBox all = SpecInk(textTop, textBottom, r.TextLeft, SpecPageWidth);
  EXPECT_LE(all.right, r.TextRight) << DumpSpecRunState();
  EXPECT_GE(all.bottom, r.TopMargin + 6 * r.SpecScreenLineHeight) << DumpSpecRunState();
  // Each link's area lies on its own line, within the text, over the words it shows.
  int lastTop = -1;
  for (int n = 0; n < 2; ++n) {
    int left = 0, right = 0, top = 0, bottom = 0;
    ASSERT_TRUE(ParseIntText(SpecLinkRectLeft[n], left) && ParseIntText(SpecLinkRectRight[n], right) &&
                ParseIntText(SpecLinkRectTop[n], top) && ParseIntText(SpecLinkRectBottom[n], bottom));
    EXPECT_LE(right, r.TextRight) << n;
    EXPECT_GT(top, lastTop) << n;
    lastTop = top;
    const InkBox words = SpecInk(top, bottom, left, right + 1);
    ASSERT_FALSE(words.Empty()) << n;
    EXPECT_LE(words.left - left, 3) << n;
    EXPECT_LE(right - words.right, 3) << n;
  }
  EXPECT_GE(lastTop, r.TopMargin + 3 * r.SpecScreenLineHeight) << "the second link is on a later line";

  // Printed: every word in its order.
  const std::string printed = dir + "longlink.pdf";
  ASSERT_TRUE(Print(printed));
  std::string expected = "Начало первый адрес" + words + " второй адрес конец" + words + ".";
  EXPECT_NE(PdfWords(printed).find(Utf8(expected)), std::string::npos) << PdfWords(printed);

  // The PDF file: the page picture's ink stays within the margins, and each link annotation
  // covers ink of its words, the second one lower on the page.
  const std::string pdf = dir + "longlink-links.pdf";
  const std::vector<PdfLinkArea> links = WrittenPageLinks(pdf);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].uri, "https://a.example.org");
  EXPECT_EQ(links[1].uri, "https://b.example.org");
  EXPECT_LT(links[1].y2, links[0].y1);
  const int dpi = 100;
  const QImage page = PdfPageRender(pdf, 1, dpi);
  ASSERT_FALSE(page.isNull());
  auto inkIn = [&page](int x1, int y1, int x2, int y2) {
    InkBox box;
    for (int y = std::max(0, y1); y < std::min(page.height(), y2); ++y)
      for (int x = std::max(0, x1); x < std::min(page.width(), x2); ++x)
        if (qGray(page.pixel(x, y)) < 128) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
        }
    return box;
  };
  const InkBox pageInk = inkIn(0, 0, page.width(), page.height());
  ASSERT_FALSE(pageInk.Empty());
  EXPECT_LE(pageInk.right, page.width() - pageInk.left + 3) << "text past the right margin";
  const double px = dpi / 72.0;
  for (const PdfLinkArea& link : links) {
    EXPECT_LE(link.x2 * px, page.width() - pageInk.left + 3) << link.uri;
    const InkBox under = inkIn(static_cast<int>(link.x1 * px), static_cast<int>((842 - link.y2) * px),
                               static_cast<int>(link.x2 * px), static_cast<int>((842 - link.y1) * px));
    EXPECT_FALSE(under.Empty()) << link.uri;
  }
}

// A link whose own text is wider than the text area, on a plain line and in a paragraph: its
// text is broken at its blanks over lines as other words are, each piece an area of the same
// link. The printed page has every word; the PDF file's link areas to the address all lie
// within the page's text area, over ink, on lines one below the other.
TEST_F(SpecWholeRuns, LinkTextWiderThanTheTextIsBrokenOverLines) {
  NoHyphenation = true;
  std::string words;
  for (int i = 0; i < 30; ++i) words += "слово" + std::to_string(i) + " ";
  const std::string link = "[r](https://a.example/long,\"" + words + "конец\")";
  const std::string expected = "Перед ссылкой " + words + "конец и после ссылки.";
  const std::string plain = "Перед ссылкой " + link + " и после ссылки.";
  for (const std::string& line : {plain, "[pp]" + plain + "[/p]"}) {
    SCOPED_TRACE(line == plain ? "a plain line" : "in a paragraph");
    RenderSpecLines({line});
    ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    const SpecRunState& r = SpecRun();
    // The viewer: nothing right of the text area.
    EXPECT_LE(SpecInk(r.TopMargin, r.TopMargin + 12 * r.SpecScreenLineHeight, r.TextLeft, SpecPageWidth).right, r.TextRight);

    const std::string printed = dir + "widelink.pdf";
    ASSERT_TRUE(Print(printed));
    EXPECT_NE(PdfWords(printed).find(Utf8(expected)), std::string::npos) << PdfWords(printed);

    const std::string pdf = dir + "widelink-links.pdf";
    const std::vector<PdfLinkArea> links = WrittenPageLinks(pdf);
    ASSERT_GE(links.size(), 2u);
    const int dpi = 100;
    const QImage page = PdfPageRender(pdf, 1, dpi);
    ASSERT_FALSE(page.isNull());
    const double px = dpi / 72.0;
    // The text area of the A4 page in points: 402 of 4960 pixels at each side; a printed link's
    // area is drawn a little wider than its text.
    const double left = 595.0 * 402 / 4960;
    for (size_t k = 0; k < links.size(); ++k) {
      const PdfLinkArea& a = links[k];
      EXPECT_EQ(a.uri, "https://a.example/long") << k;
      EXPECT_GE(a.x1, left - 2) << k;
      EXPECT_LE(a.x2, 595.0 - left / 2) << k;
      if (k > 0) {
        EXPECT_LT(a.y2, links[k - 1].y1 + 1) << k;
      }
      int ink = 0;
      for (int y = static_cast<int>((842 - a.y2) * px); y < static_cast<int>((842 - a.y1) * px); ++y)
        for (int x = static_cast<int>(a.x1 * px); x < static_cast<int>(a.x2 * px); ++x) ink += qGray(page.pixel(x, y)) < 128;
      EXPECT_GT(ink, 0) << k;
    }
  }
}

}  // namespace

namespace {

// The words of a PDF file as poppler's pdftotext -bbox gives them: text (UTF-8) and box in points.
struct PdfWordBox {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::vector<PdfWordBox> PdfWordBoxes(const std::string& pdf) {
  const std::string html =
      ProgramOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ToQt(pdf), QStringLiteral("-")});
  std::vector<PdfWordBox> words;
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const size_t open = html.find('>', at), close = html.find("</word>", at);
    if (open == std::string::npos || close == std::string::npos) break;
    PdfWordBox w;
    auto attribute = [&](const char* name) {
      const size_t p = html.find(std::string(name) + "=\"", at);
      return p < open ? std::stod(html.substr(p + std::string(name).size() + 2)) : -1.0;
    };
    w.xMin = attribute("xMin");
    w.yMin = attribute("yMin");
    w.xMax = attribute("xMax");
    w.yMax = attribute("yMax");
    w.text = html.substr(open + 1, close - open - 1);
    for (const auto& [entity, c] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
      for (size_t e = w.text.find(entity); e != std::string::npos; e = w.text.find(entity, e + 1))
        w.text.replace(e, std::string(entity).size(), c);
    words.push_back(w);
  }
  return words;
}

// Each link area of page 1 of a PDF file lies over its own text, on the page's own picture
// (where the printer draws link texts blue): the blue of its line starts and ends at the area's
// edges, to a point, and the area's top is its line's top, above the letters, so no blue letter
// is cut through there. folder takes the picture.
void ExpectAreasOverTheirText(const std::string& pdf, const std::vector<PdfLinkArea>& links,
                              const std::string& folder) {
  const QImage page = PdfPagePicture(pdf, 1, folder);
  ASSERT_FALSE(page.isNull());
  const double scale = page.width() / 595.0;  // pixels per point
  // The blue of a band of rows (points from the page's top) within columns x1 ... x2 (points).
  auto blue = [&page, scale](double top, double bottom, double x1 = 0, double x2 = 595) {
    InkBox box;
    const int yEnd = std::min(page.height(), static_cast<int>(bottom * scale));
    const int xEnd = std::min(page.width(), static_cast<int>(x2 * scale));
    for (int y = std::max(0, static_cast<int>(top * scale)); y < yEnd; ++y)
      for (int x = std::max(0, static_cast<int>(x1 * scale)); x < xEnd; ++x) {
        const QColor c(page.pixel(x, y));
        if (c.blue() > 150 && c.red() < 110 && c.green() < 110) {
          box.left = std::min(box.left, x);
          box.right = std::max(box.right, x);
        }
      }
    return box;
  };
  for (const PdfLinkArea& a : links) {
    SCOPED_TRACE(a.uri + " at " + std::to_string(a.x1) + " " + std::to_string(a.y1));
    const double top = 842 - a.y2, bottom = 842 - a.y1;
    const InkBox text = blue(top, bottom);
    ASSERT_FALSE(text.Empty());
    EXPECT_NEAR(text.left / scale, a.x1, 1.5);
    EXPECT_NEAR((text.right + 1) / scale, a.x2, 1.5);
    EXPECT_TRUE(blue(top, top + 1.0, a.x1, a.x2).Empty()) << "letters cut at the area's top";
  }
}

// An address that is its link's own text, and a word of 200 letters, each wider than a line: cut
// at the text area's edge, they go on over lines. Nothing is drawn past the right margin in the
// viewer, on the printed page or in the PDF file; the printed page has every character once;
// the PDF file's link areas, one per piece, each lie over its own text.
TEST_F(SpecWholeRuns, WordsWiderThanALineAreCutAtTheTextAreasEdge) {
  const std::string url =
      "https://www.example.org/very/long/path/to/a/document/with/many/segments/and/"
      "parameters?first=value&second=another_value";
  std::string letters;
  for (int i = 0; i < 200; ++i) letters += "ж";
  RenderSpecLines({"[pp]Адрес: [r](" + url + ",\"" + url + "\")[/p]", "", "[pp]" + letters + "[/p]"});
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  const SpecRunState& r = SpecRun();
  const InkBox viewer = SpecInk(r.TopMargin, r.TopMargin + 12 * r.SpecScreenLineHeight, r.TextLeft, SpecPageWidth);
  EXPECT_LE(viewer.right, r.TextRight) << DumpSpecRunState();
  EXPECT_GE(viewer.bottom, r.TopMargin + 4 * r.SpecScreenLineHeight) << DumpSpecRunState();

  // The text area of the A4 page in points: 402 of 4960 pixels at each side.
  const double margin = 595.0 * 402 / 4960;
  const std::string printed = dir + "widewords.pdf";
  ASSERT_TRUE(Print(printed));
  std::string text;
  for (const PdfWordBox& w : PdfWordBoxes(printed)) {
    text += w.text;
    EXPECT_LE(w.xMax, 595.0 - margin + 0.5) << w.text;
  }
  // The text beneath the picture is set with the font's ligatures, which the reader gives as such.
  const std::string ligature = "\xEF\xAC\x81", fi = "fi";
  for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature, at))
    text.replace(at, ligature.size(), fi);
  EXPECT_EQ(text, Utf8("Адрес:" + url + letters));

  const std::string pdf = dir + "widewords-links.pdf";
  const std::vector<PdfLinkArea> links = WrittenPageLinks(pdf);
  ASSERT_GE(links.size(), 2u);
  for (size_t k = 0; k < links.size(); ++k) {
    EXPECT_EQ(links[k].uri, url) << k;
    if (k > 0) {
      EXPECT_LT(links[k].y2, links[k - 1].y1 + 1) << k;
    }
  }
  ExpectAreasOverTheirText(pdf, links, dir);
  const QImage page = PdfPageRender(pdf, 1, 72);
  ASSERT_FALSE(page.isNull());
  int right = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) right = std::max(right, x);
  EXPECT_LE(right, 595.0 - margin + 1) << "ink past the right margin";
}

// The printed link areas of a heading, a running title and a paragraph each lie over the text
// of their link, as the viewer's do.
TEST_F(SpecWholeRuns, PrintedLinkAreasLieOverTheirText) {
  SpecSetParams.TopColont = SpecSetParams.TopOnePage = true;
  SpecSetParams.TopTitle.Text = "Колонтитул [r](https://t.example.org,\"с адресом\") книги";
  RenderSpecLines({"[h1]Смотри [r](https://h.example.org,\"заголовок\")", "",
                   "[pp]Текст со ссылкой [r](https://p.example.org,\"в абзаце\") и дальше.[/p]"});
  ASSERT_FALSE(SpecRun().GenerationError) << Messages().front();
  const std::string pdf = dir + "areas.pdf";
  const std::vector<PdfLinkArea> links = WrittenPageLinks(pdf);
  std::vector<std::string> uris;
  for (const PdfLinkArea& a : links) uris.push_back(a.uri);
  std::sort(uris.begin(), uris.end());
  EXPECT_EQ(uris,
            (std::vector<std::string>{"https://h.example.org", "https://p.example.org", "https://t.example.org"}));
  ExpectAreasOverTheirText(pdf, links, dir);
}

}  // namespace
