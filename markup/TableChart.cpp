/*
 * Holds the catalogue of chart types and formats and writes a table with a chart into an Excel
 * workbook. A gallery and format number select a TChartKind from the catalogue, PlanChartSeries
 * turns the table into cell ranges, and AddChart builds the chart from both through libxlsxwriter.
 * The library's flat charts are the base: a 3-D or mixed kind is first written to a work file and
 * then reshaped into the target. The catalogue is built on first use and shared from then on;
 * positions in it serve as the type and format numbers, so their order matters.
 */
#include "markup/TableChart.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "foundation/Fields.h"
#include "foundation/FileUtils.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"
#include "markup/TableChartReshape.h"
#include "markup/TableModel.h"
#include "markup/TableWorkbook.h"

namespace {

using S = ChartShape;
using K = TChartKind;
constexpr ChartStack kStacked = ChartStack::Stacked;
constexpr ChartStack kPercent = ChartStack::Percent;

// Kinds used again and again below.
K Plain(S s) { return K{s}; }
K Stacked(S s) { return K{s, kStacked}; }
K Percent(S s) { return K{s, kPercent}; }
// The small builders set one property and leave the other members of the kind at their defaults;
// combinations are put together by hand in BuildTypes.
K Labelled(S s) {
  K k{s};
  k.Labels = true;
  return k;
}
K Mixed(S s, ChartMix mix) {
  K k{s};
  k.Mix = mix;
  return k;
}
K Marked(S s) {
  K k{s};
  k.Markers = true;
  return k;
}

// Phrases are stored untranslated. ChartFormatText translates them when a description is asked
// for, and the loop at the end of this function compares them in their original wording.
std::vector<TChartTypeInfo> BuildTypes() {
  const char* const noGrid = "нет XY-сетки; ";
  const char* const noLabels = "нет идентифицированных надписей; ";
  const char* const labels = "с идентифицированными надписями; ";
  const char* const percent = "с процентным накоплением; ";
  const char* const sum = "с суммарным накоплением; ";
  const char* const side = "рядом по каждой категории; ";
  const char* const markers = "маркеры узлов; ";
  const char* const segments = "соединение узлов отрезками; ";
  const char* const stock = "биржевая диаграмма; ";
  const char* const smooth = "гладкий график; ";
  const char* const none = "IMAGE/dg_none";

  // Markers without a connecting line: the marker flag keeps the points visible once the line is
  // switched off.
  K lineNoLine = Marked(S::Line);
  lineNoLine.NoLine = true;
  K lineLog{S::Line};
  lineLog.LogScale = true;
  K lineSmooth{S::Line};
  lineSmooth.Smooth = true;
  K scatterLines = Marked(S::Scatter);
  scatterLines.NoLine = false;
  K scatterSmooth{S::Scatter};
  scatterSmooth.Smooth = true;
  // The builders cannot be chained, so the second property is added afterwards.
  K stackedLabelled = Stacked(S::Area);
  stackedLabelled.Labels = true;

  // Bars and columns share their formats but for the axis the values are joined along.
  const auto bars = [&](const char* p0, const char* p1, S s, const char* joined, const char* range) {
    // Bars and columns both get ten formats in the same order. p0 is the preview for values side
    // by side, p1 the one for stacked and percent formats.
    return std::vector<TChartFormatInfo>{
        {{side}, p0, Plain(s)},
        {{side}, p0, Plain(s)},
        {{sum}, p1, Stacked(s)},
        {{"с частичным наложением по каждой категории; "}, p0, Plain(s)},
        {{percent}, p1, Percent(s)},
        {{joined}, p0, Plain(s)},
        {{labels}, p0, Labelled(s)},
        {{range}, p0, Plain(s)},
        {{sum, joined}, p1, Stacked(s)},
        {{percent}, p1, Percent(s)},
    };
  };
  // Pies, 3-D pies and doughnuts.
  const auto round = [&](const char* p0, const char* p1, const char* p2, S s, const char* bw2, const char* cut3) {
    // The test of bw2 against labels compares pointers, not text, so a caller has to pass the
    // local constant itself. Pies and doughnuts pass labels and get a labelled second format; the
    // 3-D pie passes noLabels and gets a plain one.
    return std::vector<TChartFormatInfo>{
        {{"цветная; ", noLabels}, p0, Plain(s)},
        {{"черно-белая; ", bw2}, p1, bw2 == labels ? Labelled(s) : Plain(s)},
        {{cut3}, p2, Plain(s)},
        {{"разрезанная; "}, p2, Plain(s)},
        {{labels}, p0, Labelled(s)},
        {{percent, noLabels}, p0, Plain(s)},
        {{percent, labels}, p0, Labelled(s)},
    };
  };

  // The position in this list is the type number, and the gallery number is one more: xlArea is
  // gallery 1, xl3DArea 9 and xlDoughnut 15. The loop below addresses the 3-D types by position,
  // so inserting or moving an entry means adjusting its bounds and the numbers 11 and 13. Format
  // positions are fixed in the same way, because callers choose a format by its number.
  std::vector<TChartTypeInfo> types = {
      {"xlArea ", "области", "/ области /",
       {{{noGrid, noLabels}, "IMAGE/dg0_0", Plain(S::Area)},
        {{percent}, "IMAGE/dg0_0", Percent(S::Area)},
        {{"Y-сетка по областям; "}, none, Plain(S::Area)},
        {{"XY-сетка; "}, "IMAGE/dg0_0", Plain(S::Area)},
        {{noGrid, labels}, "IMAGE/dg0_0", Labelled(S::Area)}}},
      {"xlBar  ", "линейчатая", "/ линейчатая /",
       bars("IMAGE/dg0_1", "IMAGE/dg1_1", S::Bar, "соединение значений по X; ", "с полным диапазоном по Y; ")},
      {"xlColumn  ", "гистограмма", "/ гистограмма /",
       bars("IMAGE/dg0_2", "IMAGE/dg1_2", S::Column, "соединение значений по Y; ", "с полным диапазоном по X; ")},
      {"xlLine ", "график", "/ график /",
       {{{noGrid, markers}, "IMAGE/dg3_3", Marked(S::Line)},
        {{noGrid, "нет маркеров узлов; "}, "IMAGE/dg1_3", Plain(S::Line)},
        {{noGrid, markers, "нет соединения узлов; "}, "IMAGE/dg4_3", lineNoLine},
        {{"X-сетка; ", markers}, "IMAGE/dg3_3", Marked(S::Line)},
        {{"XY-сетка; ", markers}, "IMAGE/dg3_3", Marked(S::Line)},
        {{"логарифмическая шкала; "}, "IMAGE/dg8_3", lineLog},
        {{noGrid, markers, segments}, "IMAGE/dg5_3", Marked(S::Line)},
        {{noGrid, "нет маркеров узлов; ", segments}, "IMAGE/dg6_3", Plain(S::Line)},
        {{stock}, "IMAGE/dg1_3", Plain(S::Line)},
        {{smooth}, "IMAGE/dg7_3", lineSmooth}}},
      {"xlPie ", "круговая", "/ круговая /",
       round("IMAGE/dg0_5", "IMAGE/dg1_5", "IMAGE/dg2_5", S::Pie, labels, "с выделенным сегментом; ")},
      {"xlRadar", "радар", "/ радар /",
       {{{"нет маркеров узлов; "}, "IMAGE/dg0_6", Plain(S::Radar)},
        {{noLabels}, "IMAGE/dg0_6", Plain(S::Radar)},
        {{"нет XY-осей; ", "нет маркеров узлов; ", labels}, "IMAGE/dg4_6", Labelled(S::Radar)},
        {{"равномерная радар-сетка; "}, "IMAGE/dg2_6", Marked(S::Radar)},
        {{"неравномерная радар-сетка; "}, "IMAGE/dg3_6", Marked(S::Radar)},
        {{"объемно-цветовая; "}, "IMAGE/dg1_6", Stacked(S::Radar)}}},  // a filled radar
      {"xlXYScatter", "точечная", "/ точечная /",
       {{{noGrid}, "IMAGE/dg4_3", Plain(S::Scatter)},
        {{noGrid, segments}, "IMAGE/dg5_3", scatterLines},
        {{"XY-сетка; "}, "IMAGE/dg4_3", Plain(S::Scatter)},
        {{"X-сетка; "}, "IMAGE/dg4_3", Plain(S::Scatter)},
        {{"неравномерная XY-сетка; "}, "IMAGE/dg4_3", Plain(S::Scatter)},
        {{smooth}, "IMAGE/dg7_3", scatterSmooth}}},
      {"xlCombination", "комбинированная", "/ комбинированная /",
       {{{"столбцы и отрезки; "}, "IMAGE/dg0_7", Mixed(S::Column, ChartMix::ColumnsLines)},
        {{"столбцы и отрезки; ", segments}, "IMAGE/dg0_7", Mixed(S::Column, ChartMix::ColumnsLines)},
        {{"маркеры и отрезки; "}, "IMAGE/dg1_7", Marked(S::Line)},
        {{"столбцы и области; "}, "IMAGE/dg2_7", Mixed(S::Column, ChartMix::ColumnsAreas)},
        {{stock}, none, Mixed(S::Line, ChartMix::Stock)},
        {{stock}, none, Mixed(S::Line, ChartMix::Stock)}}},
      {"xl3DArea", "объемные области", "/ 3D-области /",
       {{{sum}, "IMAGE/dg1_8", Stacked(S::Area)},
        {{sum, labels}, "IMAGE/dg1_8", stackedLabelled},
        {{"Y-сетка по областям; ", sum}, "IMAGE/dg1_8", Stacked(S::Area)},
        {{"XYZ-сетка; ", sum}, "IMAGE/dg1_8", Stacked(S::Area)},
        {{"нет XYZ-сетки; ", "области разделены; "}, "IMAGE/dg0_8", Plain(S::Area)},
        {{"XYZ-сетка; ", "области разделены; "}, "IMAGE/dg0_8", Plain(S::Area)},
        {{"XY-сетка; ", "области разделены; ", labels}, "IMAGE/dg0_8", Labelled(S::Area)},
        {{"Y-сетка; ", sum}, "IMAGE/dg0_8", Stacked(S::Area)}}},
      {"xl3DBar", "объемная линейчатая", "/ 3D-линейчатая /",
       {{{side}, "IMAGE/dg0_9", Plain(S::Bar)},
        {{sum}, "IMAGE/dg1_9", Stacked(S::Bar)},
        {{percent}, "IMAGE/dg2_9", Percent(S::Bar)},
        {{"Y-сетка; ", side}, "IMAGE/dg0_9", Plain(S::Bar)},
        {{"Y-сетка; ", side, "белый фон; "}, "IMAGE/dg0_9", Plain(S::Bar)}}},
      {"xl3DColumn", "объемные колонки", "/ 3D-колонки /",
       {{{"нет XYZ-сетки; ", "колонки рядом; "}, "IMAGE/dg0_10", Plain(S::Column)},
        {{sum}, "IMAGE/dg1_10", Stacked(S::Column)},
        {{percent}, "IMAGE/dg2_10", Percent(S::Column)},
        {{"YZ-сетка; ", "колонки рядом; "}, "IMAGE/dg0_10", Plain(S::Column)},
        {{"нет XYZ-сетки; ", "колонки разделены; "}, "IMAGE/dg3_10", Plain(S::Column)},
        {{"XYZ-сетка; ", "колонки разделены; "}, "IMAGE/dg3_10", Plain(S::Column)},
        {{"XZ-сетка; ", "колонки разделены; "}, "IMAGE/dg3_10", Plain(S::Column)},
        {{"Y-сетка; ", "колонки рядом; "}, "IMAGE/dg0_10", Plain(S::Column)}}},
      {"xl3DLine", "объемный график", "/ 3D-график /",
       {{{"нет XYZ-сетки; "}, "IMAGE/dg0_11", Plain(S::Line)},
        {{"равномерная XYZ-сетка; "}, "IMAGE/dg0_11", Plain(S::Line)},
        {{"XY-сетка; "}, "IMAGE/dg0_11", Plain(S::Line)},
        {{"неравномерная XYZ-сетка; "}, "IMAGE/dg0_11", Plain(S::Line)}}},
      {"xl3DPie", "объемная круговая", "/ 3D-круговая /",
       round("IMAGE/dg0_12", "IMAGE/dg1_12", "IMAGE/dg2_12", S::Pie, noLabels, "с выделенным сектором; ")},
      {"xl3DSurface", "поверхность", "/ 3D-поверхность /",
       {{{"цветовая поверхность; "}, "IMAGE/dg0_13", Plain(S::Area)},
        {{"проволочная поверхность; "}, "IMAGE/dg1_13", Plain(S::Area)},
        {{"цветовой контур; ", "вид сверху на поверхность; "}, "IMAGE/dg2_13", Plain(S::Area)},
        {{"проволочный контур; ", "вид сверху на поверхность; "}, "IMAGE/dg3_13", Plain(S::Area)}}},
      {"xlDoughnut", "кольцевая", "/ кольцевая /",
       round("IMAGE/dg0_14", "IMAGE/dg1_14", "IMAGE/dg2_14", S::Doughnut, labels, "с выделенным сегментом; ")},
  };

  // The 3-D types (galleries 9 to 14). Lines and surfaces always stand their series along a
  // third axis; areas and columns do when the format keeps them apart.
  for (size_t type = 8; type <= 13; ++type)
    for (TChartFormatInfo& format : types[type].Formats) {
      K& k = format.Kind;
      // Matches a whole phrase, including the "; " at its end. Rewording a phrase in the list
      // above without changing it here would silently turn the matching property off.
      const auto says = [&](std::string_view phrase) {
        return std::find(format.Phrases.begin(), format.Phrases.end(), phrase) != format.Phrases.end();
      };
      // The default for all six types; only surfaces replace it below.
      k.Depth = ChartDepth::Deep;
      // Type 11 is the 3-D line, which gets the axis whatever its phrases say. Among the 3-D areas
      // the fifth format has separated areas and gets it, while the first, which is stacked, does
      // not.
      k.SeriesAxis = type == 11 || says("области разделены; ") || says("колонки разделены; ");
      // Surfaces are listed with the Area shape, so it is the depth that tells them apart. The
      // fourth format carries both the view from above and the wire contour, and so becomes a
      // wireframe Contour.
      if (type == 13) {
        k.Depth = says("вид сверху на поверхность; ") ? ChartDepth::Contour : ChartDepth::Surface;
        k.SeriesAxis = true;
        k.Wireframe = says("проволочная поверхность; ") || says("проволочный контур; ");
      }
    }
  return types;
}

// Takes zero-based numbers. The type is tested before it is used as an index, so any pair of
// integers may be passed.
bool Inside(int type, int format) {
  const auto& types = ChartTypes();
  return type >= 0 && type < static_cast<int>(types.size()) && format >= 0 &&
         format < static_cast<int>(types[static_cast<size_t>(type)].Formats.size());
}

}  // namespace

const std::vector<TChartTypeInfo>& ChartTypes() {
  // Built once, on the first call, and not changed afterwards, so references and pointers into it
  // stay valid until the program ends.
  static const std::vector<TChartTypeInfo> types = BuildTypes();
  return types;
}

std::string ChartFormatText(int type, int format) {
  // A pair outside the catalogue gives an empty text rather than an error.
  if (!Inside(type, format)) return std::string();
  // Numbers are shown from 1. Type 0 with format 1 gives "Fm2: / с процентным накоплением; /" when
  // nothing is translated; the blank before the last slash comes from the phrase itself.
  std::string s = "Fm" + std::to_string(format + 1) + ": / ";
  for (const char* p : ChartTypes()[static_cast<size_t>(type)].Formats[static_cast<size_t>(format)].Phrases)
    s += TranslateStr(p);
  return s + "/";
}

std::string ChartPreviewFile(int type, int format) {
  if (!Inside(type, format)) return kNoChartPreview;
  // The catalogue holds picture names without extension, so ".jpg" is added for all of them here.
  return std::string(ChartTypes()[static_cast<size_t>(type)].Formats[static_cast<size_t>(format)].Picture) + ".jpg";
}

int ChartFormatAfterTypeChange(int oldFormat, int type) {
  const auto& types = ChartTypes();
  // An unknown type leaves the selection as it was.
  if (type < 0 || type >= static_cast<int>(types.size())) return oldFormat;
  const int count = static_cast<int>(types[static_cast<size_t>(type)].Formats.size());
  // Keeps the chosen format where the new type has it and otherwise takes the last one: format 9
  // becomes 4 for xlArea with its five formats. No type has more than ten formats, so with ten a
  // format from 0 to 9 needs no limit.
  return count == 10 ? oldFormat : std::min(oldFormat, count - 1);
}

// Unlike the functions above, this one counts from 1, so (1, 1) is the first format of xlArea. The
// pointer belongs to the catalogue and must not be freed; it is null outside the range.
const TChartKind* ChartKindOf(int gallery, int format) {
  if (!Inside(gallery - 1, format - 1)) return nullptr;
  return &ChartTypes()[static_cast<size_t>(gallery - 1)].Formats[static_cast<size_t>(format - 1)].Kind;
}

// ---- Series ----

bool PlanChartSeries(const TTableModel& t, const TChartOptions& o, TChartPlan& plan, std::string& error) {
  // Cleared first, so nothing from an earlier plan survives. After a failure the plan may be
  // partly filled and should not be used.
  plan = TChartPlan();
  // One non-empty cell is enough, and both loops stop as soon as it is found.
  bool anyText = false;
  for (int c = 0; c < t.ColCount() && !anyText; ++c)
    for (int r = 0; r < t.RowCount() && !anyText; ++r) anyText = !t.Cell(c, r).empty();
  if (!anyText) {
    error = TranslateStr("Таблица пуста: диаграмму строить не по чему");
    return false;
  }
  // Work in "series lines" (columns with a series per column) and "points" (rows), and turn
  // the result round for a series per row.
  const bool byCols = o.ChartPlotBy != 1;
  const int lines = byCols ? t.ColCount() : t.RowCount();
  const int points = byCols ? t.RowCount() : t.ColCount();
  // Negative label counts are treated as none, which keeps the start indexes below from going
  // under zero.
  const int catLabels = std::max(0, o.ChartCategoryLabels);
  const int serLabels = std::max(0, o.ChartSeriesLabels);
  // At least one line and one point must remain as data. Three columns with three category label
  // columns fail here, with two they pass. An empty direction fails too, since 0 is not less than
  // 0.
  if (catLabels >= lines || serLabels >= points) {
    error = TranslateStr("Метки занимают всю Таблицу: для диаграммы не остается данных");
    return false;
  }
  // Swaps the indexes back to column and row, so the code below need not know the direction.
  const auto cell = [&](int line, int point) -> const std::string& {
    return byCols ? t.Cell(line, point) : t.Cell(point, line);
  };
  // Cells of the fixed rows and columns do not count as evidence of numbers, even when they hold
  // digits.
  const auto fixed = [&](int line, int point) {
    const int c = byCols ? line : point, r = byCols ? point : line;
    return c < t.FixedCols() || r < t.FixedRows();
  };
  const auto range = [&](int line0, int line1, int point0, int point1) {
    return byCols ? TCellRange{point0, line0, point1, line1} : TCellRange{line0, point0, line1, point1};
  };
  // Of several label lines only the last, next to the data, supplies the categories: with two
  // label columns it is column 1. Its range covers the same points as the values, so labels and
  // values stay paired.
  if (catLabels > 0) {
    plan.HasCategories = true;
    plan.Categories = range(catLabels - 1, catLabels - 1, serLabels, points - 1);
  }
  for (int line = catLabels; line < lines; ++line) {
    // A line becomes a series only if at least one of its cells outside the fixed area reads as a
    // number; pure text lines are passed over. The parsed value itself is not needed, as the chart
    // refers to the cells.
    bool numbers = false;
    for (int point = serLabels; point < points && !numbers; ++point) {
      double value = 0;
      numbers = !fixed(line, point) && CellNumber(cell(line, point), value);
    }
    if (!numbers) continue;
    TChartSeriesPlan s;
    // The range takes in all points after the labels, including cells without a number, so the
    // series stay the same length.
    s.Values = range(line, line, serLabels, points - 1);
    // The name comes from the label line nearest the data. With two label rows, column 3 is named
    // by the cell in row 1, column 3.
    if (serLabels > 0) {
      s.HasName = true;
      s.NameRow = byCols ? serLabels - 1 : line;
      s.NameCol = byCols ? line : serLabels - 1;
    }
    plan.Series.push_back(s);
  }
  // Reached when there is data but no line with a number in it; the message names the direction
  // that was searched.
  if (plan.Series.empty()) {
    error = TranslateStr(byCols ? "В Таблице нет столбца с числами для диаграммы"
                                : "В Таблице нет строки с числами для диаграммы");
    return false;
  }
  return true;
}

std::string ChartSheetName(const std::string& dataSheet) {
  // Excel limits a sheet name to 31 characters. The cut counts bytes, which equals characters only
  // while the name is in the one-byte code page, so it comes before the conversion to UTF-8.
  return ("Diagram_" + GetFieldRange(dataSheet, "_", -1, -1)).substr(0, 31);
}

// ---- The workbook ----

namespace {

uint8_t LxwType(const TChartKind& k) {
  // Chooses among the three variants of a shape by its stacking.
  const auto stacked = [&](uint8_t plain, uint8_t st, uint8_t pc) {
    return k.Stack == kStacked ? st : k.Stack == kPercent ? pc : plain;
  };
  switch (k.Shape) {
    case S::Area: return stacked(LXW_CHART_AREA, LXW_CHART_AREA_STACKED, LXW_CHART_AREA_STACKED_PERCENT);
    case S::Bar: return stacked(LXW_CHART_BAR, LXW_CHART_BAR_STACKED, LXW_CHART_BAR_STACKED_PERCENT);
    case S::Column: return stacked(LXW_CHART_COLUMN, LXW_CHART_COLUMN_STACKED, LXW_CHART_COLUMN_STACKED_PERCENT);
    // Lines have no stacked variant here; markers and smoothing are set on each series in AddChart
    // instead.
    case S::Line: return LXW_CHART_LINE;
    case S::Pie: return LXW_CHART_PIE;
    case S::Doughnut: return LXW_CHART_DOUGHNUT;
    case S::Radar:
      // For a radar, stacking is used as the sign for a filled one, as the catalogue sets it, and
      // it takes priority over markers.
      return k.Stack != ChartStack::None ? LXW_CHART_RADAR_FILLED : k.Markers ? LXW_CHART_RADAR_WITH_MARKERS : LXW_CHART_RADAR;
    case S::Scatter:
      // Smoothing is tested first, so a smooth scatter chart ignores the marker flag.
      return k.Smooth ? LXW_CHART_SCATTER_SMOOTH : k.Markers ? LXW_CHART_SCATTER_STRAIGHT_WITH_MARKERS : LXW_CHART_SCATTER;
  }
  return LXW_CHART_COLUMN;
}

// $BBGGRR -> RGB.
lxw_color_t Rgb(uint32_t bgr) {
  // Exchanges the outer bytes and keeps the middle one: 0x123456 becomes 0x563412. Bits above the
  // lower 24 are dropped.
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// A title as the chart takes it: UTF-8, and a title starting with "=" (which the chart would
// read as a cell reference) shown as typed after a blank.
std::string TitleText(const std::string& cp1251) {
  // An empty title stays empty, which callers use to tell that no title is to be set.
  return (cp1251.rfind('=', 0) == 0 ? " " : "") + Cp1251ToUtf8(cp1251);
}

bool AddChart(lxw_workbook* book, lxw_worksheet* dataSheet, const std::string& dataName,
              const std::string& dataNameCp1251, const TChartOptions& o, const TChartKind& k, const TChartPlan& plan) {
  // The chart sits on the data sheet unless a sheet of its own is asked for. Its ranges refer to
  // the data sheet by name in both cases.
  lxw_worksheet* host = dataSheet;
  if (o.ChartNewSheet) {
    std::string name = Cp1251ToUtf8(ChartSheetName(dataNameCp1251));
    if (name == dataName) name = name.substr(0, 29) + "_2";
    host = workbook_add_worksheet(book, name.c_str());
    // libxlsxwriter returns null for a name it does not accept, for example one already in use.
    if (!host) return false;
    // Makes the chart's sheet the one shown when the workbook is opened.
    worksheet_activate(host);
  }
  lxw_chart* chart = workbook_add_chart(book, LxwType(k));
  if (!chart) return false;
  for (const TChartSeriesPlan& s : plan.Series) {
    // Created without ranges; they are set below from row and column numbers, which spares
    // building and quoting formula text.
    lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
    if (!series) return false;
    const TCellRange& v = s.Values;
    chart_series_set_values(series, dataName.c_str(), static_cast<lxw_row_t>(v.FirstRow), static_cast<lxw_col_t>(v.FirstCol),
                            static_cast<lxw_row_t>(v.LastRow), static_cast<lxw_col_t>(v.LastCol));
    if (plan.HasCategories) {
      const TCellRange& c = plan.Categories;
      chart_series_set_categories(series, dataName.c_str(), static_cast<lxw_row_t>(c.FirstRow),
                                  static_cast<lxw_col_t>(c.FirstCol), static_cast<lxw_row_t>(c.LastRow),
                                  static_cast<lxw_col_t>(c.LastCol));
    }
    // The name is a reference to the cell, not a copy of its text.
    if (s.HasName)
      chart_series_set_name_range(series, dataName.c_str(), static_cast<lxw_row_t>(s.NameRow),
                                  static_cast<lxw_col_t>(s.NameCol));
    // Radar and scatter charts get their markers through the chart type; a line chart has no such
    // type and needs them on each series.
    if (k.Shape == S::Line && k.Markers) chart_series_set_marker_type(series, LXW_CHART_MARKER_AUTOMATIC);
    if (k.NoLine) {
      // Only the connecting line is removed; markers set above remain.
      lxw_chart_line line{};
      line.none = LXW_TRUE;
      chart_series_set_line(series, &line);
    }
    // Scatter charts already get their smoothing from the chart type.
    if (k.Smooth && k.Shape == S::Line) chart_series_set_smooth(series, LXW_TRUE);
    if (k.Labels) chart_series_set_labels(series);
  }
  const std::string title = TitleText(o.ChartTitle);
  if (!title.empty()) chart_title_set_name(chart, title.c_str());
  // Pies and doughnuts have no axes, so axis titles and the logarithmic scale are left out for
  // them.
  const bool axes = k.Shape != S::Pie && k.Shape != S::Doughnut;
  if (axes) {
    const std::string x = TitleText(o.ChartCategoryTitle), y = TitleText(o.ChartValueTitle);
    if (!x.empty()) chart_axis_set_name(chart->x_axis, x.c_str());
    if (!y.empty()) chart_axis_set_name(chart->y_axis, y.c_str());
    if (k.LogScale) chart_axis_set_log_base(chart->y_axis, 10);
  }
  // The library shows a legend by default, so only its absence has to be set.
  if (!o.ChartHasLegend) chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
  // For pies, doughnuts, radars and scatter charts the data table option is ignored without an
  // error.
  const bool tableKinds = k.Shape == S::Area || k.Shape == S::Bar || k.Shape == S::Column || k.Shape == S::Line;
  if (o.ChartHasDataTable && tableKinds) chart_set_table(chart);
  lxw_chart_fill fill{};
  fill.color = Rgb(o.ChartColor);
  chart_plotarea_set_fill(chart, &fill);

  // Zeroed first, so that options not set here keep the library's defaults. The offsets are pixels
  // from the top left cell.
  lxw_chart_options place{};
  place.x_offset = o.ChartLeft;
  place.y_offset = o.ChartTop;
  // The library takes a scale instead of a size, and its unscaled chart measures 480 by 288
  // pixels. A width of 960 therefore gives 2.0, and a height of 144 gives 0.5.
  place.x_scale = o.ChartWidth / 480.0;
  place.y_scale = o.ChartHeight / 288.0;
  return worksheet_insert_chart_opt(host, 0, 0, chart, &place) == LXW_NO_ERROR;
}

}  // namespace

bool WriteTableChartWorkbook(const TTableModel& t, const std::string& file, int n, const TChartOptions& o,
                             std::string& error) {
  // Kind and series plan are checked before any file is created, so a bad choice or an unsuitable
  // table leaves nothing on disk.
  const TChartKind* kind = ChartKindOf(o.ChartGallery, o.ChartFormat);
  TChartPlan plan;
  if (!kind) {
    error = TranslateStr("Ошибка при построении диаграммы: Таблица -> Excel");
    return false;
  }
  if (!PlanChartSeries(t, o, plan, error)) return false;
  // Tells a failure to build the chart from a failure to write the file. It starts as true because
  // the callback may not be reached at all.
  bool charted = true;
  // A 3-D chart or a mix is written as one flat chart beside the file first and turned into its
  // kind on the way in.
  const bool reshaped = kind->Depth != ChartDepth::Flat || kind->Mix != ChartMix::None;
  // The flat chart under a name of its own beside the file, gone with the work file.
  const std::filesystem::path folder = ToFsPath(file).parent_path();
  // Stays empty for a flat kind. Otherwise it has to live until the function returns, because the
  // reshaping step still reads the file it holds.
  std::unique_ptr<TempOutFile> flatWork;
  // For a flat kind the workbook is written straight to its destination; FromFsPath replaces this
  // name when a work file is used.
  std::string flat = file;
  if (reshaped) {
    // A bare file name has no parent folder, so the current one is used.
    flatWork = std::make_unique<TempOutFile>(folder.empty() ? std::filesystem::path(".") : folder);
    if (!flatWork->IsOpen() || !FromFsPath(flatWork->Path(), flat)) {
      // If the work file did open, only the conversion of its name failed. That leaves no system
      // error, so EINVAL is reported in its place.
      error = WorkbookWriteError(file, flatWork->IsOpen() ? EINVAL : flatWork->Error());
      return false;
    }
  }
  bool written = WriteTableWorkbook(t, flat, true, true, n, [&](lxw_workbook* book, lxw_worksheet* sheet,
                                                                const std::string& name) {
    // The chart is added while the workbook is still open, right beside its data. The data sheet's
    // name is needed twice: as given by the writer for the references, and through TableSheetName
    // as the base for the chart sheet's name.
    charted = AddChart(book, sheet, name, TableSheetName(t.TitleText(), n), o, *kind, plan);
    return charted;
  });
  // Read at once, before another call can overwrite errno.
  int err = written ? 0 : errno;
  if (written && reshaped) {
    // Reads the flat workbook and writes the final file. The extra title is used only here, so a
    // flat chart does not show it.
    written = ReshapeWorkbookCharts(flat, file, *kind, TitleText(o.ChartExtraTitle));
    if (!written) err = errno;
  }
  // When the chart itself could not be built, errno says nothing useful about it, so the chart
  // message is given instead of a write error.
  if (!written) error = charted ? WorkbookWriteError(file, err) : "Ошибка при построении диаграммы: Таблица -> Excel";
  return written;
}
