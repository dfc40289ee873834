#pragma once
// The workbook writer draws flat charts only: a 3-D chart is written flat first and its chart
// part then turned into the 3-D kind (the chart group renamed, what the 3-D kind does not hold
// dropped, the view angles added and, where the series stand one behind the other, the third
// axis with its title).
#include <string>

struct TChartKind;

// Turns one chart part (the XML of "xl/charts/chartN.xml") written for a flat chart into the
// kind's 3-D chart; zTitleUtf8 titles the third axis (none when empty). A flat kind leaves the
// part as it is. False when the part is not a chart the writer made.
[[nodiscard]] bool DeepenChartXml(std::string& xml, const TChartKind& kind, const std::string& zTitleUtf8);

// Writes the workbook flat to file with every chart part passed through DeepenChartXml; file
// is replaced only when all of it was written. False when flat cannot be read or file written.
[[nodiscard]] bool DeepenWorkbookCharts(const std::string& flat, const std::string& file, const TChartKind& kind,
                                        const std::string& zTitleUtf8);
