// Tables of web pages: the marks written into the page, the rows a table gives (its own rows, the
// cells' line breaks, nested tables apart), picking and hovering, the clipboard's rows, writing
// rows into the table model, and the document converter run as an outside program.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "foundation/DesktopAdapters.h"
#include "foundation/FileIO.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "markup/TableModel.h"
#include "markup/WebTables.h"

namespace {

const char* const ThreeTables =
    "<html><body bgcolor=\"#FFFFE0\">"
    "<table border=1 bgcolor=\"#E0E0FF\" style=\"width:50%\" id=\"old\"><tr><td>a</td><td>b</td></tr></table>"
    "<TABLE><thead><tr><th>Имя</th><th>Город</th></tr></thead>"
    "<tbody><tr><td>Анна</td><td>Тверь<br>центр</td></tr><tr><td></td><td>Омск</td></tr></tbody></TABLE>"
    "<table><tr><td>x<table><tr><td>inner</td></tr></table></td><td>y</td></tr></table>"
    "</body></html>";

std::string Utf8(const char* cp1251Literal) { return Cp1251ToUtf8(cp1251Literal); }

TEST(WebTables, TablesAreNumberedAndMarkedInDocumentOrder) {
  TWebPage page = ParseWebPage(Utf8(ThreeTables));
  ASSERT_EQ(page.Tables.size(), 4u);  // the nested one is a table of its own
  EXPECT_EQ(page.PageBackColor, "#FFFFE0");
  const std::string html = MarkedPageHtml(page, "file:///opt/k/IMAGE/");
  for (int n = 0; n < 4; ++n) {
    const std::string icon = "<A HREF=\"#" + std::to_string(n) + "\"><IMG SRC=\"file:///opt/k/IMAGE/tb_el.jpg\" BORDER=\"0\"  ID=\"" +
                             std::to_string(n) + "\" ></A>";
    const size_t at = html.find(icon);
    ASSERT_NE(at, std::string::npos) << n;
    // The table follows its icon at once and carries the id "#N".
    EXPECT_EQ(html.compare(at + icon.size(), 1, "<"), 0);
    EXPECT_NE(html.find("ID=\"#" + std::to_string(n) + "\"", at), std::string::npos);
  }
  // The old id gives way; other attributes and the own style stay; the border is invisible: the
  // table's own background, else the page's.
  EXPECT_EQ(html.find("id=\"old\""), std::string::npos);
  EXPECT_NE(html.find("bgcolor=\"#E0E0FF\""), std::string::npos);
  EXPECT_NE(html.find("width:50%; border-style: double; border-width: 3px; border-color: #E0E0FF;"), std::string::npos);
  EXPECT_EQ(TableBorderColour(page, page.Tables[1]), "#FFFFE0");
  EXPECT_NE(html.find("<TABLE ID=\"#1\""), std::string::npos);  // the tag keeps its spelling
  // The text outside the tables reaches the view unchanged.
  EXPECT_NE(html.find("<html><body bgcolor=\"#FFFFE0\">"), std::string::npos);
}

TEST(WebTables, RowsAreTheTablesOwnWithLineBreaksKept) {
  const TWebPage page = ParseWebPage(Utf8(ThreeTables));
  const TWebRows expected1 = {{"Имя", "Город"}, {"Анна", "Тверь\r\nцентр"}, {"", "Омск"}};
  EXPECT_EQ(page.Tables[1].Rows, expected1);
  // The outer table has one row of two cells; the inner table's row is its own, not the outer's.
  ASSERT_EQ(page.Tables[2].Rows.size(), 1u);
  EXPECT_EQ(page.Tables[2].Rows[0].size(), 2u);
  EXPECT_EQ(page.Tables[2].Rows[0][1], "y");
  EXPECT_EQ(page.Tables[3].Rows, (TWebRows{{"inner"}}));
}

TEST(WebTables, PickingHoveringAndLinks) {
  TWebPage page = ParseWebPage(Utf8(ThreeTables));
  TWebPicks picks;
  int hovered = -1;
  EXPECT_TRUE(HoverTableIcon(page, 1, hovered));
  EXPECT_EQ(hovered, 1);
  EXPECT_EQ(TableBorderColour(page, page.Tables[1]), "#C0C0C0");
  EXPECT_NE(MarkedPageHtml(page, "").find("tb_mv.jpg\" BORDER=\"0\"  ID=\"1\""), std::string::npos);
  // Moving away restores the invisible border.
  EXPECT_TRUE(HoverTableIcon(page, -1, hovered));
  EXPECT_EQ(hovered, -1);
  EXPECT_EQ(TableBorderColour(page, page.Tables[1]), "#FFFFE0");
  // Tables 1 then 0 picked: rows in pick order; the picked look; a second click unpicks.
  ASSERT_TRUE(picks.Toggle(page, TableOfLink("#1")));
  ASSERT_TRUE(picks.Toggle(page, TableOfLink("file:///x.htm#0")));
  const TWebRows rows = picks.Rows(page);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "Имя");
  EXPECT_EQ(rows[3][0], "a");
  const std::string html = MarkedPageHtml(page, "");
  EXPECT_NE(html.find("tb_gr.jpg\" BORDER=\"0\"  ID=\"0\""), std::string::npos);
  EXPECT_NE(html.find("color: #FFFF00; background-color: #C0C0C0;"), std::string::npos);
  EXPECT_EQ(html.find("bgcolor=\"#E0E0FF\""), std::string::npos);  // the picked colour stands
  // Hovering a picked table's icon leaves it picked.
  HoverTableIcon(page, 0, hovered);
  EXPECT_EQ(page.Tables[0].Icon, TableIconState::Picked);
  ASSERT_TRUE(picks.Toggle(page, 1));
  EXPECT_EQ(picks.Tables, (std::vector<int>{0}));
  EXPECT_EQ(page.Tables[1].Icon, TableIconState::Plain);
  EXPECT_FALSE(picks.Toggle(page, 9));
  for (const char* bad : {"", "#", "#1a", "x.htm", "#-1"}) EXPECT_EQ(TableOfLink(bad), -1) << bad;
}

TEST(WebTables, ClipboardRows) {
  struct Case {
    std::string text;
    TWebRows rows;
  } cases[] = {
      {"a\r\n  b\r\n \r\nc\r\nd\r\n", {{"a", "b"}, {"c", "d"}}},
      {"one\ntwo\n \n", {{"one", "two"}}},
      {"x", {{"x"}}},
      {"\r\n \r\nz", {{""}, {"z"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipboardTableRows(c.text), c.rows) << c.text;
  EXPECT_LE(ClipboardTableRows(std::string(60000, 'q'))[0][0].size(), 49999u);
}

TEST(WebTables, WritingRowsIntoTheTable) {
  TTableModel t;
  NewTable(t);
  t.SetFixedRows(1);
  // A new table: exactly the rows, the widest row's columns, missing fields empty.
  EXPECT_EQ(WriteRowsToTable(t, {{"", "b"}, {"c"}}, false), TableLoad::Loaded);
  EXPECT_EQ(t.FixedRows(), 0);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.ColCount(), 2);
  EXPECT_EQ(t.Cell(0, 0), "");
  EXPECT_EQ(t.Cell(1, 0), "b");
  EXPECT_EQ(t.Cell(1, 1), "");
  // Appending 4 columns to a 2-column table of 3 rows: 4 columns, the old rows' new cells empty.
  t.SetRowCount(3);
  t.SetCell(2, 0, "stale");
  EXPECT_EQ(WriteRowsToTable(t, {{"1", "2", "3", "4"}}, true), TableLoad::Loaded);
  EXPECT_EQ(t.RowCount(), 4);
  EXPECT_EQ(t.ColCount(), 4);
  EXPECT_EQ(t.Cell(2, 0), "");
  EXPECT_EQ(t.Cell(3, 3), "4");
  // Beyond 100 rows or columns: cut.
  TWebRows many(120, std::vector<std::string>{"r"});
  EXPECT_EQ(WriteRowsToTable(t, many, false), TableLoad::Incomplete);
  EXPECT_EQ(t.RowCount(), 100);
  EXPECT_EQ(WriteRowsToTable(t, {std::vector<std::string>(130, "c")}, false), TableLoad::Incomplete);
  EXPECT_EQ(t.ColCount(), 100);
  EXPECT_EQ(WriteRowsToTable(t, many, true), TableLoad::Incomplete);
  EXPECT_EQ(t.RowCount(), 100);
}

// The converter is an outside program started without a shell; a stand-in records its arguments
// and writes the page a real converter would.
TEST(WebTables, DocumentConverter) {
  QTemporaryDir dir;
  const std::string folder = FromQt(dir.path()) + "/";
  const std::string script = folder + "conv.sh";
  {
    std::ofstream s(ToFsPath(script));
    s << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << Cp1251ToUtf8(folder) << "args.txt\"\n"
      << "printf '<table><tr><td>ok</td></tr></table>' > \"$3/page.html\"\n";
  }
  std::filesystem::permissions(ToFsPath(script), std::filesystem::perms::owner_all);
  const std::string out = folder + "out dir";
  std::filesystem::create_directory(ToFsPath(out));
  const std::string document = folder + "Отчёт; $(rm -rf x).doc";
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("DemoBrws", "DocConverter", "\"" + script + "\" --flag");
  }
  std::string page;
  ASSERT_EQ(ConvertDocumentToHtml(document, out, page), DocConversion::Converted);
  EXPECT_EQ(page, out + "/page.html");
  std::string args;
  ASSERT_TRUE(ReadWholeFile(folder + "args.txt", args));
  EXPECT_EQ(args, Cp1251ToUtf8("--flag\n--outdir\n" + out + "\n" + document + "\n"));
  // A converter that writes nothing, one that fails, and one that is not there.
  std::filesystem::remove(ToFsPath(out + "/page.html"));
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("DemoBrws", "DocConverter", "true");
  }
  EXPECT_EQ(ConvertDocumentToHtml(document, out, page), DocConversion::Failed);
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("DemoBrws", "DocConverter", "false");
  }
  EXPECT_EQ(ConvertDocumentToHtml(document, out, page), DocConversion::Failed);
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("DemoBrws", "DocConverter", "no-such-converter-here --x");
  }
  EXPECT_EQ(ConvertDocumentToHtml(document, out, page), DocConversion::NoConverter);
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteString("DemoBrws", "DocConverter", "");
  }
  EXPECT_EQ(DocumentConverterCommand(), "soffice --headless --convert-to html");
}

}  // namespace

namespace {

// The word processor itself, where it is installed: an RTF document with a table of two rows
// converted by the default command (with a profile of its own, so parallel runs do not meet).
TEST(WebTables, RealConverterGivesTheDocumentsTable) {
  if (FindProgramOnPath("soffice").empty()) GTEST_SKIP() << "soffice is not on the PATH";
  QTemporaryDir dir;
  const std::string folder = FromQt(dir.path()) + "/";
  const std::string document = folder + "таблица.rtf";
  {
    std::ofstream s(ToFsPath(document), std::ios::binary);
    s << "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}"
         "\\trowd\\cellx2000\\cellx4000 \\'c8\\'ec\\'ff\\cell \\'c3\\'ee\\'f0\\'ee\\'e4\\cell\\row"
         "\\trowd\\cellx2000\\cellx4000 \\'c0\\'ed\\'ed\\'e0\\cell 12\\cell\\row}";
  }
  std::filesystem::create_directory(ToFsPath(folder + "out"));
  TIniFile(ProgramFile("Korvix.ini"))
      .WriteString("DemoBrws", "DocConverter",
                   "soffice \"-env:UserInstallation=file://" + folder + "profile\" --headless --convert-to html");
  std::string page;
  ASSERT_EQ(ConvertDocumentToHtml(document, folder + "out", page), DocConversion::Converted);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(page, bytes));
  const TWebPage parsed = ParseWebPage(HtmlPageText(bytes).toUtf8().toStdString());
  ASSERT_EQ(parsed.Tables.size(), 1u);
  EXPECT_EQ(parsed.Tables[0].Rows, (TWebRows{{"Имя", "Город"}, {"Анна", "12"}}));
}

}  // namespace
