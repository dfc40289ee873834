#pragma once
// The workbook writer draws flat charts of one kind only: a 3-D chart, a combination or a stock
// chart is written as one flat chart first and its chart part then turned into its kind (for
// 3-D: the chart group renamed, what the 3-D kind does not hold dropped, the view angles added
// and, where the series stand one behind the other, the third axis with its title; for a mix:
// the series shared between two groups on the same axes, or a stock chart's group).
#include <string>

struct TChartKind;

// Turns one chart part (the XML of "xl/charts/chartN.xml") written for a flat chart into the
// kind's chart; zTitleUtf8 titles a 3-D chart's third axis (none when empty). A flat kind of
// one chart type leaves the part as it is. False when the part is not a chart the writer made.
[[nodiscard]] bool ReshapeChartXml(std::string& xml, const TChartKind& kind, const std::string& zTitleUtf8);

// Writes the workbook flat to file with every chart part passed through ReshapeChartXml; file
// is replaced only when all of it was written. False when flat cannot be read or file written.
[[nodiscard]] bool ReshapeWorkbookCharts(const std::string& flat, const std::string& file, const TChartKind& kind,
                                        const std::string& zTitleUtf8);
