#include <gtest/gtest.h>

#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/TextHelpers.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "typeset/TextPrint.h"

namespace fs = std::filesystem;

namespace {

// Runs a poppler tool on a file and gives its output (UTF-8); empty when it cannot run.
std::string RunTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

std::string Utf8(const std::string& cp1251) { return ToQt(cp1251).toStdString(); }

// The text of a PDF page, -layout keeping each row one line.
std::string PdfPageText(const std::string& pdf, int page) {
  const QString n = QString::number(page);
  return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, ToQt(pdf), QStringLiteral("-")});
}

int PdfPages(const std::string& pdf) {
  const std::string info = RunTool(QStringLiteral("pdfinfo"), {ToQt(pdf)});
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// A whole Letter page at 300 pixels per inch.
void UseLetterPage(QPdfWriter& writer) {
  writer.setPageSize(QPageSize(QPageSize::Letter));
  writer.setResolution(300);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

class TextPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ProgramDir() + "print/";
    fs::remove_all(dir);
    fs::create_directories(dir);
    InitStrucRec(rec);
    ReadFileEditOptions(rec, 0);
    rec.PrintFontName = "DejaVu Sans Mono";
    rec.PrintFontSize = 11;
    TextPrint = TTextPrintState{};
  }
  void Load(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileAtomic(dir + name, bytes));
    TPos size = 0;
    ASSERT_TRUE(LoadFileIntoPieces(rec, dir + name, size, false));
    rec.FileName = dir + name;
    AdvanceIndex(rec, 0);
  }
  // Prints the given pages (first, last) of the loaded text to a Letter PDF with the grid given
  // (0: the grid the font gives); the PDF's path.
  std::string PrintPdf(int rows, int chars, const std::vector<int>& pages) {
    const std::string pdf = dir + "out.pdf";
    QPdfWriter writer(ToQt(pdf));
    UseLetterPage(writer);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    EXPECT_TRUE(InitPrinterPages(rec, writer));
    if (rows > 0) SetPageGrid(rows, chars);
    QPainter painter(&writer);
    TextPrint.NewPrinterPage = [&writer] { return writer.newPage(); };
    for (size_t i = 0; i < pages.size(); ++i) {
      TextPrint.PrintNewPageFlag = i + 1 < pages.size();
      PrintTextPages(rec, painter, pages[i], pages[i], 0);
    }
    painter.end();
    return pdf;
  }
  std::string dir;
  TStrucRec rec;
};

// The pages of lines of the given lengths on a grid of rows x chars: the count and where each
// page begins (line, column).
TEST(TextPrintGrid, PagesByArithmetic) {
  struct Case {
    std::vector<int> lengths;
    int rows, chars;
    std::vector<TPageStart> starts;
  };
  const std::vector<Case> cases = {
      {{3, 0, 5}, 3, 10, {{1, 0}}},                    // exactly one full page
      {{3, 0, 5, 1}, 3, 10, {{1, 0}, {4, 0}}},         // one row more starts a page
      {{10}, 1, 10, {{1, 0}}},                         // a line of exactly one row
      {{25, 2}, 2, 10, {{1, 0}, {1, 20}}},             // a long line goes on to the next page
      {{45}, 2, 10, {{1, 0}, {1, 20}, {1, 40}}},       // over three pages
      {{2, 0}, 0, 0, {{1, 0}, {1, 1}, {2, 0}}},        // a zero grid counts one row of one
  };
  for (const Case& c : cases) {
    TStrucRec rec;
    InitStrucRec(rec);
    std::string text;
    for (int n : c.lengths) text += std::string(static_cast<size_t>(n), 'x') + "\r\n";
    rec.Pieces.SetText(text, 0, 70);
    rec.Pieces.IndexAll();
    std::vector<TPageStart> starts;
    const int count = CountTextPages(rec, starts, c.rows, c.chars);
    ASSERT_EQ(count, static_cast<int>(starts.size()));
    std::vector<std::pair<std::int64_t, std::int64_t>> got, want;
    for (const auto& s : starts) got.emplace_back(s.Line, s.Column);
    for (const auto& s : c.starts) want.emplace_back(s.Line, s.Column);
    EXPECT_EQ(got, want) << "rows " << c.rows << " chars " << c.chars;
  }
}

// A styled Windows-1251 text printed to a PDF on a grid of 4 rows of 12 characters: the long line
// wraps at 12, every page carries the identification footer, and the pages come in the order asked.
TEST_F(TextPrintTest, PdfPagesWithFooterAndWrappedRows) {
  Load("Отчет.TXT", "Первая строка\r\nвторая\r\n\r\nАБВГДЕЖЗИЙКЛмнопрстуфхцчшщ\r\nконец\r\n");
  ASSERT_TRUE(SetLineStyles(rec, 2, 1, "222111"));
  const std::string pdf = PrintPdf(4, 12, {2, 1});
  ASSERT_EQ(rec.PageCount, 2);
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string first = PdfPageText(pdf, 1), second = PdfPageText(pdf, 2);
  // Page 2 went first: the long line wrapped in three rows and the last line; the footer names
  // the file as it is on disk.
  for (const char* row : {"АБВГДЕЖЗИЙКЛ", "мнопрстуфхцч", "шщ", "конец", "Стр.2 из 2", "Отчет.TXT"})
    EXPECT_NE(first.find(Utf8(row)), std::string::npos) << row << "\n" << first;
  for (const char* row : {"Первая строк", "вторая", "Стр.1 из 2", "Отчет.TXT"})
    EXPECT_NE(second.find(Utf8(row)), std::string::npos) << row << "\n" << second;
  // A row holds no more than 12 characters: the 13th letter starts the next row.
  EXPECT_EQ(second.find(Utf8("Первая строка")), std::string::npos);
  EXPECT_EQ(second.find(Utf8("мнопр")), std::string::npos);
}

// Page numbers instead of the footer: at the top right from page 2 on, page 1 numbered only when
// asked; a KOI8-R file prints decoded.
TEST_F(TextPrintTest, PageNumberPlacesAndKoiText) {
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteBool("DesignListPrint", "Identif", false);
    ini.WriteInteger("DesignListPrint", "NumPage", 3);
    ini.WriteBool("DesignListPrint", "NumFirstList", false);
  }
  // "привет мир" and "строка" in KOI8-R.
  Load("koi.txt", "\xd0\xd2\xc9\xd7\xc5\xd4 \xcd\xc9\xd2\r\n\xd3\xd4\xd2\xcf\xcb\xc1\r\nx\r\n");
  rec.CodePage = "KOI";
  std::string pdf = PrintPdf(2, 40, {1, 2});
  std::string p1 = PdfPageText(pdf, 1), p2 = PdfPageText(pdf, 2);
  EXPECT_NE(p1.find(Utf8("привет мир")), std::string::npos) << p1;
  EXPECT_NE(p1.find(Utf8("строка")), std::string::npos) << p1;
  EXPECT_EQ(p1.find(Utf8("Стр.")), std::string::npos) << p1;
  EXPECT_EQ(p1.find('1'), std::string::npos) << p1;
  EXPECT_NE(p2.find('2'), std::string::npos) << p2;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteBool("DesignListPrint", "NumFirstList", true);
  }
  pdf = PrintPdf(2, 40, {1});
  p1 = PdfPageText(pdf, 1);
  EXPECT_NE(p1.find('1'), std::string::npos) << p1;
}

// A print font so large that no character fits still gives one row of one character, and the
// page routine ends.
TEST_F(TextPrintTest, HugeFontKeepsAGridOfOne) {
  Load("a.txt", "abc\r\n");
  rec.PrintFontSize = 2000;
  const std::string pdf = PrintPdf(0, 0, {1, 2, 3});
  EXPECT_EQ(TextPrint.PrintLinesPerPage, 1);
  EXPECT_EQ(TextPrint.PrintCharsPerLine, 1);
  EXPECT_GE(TextPrint.PrinterCharWidth, 1);
  EXPECT_EQ(rec.PageCount, 3);
  EXPECT_EQ(PdfPages(pdf), 3);
}

// The font's grid: a larger print font gives fewer rows and characters on the same page.
TEST_F(TextPrintTest, FontSizeSetsTheGrid) {
  Load("a.txt", "abc\r\n");
  QPdfWriter writer(ToQt(dir + "m.pdf"));
  UseLetterPage(writer);
  ASSERT_TRUE(InitPrinterPages(rec, writer));
  const int rows = TextPrint.PrintLinesPerPage, chars = TextPrint.PrintCharsPerLine;
  EXPECT_GT(rows, 30);
  EXPECT_GT(chars, 60);
  EXPECT_LE(chars, 160);
  rec.PrintFontSize = 22;
  ASSERT_TRUE(InitPrinterPages(rec, writer));
  EXPECT_LT(TextPrint.PrintLinesPerPage, rows * 6 / 10);
  EXPECT_LT(TextPrint.PrintCharsPerLine, chars * 6 / 10);
  EXPECT_EQ(TextPrint.PageWidthInches, 8.5);
  EXPECT_EQ(TextPrint.BitmapReductionY, 4.0);
}

// The pages of a job: selections, the list's range, pages beyond the count and copies.
TEST(TextPrintJob, PagesChosen) {
  struct Case {
    int count, select;
    std::vector<long long> listed;
    int copies;
    std::vector<int> pages;
  };
  const std::vector<Case> cases = {
      {4, 0, {2}, 1, {1, 2, 3, 4}},
      {20, 1, {3, 7, 8, 9, 12, 13, 14, 15}, 1, {3, 7, 8, 9, 12, 13, 14, 15}},
      {10, 1, {3, 7, 12, 15}, 1, {3, 7}},  // pages beyond the count print nothing
      {7, 2, {}, 1, {2, 4, 6}},
      {7, 2, {1, 2, 3, 4, 5}, 1, {2, 4}},
      {5, 3, {}, 1, {1, 3, 5}},
      {5, 1, {}, 1, {}},  // the listed pages with no list: none
      {5, 0, {}, 2, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
      {3, 1, {1, 2000000000}, 1, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrintJobPages(c.count, c.select, c.listed, c.copies), c.pages) << "select " << c.select;
}

TEST(TextPrintJob, PrinterNameCleaned) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Laser", "Laser"},
      {"Laser on host:631", "Laser"},
      {"Лазерный на сервере", "Лазерный"},
      {"Auto Office on ne01", "Office"},
      {"Авто  Офис на LPT1", "Офис"},
      {"Canon", "Canon"},  // "on" inside a word is no separator
  };
  for (const auto& [listed, cleaned] : cases) EXPECT_EQ(CleanPrinterName(listed), cleaned) << listed;
}

// The preview page: drawn at the reduced resolution inside its frame, some ink on it.
TEST_F(TextPrintTest, PreviewPageIsDrawn) {
  Load("a.txt", "Строка текста\r\n");
  QPdfWriter writer(ToQt(dir + "m.pdf"));
  UseLetterPage(writer);
  ASSERT_TRUE(InitPrinterPages(rec, writer));
  QImage& bitmap = TextPrint.PrintPageBitmap;
  EXPECT_EQ(bitmap.width(), writer.width() / 4);
  QPainter painter(&bitmap);
  EXPECT_EQ(PrintTextPages(rec, painter, 1, 1, 2), 1);
  painter.end();
  // Ink in the first row, 0.7 inch from the top.
  const int y0 = static_cast<int>(0.7 * TextPrint.BitmapPpiY);
  int dark = 0;
  for (int y = y0; y < y0 + 10; ++y)
    for (int x = 0; x < bitmap.width(); ++x) dark += qGray(bitmap.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, 10);
  bitmap.save(ToQt(dir + "preview.png"));
}

// The messages the command showed, in order.
std::vector<std::string> Shown() {
  std::vector<std::string> texts;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "message" || r.what == "ask") texts.push_back(r.text);
  return texts;
}

// A printer that cannot be opened.
class MissingPrinter : public TPdfTextPrinter {
 public:
  MissingPrinter() : TPdfTextPrinter("") {}
  QPaintDevice* Open(std::string& error) override {
    error = "no such printer";
    return nullptr;
  }
};

// What the print command refuses: no file, a binary file, no printer; nothing printed, one
// warning each.
TEST_F(TextPrintTest, CommandRefusals) {
  TPdfTextPrinter pdf(dir + "none.pdf");
  EXPECT_EQ(PrintEditorText(rec, pdf, {}), -1);
  Load("Data.BIN", std::string("MZ\0\0\x01\x02", 6));
  rec.IsBinary = true;
  EXPECT_EQ(PrintEditorText(rec, pdf, {}), -1);
  rec.IsBinary = false;
  MissingPrinter missing;
  EXPECT_EQ(PrintEditorText(rec, missing, {}), -1);
  EXPECT_FALSE(fs::exists(dir + "none.pdf"));
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Нет файла печати");
  EXPECT_EQ(shown[1], "Файл " + ShortenPath(dir + "Data.BIN", 30) + " двоичный");
  EXPECT_EQ(shown[2], "Oшибка принтера: no such printer; \r\n(проверьте его подключение)");
}

// A changed file: Yes saves it before printing, No prints the text as edited and keeps the change.
TEST_F(TextPrintTest, ChangedFileAsksToSave) {
  for (const UiAnswer answer : {UiAnswer::Yes, UiAnswer::No}) {
    Load("t.txt", "один\r\nдва\r\n");
    rec.Modified = true;
    int saves = 0;
    TestUi().answers.push_back(answer);
    TPdfTextPrinter pdf(dir + "t.pdf");
    EXPECT_EQ(PrintEditorText(rec, pdf, [&] { return ++saves > 0; }), 1);
    EXPECT_EQ(saves, answer == UiAnswer::Yes ? 1 : 0);
    EXPECT_EQ(rec.Modified, answer == UiAnswer::No);
    EXPECT_FALSE(rec.PagesReady);
    EXPECT_NE(PdfPageText(dir + "t.pdf", 1).find(Utf8("два")), std::string::npos);
  }
}

// A text edited after the printer was prepared prints as it stands now.
TEST_F(TextPrintTest, CommandCountsTheTextAsItIsNow) {
  Load("e.txt", "one\r\n");
  QPdfWriter probe(ToQt(dir + "probe.pdf"));
  UseLetterPage(probe);
  ASSERT_TRUE(InitPrinterPages(rec, probe));
  SetPageGrid(1, 20);
  ASSERT_EQ(UpdatePageCount(rec), 1);
  ASSERT_TRUE(rec.PagesReady);
  rec.Pieces.SetText("one\r\ntwo\r\nthree\r\n", 0, 70);
  SyncTotals(rec);
  TPdfTextPrinter pdf(dir + "e.pdf");
  EXPECT_EQ(PrintEditorText(rec, pdf, {}), 3);
  EXPECT_EQ(PdfPages(dir + "e.pdf"), 3);
  EXPECT_NE(PdfPageText(dir + "e.pdf", 3).find("three"), std::string::npos);
}

// The selection of [DesignListPrint] and copies reach the PDF: pages, their order and count; a
// range far beyond the text prints its real pages only, with no blank sheet after them.
TEST_F(TextPrintTest, CommandPrintsTheChosenPages) {
  std::string text;
  for (int i = 1; i <= 7; ++i) text += "page" + std::to_string(i) + "\r\n";
  Load("p.txt", text);
  struct Case {
    int select;
    std::string span;
    int copies;
    std::vector<int> pages;
  };
  const std::vector<Case> cases = {
      {1, "3; 5-6", 1, {3, 5, 6}},
      {2, " ", 1, {2, 4, 6}},
      {0, "", 2, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}},
      {1, "6-2000000000", 1, {6, 7}},
  };
  for (const Case& c : cases) {
    {
      TIniFile ini(ProgramFile("Korvix.ini"));
      ini.WriteInteger("DesignListPrint", "SelectSpan", c.select);
      ini.WriteString("DesignListPrint", "Span", c.span);
    }
    QPdfWriter probe(ToQt(dir + "probe.pdf"));
    UseLetterPage(probe);
    ASSERT_TRUE(InitPrinterPages(rec, probe));
    SetPageGrid(1, 20);  // one line a page, as the design dialog sets it
    TPdfTextPrinter pdf(dir + "c.pdf", 300, c.copies);
    EXPECT_EQ(PrintEditorText(rec, pdf, {}), static_cast<int>(c.pages.size()));
    ASSERT_EQ(PdfPages(dir + "c.pdf"), static_cast<int>(c.pages.size())) << c.span;
    for (size_t i = 0; i < c.pages.size(); ++i)
      EXPECT_NE(PdfPageText(dir + "c.pdf", static_cast<int>(i) + 1).find("page" + std::to_string(c.pages[i])),
                std::string::npos)
          << c.span << " sheet " << i + 1;
  }
}

}  // namespace
