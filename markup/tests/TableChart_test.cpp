// Charts of the table: the type and format lists the chart dialog shows, the series taken from
// the table, and workbooks with charts opened by a real reader (openpyxl under the system's
// Python): the chart's kind, its series' cell references, titles, legend, plot-area fill and
// place; bad choices write no workbook.
#include <gtest/gtest.h>

#include <filesystem>

#include "TableTestSupport.h"
#include "markup/TableChart.h"
#include "markup/TableWorkbook.h"

namespace {

// Every chart of every sheet: "sheet|class|barDir|grouping|title|x title|y title|legend|col|colOff|row|rowOff"
// then one line per series "  values|categories|name"; then, from the chart parts themselves
// (which openpyxl's chart objects do not keep), "plot <fill> <data table>" per chart.
const char* const kCharts = R"(
import sys, zipfile, openpyxl
import xml.etree.ElementTree as ET
NS = {'c': 'http://schemas.openxmlformats.org/drawingml/2006/chart',
      'a': 'http://schemas.openxmlformats.org/drawingml/2006/main'}
def text(t):
    if t is None or t.tx is None or t.tx.rich is None: return ''
    return ''.join(r.t for p in t.tx.rich.p for r in (p.r or []))
def ref(r):
    if r is None: return ''
    for k in ('numRef', 'strRef'):
        x = getattr(r, k, None)
        if x is not None: return x.f
    return ''
for path in sys.argv[1:]:
    wb = openpyxl.load_workbook(path)
    print('sheets', '|'.join(ws.title for ws in wb.worksheets))
    for ws in wb.worksheets:
        for ch in ws._charts:
            xt = text(ch.x_axis.title) if hasattr(ch, 'x_axis') and ch.x_axis is not None else ''
            yt = text(ch.y_axis.title) if hasattr(ch, 'y_axis') and ch.y_axis is not None else ''
            a = ch.anchor._from
            print('%s|%s|%s|%s|%s|%s|%s|%s|%d|%d|%d|%d' % (ws.title, type(ch).__name__, getattr(ch, 'barDir', ''),
                  getattr(ch, 'grouping', ''), text(ch.title), xt, yt, ch.legend is not None,
                  a.col, a.colOff, a.row, a.rowOff))
            for s in ch.series:
                name = s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else ''
                vals = ref(s.val) if s.val is not None else ref(s.yVal)
                cats = ref(s.cat) if s.cat is not None else ref(s.xVal)
                print('  %s|%s|%s' % (vals, cats, name))
    with zipfile.ZipFile(path) as z:
        for part in sorted(n for n in z.namelist() if n.startswith('xl/charts/chart')):
            plot = ET.fromstring(z.read(part)).find('.//c:plotArea', NS)
            clr = plot.find('c:spPr/a:solidFill/a:srgbClr', NS)
            print('plot', clr.get('val') if clr is not None else '-', plot.find('c:dTable', NS) is not None)
)";

// A table of sales: a fixed header row, month names, two numeric columns and a text column.
TTableModel Sales(const std::string& title) {
  TTableModel t;
  t.SetColCount(4);
  t.SetRowCount(4);
  t.SetFixedRows(1);
  t.SetTitleText(title);
  const char* const cells[4][4] = {{"Месяц", "План", "Заметки", "Факт"},
                                   {"Янв", "1,5", "ровно", "2"},
                                   {"Фев", "3", "", "2,25"},
                                   {"Мар", "4", "рост", "5"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(t.SetCell(c, r, cells[r][c]));
  return t;
}

std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

TEST(TableChart, TypeListsAndPreviews) {
  const auto& types = ChartTypes();
  const size_t counts[] = {5, 10, 10, 10, 7, 6, 6, 6, 8, 5, 8, 4, 7, 4, 7};
  ASSERT_EQ(types.size(), 15u);
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(types[i].Formats.size(), counts[i]) << types[i].ListText;
    for (size_t f = 0; f < types[i].Formats.size(); ++f)
      EXPECT_NE(ChartKindOf(static_cast<int>(i) + 1, static_cast<int>(f) + 1), nullptr);
  }
  EXPECT_EQ(ChartKindOf(16, 1), nullptr);
  EXPECT_EQ(ChartKindOf(1, 6), nullptr);
  EXPECT_EQ(std::string(types[1].ListText), "xlBar  ");
  EXPECT_EQ(std::string(types[14].Label), "/ кольцевая /");

  EXPECT_EQ(ChartFormatText(0, 0), "Fm1: / нет XY-сетки; нет идентифицированных надписей; /");
  EXPECT_EQ(ChartFormatText(1, 8), "Fm9: / с суммарным накоплением; соединение значений по X; /");

  struct Preview {
    int type, format;
    const char* file;
  };
  const Preview previews[] = {
      {0, 0, "IMAGE/dg0_0.jpg"},  {0, 2, kNoChartPreview},    {7, 4, kNoChartPreview}, {7, 5, kNoChartPreview},
      {6, 0, "IMAGE/dg4_3.jpg"},  {3, 2, "IMAGE/dg4_3.jpg"},  {2, 8, "IMAGE/dg1_2.jpg"}, {14, 6, "IMAGE/dg0_14.jpg"},
      {15, 0, kNoChartPreview},   {-1, 0, kNoChartPreview},   {0, 5, kNoChartPreview},
  };
  for (const Preview& p : previews) EXPECT_EQ(ChartPreviewFile(p.type, p.format), p.file) << p.type << " " << p.format;

  // A chosen format survives a change of type when the new type has it.
  EXPECT_EQ(ChartFormatAfterTypeChange(8, 0), 4);  // xlBar Fm9 -> xlArea: Fm5
  EXPECT_EQ(ChartFormatAfterTypeChange(2, 3), 2);  // xlArea Fm3 -> xlLine: Fm3
  EXPECT_EQ(ChartFormatAfterTypeChange(9, 2), 9);  // ten formats keep Fm10
  EXPECT_EQ(ChartFormatAfterTypeChange(6, 13), 3);
}

TEST(TableChart, ChartSheetNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Без_заголовка1", "Diagram_заголовка1"},
      {"a b c_12", "Diagram_12"},
      {"Итоги1", "Diagram_Итоги1"},
      {"x_y_z3", "Diagram_z3"},
  };
  for (const auto& [sheet, chart] : cases) EXPECT_EQ(ChartSheetName(sheet), chart);
  EXPECT_EQ(ChartSheetName(std::string(29, 'q') + "1").size(), 31u);
}

TEST(TableChart, SeriesFollowTheLayoutAndSkipTextLines) {
  const TTableModel t = Sales("x");
  TChartOptions o;
  TChartPlan plan;
  std::string error;
  ASSERT_TRUE(PlanChartSeries(t, o, plan, error)) << error;
  // A series per column: "План" and "Факт"; "Заметки" holds no number.
  ASSERT_EQ(plan.Series.size(), 2u);
  EXPECT_EQ(plan.Series[0].Values.FirstCol, 1);
  EXPECT_EQ(plan.Series[1].Values.FirstCol, 3);
  EXPECT_EQ(plan.Series[1].Values.FirstRow, 1);
  EXPECT_EQ(plan.Series[1].Values.LastRow, 3);
  EXPECT_EQ(plan.Series[1].NameRow, 0);
  EXPECT_TRUE(plan.HasCategories);
  EXPECT_EQ(plan.Categories.FirstCol, 0);
  EXPECT_EQ(plan.Categories.LastCol, 0);

  // No labels at all: every numeric column from the first row; the header row is fixed, so
  // its texts are no numbers, and the month column is left out.
  o.ChartCategoryLabels = 0;
  o.ChartSeriesLabels = 0;
  ASSERT_TRUE(PlanChartSeries(t, o, plan, error)) << error;
  EXPECT_FALSE(plan.HasCategories);
  ASSERT_EQ(plan.Series.size(), 2u);
  EXPECT_FALSE(plan.Series[0].HasName);
  EXPECT_EQ(plan.Series[0].Values.FirstRow, 0);
}

TEST(TableChart, BadChoicesGiveAMessageAndWriteNothing) {
  TableFolder dir;
  TTableModel empty;
  empty.SetColCount(3);
  empty.SetRowCount(3);
  TTableModel words = Sales("x");
  for (int r = 1; r < 4; ++r) {
    EXPECT_TRUE(words.SetCell(1, r, "много"));
    EXPECT_TRUE(words.SetCell(3, r, "мало"));
  }
  const TTableModel sales = Sales("x");
  TChartOptions byRows;
  byRows.ChartPlotBy = 1;
  TChartOptions allLabels;
  allLabels.ChartCategoryLabels = 4;
  TChartOptions noKind;
  noKind.ChartGallery = 1;
  noKind.ChartFormat = 7;
  struct Case {
    const TTableModel* table;
    TChartOptions options;
    const char* message;
  };
  const Case cases[] = {
      {&empty, TChartOptions(), "Таблица пуста"},
      {&words, TChartOptions(), "нет столбца с числами"},
      {&words, byRows, "нет строки с числами"},
      {&sales, allLabels, "Метки занимают всю Таблицу"},
      {&sales, noKind, "Ошибка при построении диаграммы"},
  };
  for (const Case& c : cases) {
    const std::string file = dir.Path("chart.xlsx");
    std::string error;
    EXPECT_FALSE(WriteTableChartWorkbook(*c.table, file, 1, c.options, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(file)));
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(file + ".part")));
  }
}

TEST(TableChart, WrittenChartsReadBackWithTheirCells) {
  TableFolder dir;
  // A stacked column chart on its own sheet, series per column, blue plot area.
  TChartOptions columns;
  columns.ChartGallery = 3;
  columns.ChartFormat = 3;
  columns.ChartColor = 0xFF0000;
  columns.ChartTitle = "Продажи";
  columns.ChartLeft = 30;
  columns.ChartTop = 10;
  // A line chart on the data sheet, series per row, no legend but a data table, a title that
  // looks like a formula (kept as text), 20 pixels down: one row of the sheet.
  TChartOptions lines;
  lines.ChartGallery = 4;
  lines.ChartFormat = 5;
  lines.ChartPlotBy = 1;
  lines.ChartNewSheet = false;
  lines.ChartHasLegend = false;
  lines.ChartHasDataTable = true;
  lines.ChartValueTitle = "=A1";
  const std::string a = dir.Path("a.xlsx"), b = dir.Path("b.xlsx");
  std::string error;
  ASSERT_TRUE(WriteTableChartWorkbook(Sales("Итоги"), a, 1, columns, error)) << error;
  ASSERT_TRUE(WriteTableChartWorkbook(Sales("Продажи 2024"), b, 2, lines, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(ToFsPath(a + ".part")));

  const std::string got = Python(kCharts, {ToQt(a), ToQt(b)});
  const std::string want = Utf8(
      "sheets Итоги1|Diagram_Итоги1\n"
      "Diagram_Итоги1|BarChart|col|stacked|Продажи|Ось X|Ось Y|True|0|285750|0|95250\n"
      "  'Итоги1'!$B$2:$B$4|'Итоги1'!$A$2:$A$4|'Итоги1'!$B$1\n"
      "  'Итоги1'!$D$2:$D$4|'Итоги1'!$A$2:$A$4|'Итоги1'!$D$1\n"
      "plot 0000FF False\n"
      "sheets Продажи 2024_2\n"
      "Продажи 2024_2|LineChart||standard|Диаграмма|Ось X| =A1|False|0|190500|1|0\n"
      "  'Продажи 2024_2'!$B$2:$D$2|'Продажи 2024_2'!$B$1:$D$1|'Продажи 2024_2'!$A$2\n"
      "  'Продажи 2024_2'!$B$3:$D$3|'Продажи 2024_2'!$B$1:$D$1|'Продажи 2024_2'!$A$3\n"
      "  'Продажи 2024_2'!$B$4:$D$4|'Продажи 2024_2'!$B$1:$D$1|'Продажи 2024_2'!$A$4\n"
      "plot C0C0C0 True\n");
  EXPECT_EQ(got, want);

  // The data sheet keeps the table: numbers converted, the fixed header as text.
  TWorkbookSheet sheet;
  ASSERT_TRUE(ReadTableWorkbook(a, sheet, error)) << error;
  EXPECT_EQ((sheet.Cells[{2, 2}]), "1.5");
  EXPECT_EQ((sheet.Cells[{1, 4}]), "Факт");
}

TEST(TableChart, EveryTypeBecomesAChartTheReaderKnows) {
  TableFolder dir;
  // The class openpyxl reads for each gallery's first format (the combination maps to a flat
  // chart).
  const char* const classes[] = {"AreaChart",   "BarChart",   "BarChart",  "LineChart",      "PieChart",
                                 "RadarChart",  "ScatterChart", "BarChart", "AreaChart3D",  "BarChart3D",
                                 "BarChart3D",  "LineChart3D", "PieChart3D", "SurfaceChart3D", "DoughnutChart"};
  QStringList files;
  for (int g = 1; g <= 15; ++g)
    for (int f = 1; f <= static_cast<int>(ChartTypes()[static_cast<size_t>(g - 1)].Formats.size()); ++f) {
      TChartOptions o;
      o.ChartGallery = g;
      o.ChartFormat = f;
      o.ChartNewSheet = false;
      const std::string file = dir.Path("g" + std::to_string(g) + "_" + std::to_string(f) + ".xlsx");
      std::string error;
      ASSERT_TRUE(WriteTableChartWorkbook(Sales("t"), file, 1, o, error)) << g << " " << f << " " << error;
      files << ToQt(file);
    }
  const std::string got = Python(kCharts, files);
  // One "sheets" line and one chart line (with its series) per workbook.
  size_t at = 0;
  int g = 1, f = 1;
  for (const QString& file : files) {
    (void)file;
    at = got.find("\nt1|", at);
    ASSERT_NE(at, std::string::npos);
    const std::string cls = got.substr(at + 4, got.find('|', at + 4) - at - 4);
    if (f == 1) {
      EXPECT_EQ(cls, classes[g - 1]) << "gallery " << g;
    }
    ++at;
    if (++f > static_cast<int>(ChartTypes()[static_cast<size_t>(g - 1)].Formats.size())) {
      f = 1;
      ++g;
    }
  }
}

// Each 3-D chart as openpyxl reads it: "class grouping", then from the part itself (openpyxl
// does not keep an area chart's axes) the third axis's title ("-" without a third axis), the
// wireframe flag and the view's tilt.
const char* const kDeep = R"(
import sys, zipfile, openpyxl
import xml.etree.ElementTree as ET
C = '{http://schemas.openxmlformats.org/drawingml/2006/chart}'
A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'
for path in sys.argv[1:]:
    ch = openpyxl.load_workbook(path).worksheets[0]._charts[0]
    with zipfile.ZipFile(path) as zf:
        root = ET.fromstring(zf.read('xl/charts/chart1.xml'))
    ser = root.find('.//' + C + 'serAx')
    z = ''.join(t.text for t in ser.iter(A + 't')) if ser is not None else '-'
    print('%s %s|%s|%s|%s' % (type(ch).__name__, getattr(ch, 'grouping', ''), z,
          getattr(ch, 'wireframe', '-'), root.find('.//' + C + 'view3D/' + C + 'rotX').get('val')))
)";

TEST(TableChart, ThreeDimensionalKindsWithTheirThirdAxis) {
  TableFolder dir;
  struct Case {
    int gallery, format;
    const char* want;
  } const cases[] = {
      {9, 1, "AreaChart3D stacked|-|-|15"},       // stacked areas: no third axis
      {9, 5, "AreaChart3D standard|Глубина|-|15"},  // areas kept apart
      {10, 2, "BarChart3D stacked|-|-|15"},
      {11, 1, "BarChart3D clustered|-|-|15"},     // columns side by side
      {11, 6, "BarChart3D standard|Глубина|-|15"},  // columns one behind the other
      {12, 3, "LineChart3D standard|Глубина|-|15"},
      {13, 1, "PieChart3D |-|-|30"},
      {14, 2, "SurfaceChart3D |Глубина|True|15"},   // a wire surface
      {14, 3, "SurfaceChart |Глубина|False|90"},    // a contour map seen from above
  };
  QStringList files;
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    TChartOptions o;
    o.ChartGallery = c.gallery;
    o.ChartFormat = c.format;
    o.ChartNewSheet = false;
    o.ChartExtraTitle = "Глубина";
    const std::string file = dir.Path("d" + std::to_string(c.gallery) + "_" + std::to_string(c.format) + ".xlsx");
    std::string error;
    ASSERT_TRUE(WriteTableChartWorkbook(Sales("t"), file, 1, o, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(ToFsPath(file + ".flat")));
    files << ToQt(file);
    paths.push_back(file);
  }
  std::string want;
  for (const Case& c : cases) want += Utf8(c.want) + "\n";
  EXPECT_EQ(Python(kDeep, files), want);
  // The data sheet is the table's, as for a flat chart.
  TWorkbookSheet sheet;
  std::string error;
  ASSERT_TRUE(ReadTableWorkbook(paths[1], sheet, error)) << error;
  EXPECT_EQ((sheet.Cells[{3, 2}]), "3");
}

// The chart groups of a mixed chart as openpyxl reads them ("class series-count" joined by "+"),
// and for a stock chart whether it has high-low lines and up and down bars.
const char* const kMixed = R"(
import sys, openpyxl
for path in sys.argv[1:]:
    ch = openpyxl.load_workbook(path).worksheets[0]._charts[0]
    groups = '+'.join('%s %d' % (type(c).__name__, len(c.series)) for c in ch._charts)
    print(groups, getattr(ch, 'hiLowLines', None) is not None, getattr(ch, 'upDownBars', None) is not None)
)";

// Months down the rows and count numeric columns after the label column.
TTableModel Prices(int count) {
  TTableModel t;
  t.SetColCount(count + 1);
  t.SetRowCount(4);
  t.SetFixedRows(1);
  t.SetTitleText("Курс");
  const char* const heads[] = {"Открытие", "Максимум", "Минимум", "Закрытие"};
  EXPECT_TRUE(t.SetCell(0, 0, "День"));
  for (int c = 1; c <= count; ++c) EXPECT_TRUE(t.SetCell(c, 0, heads[4 - count + c - 1]));
  for (int r = 1; r < 4; ++r) {
    EXPECT_TRUE(t.SetCell(0, r, std::to_string(r)));
    for (int c = 1; c <= count; ++c) EXPECT_TRUE(t.SetCell(c, r, std::to_string(10 * r + c)));
  }
  return t;
}

TEST(TableChart, CombinationsAndStockCharts) {
  TableFolder dir;
  struct Case {
    int format;
    TTableModel table;
    const char* want;
  } const cases[] = {
      {1, Sales("t"), "BarChart 1+LineChart 1 False False"},      // columns with lines
      {4, Sales("t"), "AreaChart 1+BarChart 1 False False"},      // areas behind the columns
      {5, Prices(3), "StockChart 3 True False"},                  // high, low, close
      {6, Prices(4), "StockChart 4 True True"},                   // open, high, low, close
      {5, Sales("t"), "LineChart 2 False False"},                 // too few series: lines
  };
  QStringList files;
  std::string want;
  for (const Case& c : cases) {
    TChartOptions o;
    o.ChartGallery = 8;
    o.ChartFormat = c.format;
    o.ChartNewSheet = false;
    const std::string file = dir.Path("m" + std::to_string(files.size()) + ".xlsx");
    std::string error;
    ASSERT_TRUE(WriteTableChartWorkbook(c.table, file, 1, o, error)) << error;
    files << ToQt(file);
    want += std::string(c.want) + "\n";
  }
  EXPECT_EQ(Python(kMixed, files), want);
}

}  // namespace
