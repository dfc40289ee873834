#pragma once
// Charts of the table in a spreadsheet workbook: the fifteen chart types with their formats (the
// texts and preview pictures the chart dialog offers, and the workbook chart each one becomes),
// the chart parameters the dialog fills, the series ranges taken from the table, and the workbook
// written with its data sheet and the chart.
//
// The 3-D types become the workbook's 3-D charts (area, bar, column, line, pie, surface); those
// that stand their series one behind the other have a third axis, titled by ChartExtraTitle.
// A combination puts the later half of the series into lines or areas beside the columns; a
// stock chart takes three series (high, low, close) or four (open, high, low, close) and shows
// lines for other counts.
#include <cstdint>
#include <string>
#include <vector>

class TTableModel;

enum class ChartShape { Area, Bar, Column, Line, Pie, Radar, Scatter, Doughnut };
enum class ChartStack { None, Stacked, Percent };
// Columns with lines or areas, or a stock chart.
enum class ChartMix { None, ColumnsLines, ColumnsAreas, Stock };
// Flat, drawn in depth, or a surface (drawn in depth, or seen from above as a contour map).
enum class ChartDepth { Flat, Deep, Surface, Contour };

// What a type and format become in the workbook.
struct TChartKind {
  ChartShape Shape = ChartShape::Column;
  ChartStack Stack = ChartStack::None;
  bool Markers = false;   // lines, radar: a marker at every point
  bool NoLine = false;    // lines: markers only
  bool Smooth = false;    // lines, scatter: smoothed
  bool LogScale = false;  // the value axis is logarithmic
  bool Labels = false;    // every point shows its value
  ChartDepth Depth = ChartDepth::Flat;
  bool SeriesAxis = false;  // 3-D: the series stand one behind the other along a third axis
  bool Wireframe = false;   // surfaces: lines only, no colour bands
  ChartMix Mix = ChartMix::None;
};

struct TChartFormatInfo {
  std::vector<const char*> Phrases;  // Russian, each translated on its own
  const char* Picture;               // preview file of the program folder, without ".jpg"
  TChartKind Kind;
};

struct TChartTypeInfo {
  const char* ListText;  // the item of the type list, trailing blanks included
  const char* HintName;  // the type's name in the type list's hint
  const char* Label;     // the label under the lists
  std::vector<TChartFormatInfo> Formats;
};

// The fifteen types in the order of the type list (gallery 1 = index 0).
const std::vector<TChartTypeInfo>& ChartTypes();

// The preview shown when a type or format has none.
constexpr const char* kNoChartPreview = "IMAGE/dg_none.jpg";

// The text of a format item (indices from 0): "Fm<k>: / " + each phrase translated + "/".
std::string ChartFormatText(int type, int format);
// The preview file of a type and format (indices from 0), relative to the program folder:
// "IMAGE/dg0_0.jpg" and so on; kNoChartPreview for a type or format outside the lists.
std::string ChartPreviewFile(int type, int format);
// The format index chosen after the type changes to type: the old index when the new type has
// it, else the new type's last format.
int ChartFormatAfterTypeChange(int oldFormat, int type);
// The workbook chart of a gallery and format (both from 1); nullptr outside the lists.
const TChartKind* ChartKindOf(int gallery, int format);

// The chart parameters, as the chart dialog sets them and the chart command reads them.
struct TChartOptions {
  int ChartGallery = 4;  // 1..15, the type list's position
  int ChartFormat = 5;   // 1..10
  int ChartPlotBy = 2;   // 1: a series per row, 2: a series per column
  int ChartCategoryLabels = 1;  // leading columns (rows) that hold the category labels
  int ChartSeriesLabels = 1;    // leading rows (columns) that hold the series names
  bool ChartHasLegend = true;
  bool ChartHasDataTable = false;
  bool ChartNewSheet = true;
  std::string ChartTitle = "Диаграмма";
  std::string ChartCategoryTitle = "Ось X";
  std::string ChartValueTitle = "Ось Y";
  std::string ChartExtraTitle;  // the third axis of a 3-D chart: unused by the others
  int ChartLeft = 20, ChartTop = 20, ChartWidth = 600, ChartHeight = 400;  // pixels
  uint32_t ChartColor = 0xC0C0C0;  // plot area, $BBGGRR
};

// Cells of the written sheet, counted from 0 (the sheet holds the table with its fixed zone).
struct TCellRange {
  int FirstRow = 0, FirstCol = 0, LastRow = 0, LastCol = 0;
};
struct TChartSeriesPlan {
  TCellRange Values;
  bool HasName = false;
  int NameRow = 0, NameCol = 0;
};
struct TChartPlan {
  bool HasCategories = false;
  TCellRange Categories;
  std::vector<TChartSeriesPlan> Series;
};

// The series of the chart: with a series per column, the columns after the category-label
// columns that hold at least one number outside the fixed zone (a decimal comma read as "."),
// each over the rows after the series-label rows; the categories are the label column next to
// the data, the series name the label row next to it. A series per row exchanges the two.
// False with a message in error when the table is empty, the labels leave no data, or no
// series holds a number.
[[nodiscard]] bool PlanChartSeries(const TTableModel& table, const TChartOptions& options, TChartPlan& plan,
                                   std::string& error);

// The name of the chart's own sheet: "Diagram_" + the last "_"-separated part of the data
// sheet's name (the whole name when it has no "_"), at most 31 characters.
std::string ChartSheetName(const std::string& dataSheet);

// Writes the table as WriteTableWorkbook does (with the fixed zone, numbers converted) and the
// chart into the same workbook: on the data sheet or on a new sheet ChartSheetName, placed at
// ChartLeft, ChartTop pixels from the sheet's corner and ChartWidth x ChartHeight pixels large.
// False with a message in error; a chart that cannot be planned writes no file.
[[nodiscard]] bool WriteTableChartWorkbook(const TTableModel& table, const std::string& file, int n,
                                           const TChartOptions& options, std::string& error);
