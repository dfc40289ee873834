// Workbooks of the table: written ones are opened by a real reader (openpyxl under the system's
// Python, and unzip's archive test) as well as by the project's own reader; read ones are made
// by openpyxl and by hand (inline strings, formula results, booleans).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "TableTestSupport.h"
#include "markup/TableWorkbook.h"

namespace {

QString Arg(const std::string& cp1251) { return ToQt(cp1251); }

// What openpyxl sees in the first sheet: its name, then one line per cell
// "A1|type|value|bold|colour|align|borders(l t r b)", then the column widths.
const char* const kDump = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(len(wb.worksheets), ws.title, ws.max_row, ws.max_column)
for row in ws.iter_rows():
    for c in row:
        f, b = c.font, c.border
        sides = ''.join('1' if s.style == 'thin' else '0' for s in (b.left, b.top, b.right, b.bottom))
        print('%s|%s|%s|%d|%s|%s|%s' % (c.coordinate, type(c.value).__name__, c.value, f.b, f.color.rgb if f.color is not None and f.color.type == 'rgb' else None, c.alignment.horizontal, sides))
d = ws.column_dimensions['A']
print('widths', d.min, d.max, d.width)
)";

// The text of a sheet's cell (row and column from 1); empty when it has none.
std::string At(const TWorkbookSheet& sheet, int row, int col) {
  const auto it = sheet.Cells.find({row, col});
  return it == sheet.Cells.end() ? std::string() : it->second;
}

std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

TEST(TableWorkbook, SheetNamesFollowTheTitle) {
  struct Case {
    std::string title;
    int n;
    std::string name;
  };
  const std::string forty(40, 'x');
  const Case cases[] = {
      {"a:b/c", 1, "a b c_1"},
      {"", 1, "Без_заголовка1"},
      {"   ", 2, "Без_заголовка2"},
      {forty, 3, std::string(29, 'x') + "3"},
      {"Итоги [2024]*?", 4, "Итоги 2024_4"},
      {" две\r\nстроки ", 5, "две#13#10строки5"},
      {std::string(20, 'y') + " " + std::string(20, 'z'), 123, std::string(20, 'y') + " " + std::string(6, 'z') + "_123"},
  };
  for (const Case& c : cases) {
    const std::string name = TableSheetName(c.title, c.n);
    EXPECT_EQ(name, c.name) << c.title;
    EXPECT_LE(name.size(), 31u);
  }
}

TEST(TableWorkbook, TheNextNumberNeverTakesAnExistingWorkbook) {
  TableFolder dir;
  int n = 0;
  EXPECT_EQ(NextTableWorkbook(dir.Path(""), n), dir.Path("Таблица1.xlsx"));
  dir.Write("Таблица1.xlsx", "one");
  dir.Write("Таблица2.xlsx", "two");
  EXPECT_EQ(NextTableWorkbook(dir.Path(""), n), dir.Path("Таблица3.xlsx"));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(dir.Read("Таблица1.xlsx"), "one");
}

// A 3 x 3 table with one fixed row and column: the fixed texts, a decimal comma, a decimal
// point, letters.
TTableModel Sample() {
  TTableModel t;
  FillGrid(t, {{"Год", "Сумма", "Кто"}, {"10,5", "42,5", "Иванов"}, {"2024", "1.5", "x,y"}});
  t.SetFixedRows(1);
  t.SetFixedCols(1);
  t.SetFlag(TableFlag::HorzLine, true);
  t.SetFlag(TableFlag::VertLine, false);
  t.SetTitleText("Итоги: квартал/1");
  return t;
}

TEST(TableWorkbook, WrittenWithTheFixedZoneAsARealReaderSeesIt) {
  TableFolder dir;
  const std::string file = dir.Path("Таблица1.xlsx");
  ASSERT_TRUE(WriteTableWorkbook(Sample(), file, true, true, 1));
  EXPECT_EQ(Python("import sys,zipfile; print(zipfile.ZipFile(sys.argv[1]).testzip())", {Arg(file)}), "None\n");
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), Arg(file)});
  ASSERT_TRUE(unzip.waitForFinished(-1));
  EXPECT_EQ(unzip.exitCode(), 0);

  const std::string expected = Utf8(
      "1 Итоги квартал 1_1 3 3\n"
      // The fixed row: blue, left, never converted; only the outer edges and the inner horizontal lines.
      "A1|str|Год|1|FF0000FF|left|1101\n"
      "B1|str|Сумма|1|FF0000FF|left|0101\n"
      "C1|str|Кто|1|FF0000FF|left|0111\n"
      "A2|str|10,5|1|FF0000FF|left|1101\n"
      "B2|float|42.5|1|None|right|0101\n"
      "C2|str|Иванов|1|None|right|0111\n"
      "A3|str|2024|1|FF0000FF|left|1101\n"
      "B3|float|1.5|1|None|right|0101\n"
      "C3|str|x,y|1|None|right|0111\n"
      "widths 1 3 31.7109375\n");
  // The fixed column's "2024" stays text: only the information zone is converted.
  const std::string dump = Python(kDump, {Arg(file)});
  EXPECT_EQ(dump, expected);

  // The project's reader reads it back.
  TWorkbookSheet sheet;
  std::string error;
  ASSERT_TRUE(ReadTableWorkbook(file, sheet, error)) << error;
  EXPECT_EQ(sheet.Name, "Итоги квартал 1_1");
  EXPECT_EQ(sheet.Rows, 3);
  EXPECT_EQ(sheet.Cols, 3);
  EXPECT_EQ(At(sheet, 2, 2), "42.5");
  EXPECT_EQ(At(sheet, 2, 3), "Иванов");
  EXPECT_EQ(At(sheet, 2, 1), "10,5");
  // The lines: between the rows, not between the columns, as the table had them.
  EXPECT_TRUE(sheet.HorzLines);
  EXPECT_FALSE(sheet.VertLines);
  TTableModel back;
  back.SetFlag(TableFlag::VertLine, true);
  back.SetTitleText("Итоги: квартал/1");
  EXPECT_TRUE(PutWorkbookSheet(back, sheet, false));
  EXPECT_TRUE(back.Flag(TableFlag::HorzLine));
  EXPECT_FALSE(back.Flag(TableFlag::VertLine));
  // The title is the table's own: the round trip neither puts the sheet name in its place nor
  // adds the export's number to it, however often it goes.
  EXPECT_EQ(back.TitleText(), "Итоги: квартал/1");
  ASSERT_TRUE(WriteTableWorkbook(back, dir.Path("again.xlsx"), false, true, 1));
  ASSERT_TRUE(ReadTableWorkbook(dir.Path("again.xlsx"), sheet, error)) << error;
  EXPECT_EQ(sheet.Name, "Итоги квартал 1_1");
  EXPECT_TRUE(PutWorkbookSheet(back, sheet, false));
  EXPECT_EQ(back.TitleText(), "Итоги: квартал/1");

  // One row and one column: only the outer edges, so no inner lines come back.
  TTableModel one;
  one.SetCell(0, 0, "x");
  one.SetFlag(TableFlag::HorzLine, true);
  one.SetFlag(TableFlag::VertLine, true);
  ASSERT_TRUE(WriteTableWorkbook(one, dir.Path("one.xlsx"), true, true, 2));
  ASSERT_TRUE(ReadTableWorkbook(dir.Path("one.xlsx"), sheet, error)) << error;
  EXPECT_FALSE(sheet.HorzLines);
  EXPECT_FALSE(sheet.VertLines);
  const std::string single = Utf8("1 Без_заголовка2 1 1\nA1|str|x|1|None|right|1111\n");
  EXPECT_EQ(Python(kDump, {Arg(dir.Path("one.xlsx"))}).substr(0, single.size()), single);
}

TEST(TableWorkbook, WrittenWithoutTheFixedZoneTheInformationZoneStartsAtA1) {
  TableFolder dir;
  const std::string file = dir.Path("b.xlsx");
  TTableModel t = Sample();
  t.SetTitleText("");
  ASSERT_TRUE(WriteTableWorkbook(t, file, false, false, 7));
  const std::string expected = Utf8(
      "1 Без_заголовка7 2 2\n"
      "A1|str|42,5|1|None|right|1101\n"
      "B1|str|Иванов|1|None|right|0111\n"
      "A2|str|1.5|1|None|right|1101\n"
      "B2|str|x,y|1|None|right|0111\n"
      "widths 1 2 14.7109375\n");
  EXPECT_EQ(Python(kDump, {Arg(file)}), expected);
}

TEST(TableWorkbook, ASheetOfARealWriterIsReadIntoTheTable) {
  TableFolder dir;
  const std::string file = dir.Path("real.xlsx");
  Python(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Лист данных'
ws['A1'] = 'Имя'
ws['B2'] = 1234.5
ws['C3'] = True
ws['A5'] = 12
ws['C7'] = 'край'
ws2 = wb.create_sheet('второй')
ws2['Z99'] = 'не тот лист'
wb.save(sys.argv[1])
)",
         {Arg(file)});
  TWorkbookSheet sheet;
  std::string error;
  ASSERT_TRUE(ReadTableWorkbook(file, sheet, error)) << error;
  EXPECT_EQ(sheet.Name, "Лист данных");
  EXPECT_EQ(sheet.Rows, 7);
  EXPECT_EQ(sheet.Cols, 3);
  EXPECT_EQ(At(sheet, 2, 2), "1234.5");
  EXPECT_EQ(At(sheet, 3, 3), "1");
  EXPECT_EQ(At(sheet, 5, 1), "12");

  // Into a table with one fixed row and column, kept: 8 x 4, the fixed texts stay.
  TTableModel t;
  FillGrid(t, {{"угол", "верх"}, {"лево", "старое"}});
  t.SetFixedRows(1);
  t.SetFixedCols(1);
  EXPECT_TRUE(PutWorkbookSheet(t, sheet, true));
  EXPECT_EQ(t.RowCount(), 8);
  EXPECT_EQ(t.ColCount(), 4);
  EXPECT_EQ(t.Cell(0, 0), "угол");
  EXPECT_EQ(t.Cell(0, 1), "лево");
  EXPECT_EQ(t.Cell(1, 1), "Имя");
  EXPECT_EQ(t.Cell(3, 7), "край");
  EXPECT_EQ(t.TitleText(), "");  // the sheet's name is not the table's title

  TTableModel u;
  FillGrid(u, {{"a", "b"}, {"c", "d"}});
  u.SetFixedRows(1);
  EXPECT_TRUE(PutWorkbookSheet(u, sheet, false));
  EXPECT_EQ(u.RowCount(), 7);
  EXPECT_EQ(u.ColCount(), 3);
  EXPECT_EQ(u.FixedRows(), 0);
  EXPECT_EQ(u.Cell(0, 0), "Имя");
  EXPECT_EQ(u.Cell(1, 1), "1234.5");
}

TEST(TableWorkbook, InlineStringsFormulaResultsAndAWideSheet) {
  TableFolder dir;
  const std::string file = dir.Path("inline.xlsx");
  // A workbook made by hand: an inline string, a formula's text result, a boolean, and a cell
  // far beyond the table's 100 columns.
  Python(R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('[Content_Types].xml', '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
z.writestr('xl/workbook.xml', '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Ручной" sheetId="1" r:id="rId7"/></sheets></workbook>')
z.writestr('xl/_rels/workbook.xml.rels', '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="x" Target="/xl/worksheets/data.xml"/></Relationships>')
z.writestr('xl/worksheets/data.xml', '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><r><t>при</t></r><r><t>вет</t></r></is></c><c r="B1" t="str"><f>A1</f><v>итог</v></c><c r="C1" t="b"><v>0</v></c></row><row r="2"><c r="DA2"><v>2.5E3</v></c></row></sheetData></worksheet>')
z.close()
)",
         {Arg(file)});
  TWorkbookSheet sheet;
  std::string error;
  ASSERT_TRUE(ReadTableWorkbook(file, sheet, error)) << error;
  EXPECT_EQ(sheet.Name, "Ручной");
  EXPECT_EQ(At(sheet, 1, 1), "привет");
  EXPECT_EQ(At(sheet, 1, 2), "итог");
  EXPECT_EQ(At(sheet, 1, 3), "0");
  EXPECT_EQ(At(sheet, 2, 105), "2500");
  EXPECT_EQ(sheet.Cols, 105);

  // Beyond 100 columns the sheet is cut, and the put says so.
  TTableModel t;
  EXPECT_FALSE(PutWorkbookSheet(t, sheet, false));
  EXPECT_EQ(t.ColCount(), 100);
  EXPECT_EQ(t.Cell(0, 0), "привет");
}

// A cell reference whose letters or digits pass the last column (XFD) or row (1048576) is
// refused, however long the run: former fault, the numbers overflowed and wrapped round, so
// "A4294967301" landed on row 5 and "MWLQKWY1" on column 3.
TEST(TableWorkbook, CellReferencesPastTheSheetsLimitsAreRefused) {
  TableFolder dir;
  struct Case {
    std::string refs;       // the cells' references, each holding the text "x"
    std::string dimension;  // the sheet's recorded range
    int rows, cols;         // the used range read
    size_t cells;           // the cells read
  } cases[] = {
      {"A1 B2 A4294967301 MWLQKWY1 XFE1 A1048577 AAAAAAAAAAAAAAAAAAAAAAAA1 A99999999999999999999999", "A1:B2", 2, 2, 2},
      {"A1", "A1:MWLQKWY4294967301", 1, 1, 1},
      {"A1 XFD1048576", "", 1048576, 16384, 2},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Path("limits.xlsx");
    Python(R"(
import sys, zipfile
cells = ''.join('<c r="%s" t="inlineStr"><is><t>x</t></is></c>' % r for r in sys.argv[2].split())
dim = '<dimension ref="%s"/>' % sys.argv[3] if sys.argv[3] else ''
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('xl/workbook.xml', '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="s" sheetId="1"/></sheets></workbook>')
z.writestr('xl/worksheets/sheet1.xml', '<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">' + dim + '<sheetData><row r="1">' + cells + '</row></sheetData></worksheet>')
z.close()
)",
           {Arg(file), Arg(c.refs), Arg(c.dimension)});
    TWorkbookSheet sheet;
    std::string error;
    ASSERT_TRUE(ReadTableWorkbook(file, sheet, error)) << error;
    EXPECT_EQ(sheet.Rows, c.rows) << c.refs;
    EXPECT_EQ(sheet.Cols, c.cols) << c.refs;
    EXPECT_EQ(sheet.Cells.size(), c.cells) << c.refs;
  }
}

TEST(TableWorkbook, DamagedWorkbooksAreRefused) {
  TableFolder dir;
  const std::string notZip = dir.Write("text.xlsx", "just text\r\n");
  const std::string noParts = dir.Path("empty.xlsx");
  Python("import sys, zipfile; zipfile.ZipFile(sys.argv[1], 'w').writestr('a.txt', 'x')", {Arg(noParts)});
  for (const std::string& file : {notZip, noParts, dir.Path("missing.xlsx")}) {
    TWorkbookSheet sheet;
    std::string error;
    EXPECT_FALSE(ReadTableWorkbook(file, sheet, error)) << file;
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
}

}  // namespace
