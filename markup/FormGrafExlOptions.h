#pragma once
// The dialog "Параметры создания диаграммы в EXCEL": the chart type and format with a preview
// picture, the layout of the data, the label rows and columns, legend or data table, the titles,
// the place and size of the chart and the colour of its plot area. "Построить диаграмму" sets
// the chart parameters (ChartParams) that the table editor's chart command writes into the
// workbook. The dialog is kept hidden between commands; its settings reach "Korvix.ini"
// [GrafExlOptions] when the table editor frees it (done(mrAbort)).
#include <QDialog>
#include <QColor>
#include <QImage>
#include <cstdint>
#include <string>

#include "markup/TableChart.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;
class TRadioGroup;

// The chart parameters: replaced only by a confirmed dialog, kept between commands.
extern TChartOptions ChartParams;
// The table's size when the chart command started; the label counts are limited by it.
extern int ChartTableRows;
extern int ChartTableCols;

// A preview of a workbook chart: sample series drawn as the kind draws them (nullptr: a blank
// frame crossed out, the picture for a format that has none).
QImage DrawChartPreview(const TChartKind* kind, QSize size);
// The colour of series s in the previews.
QColor PreviewSeriesColor(int series);

class TFormGrafExlOptions : public QDialog {
  Q_OBJECT
 public:
  explicit TFormGrafExlOptions(QWidget* parent = nullptr);
  ~TFormGrafExlOptions() override;

  QComboBox* cmbDgrType = nullptr;
  QComboBox* cmbDgrFormat = nullptr;
  QLabel* lbDgrNameType = nullptr;
  QLabel* imDiagr = nullptr;
  TRadioGroup* rgDgrDataLine = nullptr;  // "по строкам ", "по столбцам "
  QSpinBox* seCategLabel = nullptr;
  QSpinBox* seDataLabel = nullptr;
  QLabel* lbCategLabel1 = nullptr;
  QLabel* lbDataLabel1 = nullptr;
  QCheckBox* cbDgrLegend = nullptr;
  QCheckBox* cbDgrTable = nullptr;
  QCheckBox* cbNewSheet = nullptr;
  QLineEdit* edDgrTitle = nullptr;
  QLineEdit* edCategTitle = nullptr;
  QLineEdit* edValueTitle = nullptr;
  QLineEdit* ed3DTitle = nullptr;
  QLineEdit* edLeft = nullptr;
  QLineEdit* edTop = nullptr;
  QLineEdit* edWidth = nullptr;
  QLineEdit* edHeight = nullptr;
  QPushButton* shCol = nullptr;  // the colour indicator
  QPushButton* bbSet = nullptr;
  QPushButton* bbCancel = nullptr;
  QStatusBar* sbMesg = nullptr;

  uint32_t ChartColor = 0xC0C0C0;  // $BBGGRR, as the indicator shows it
  QImage ChartPreviewPicture;      // the preview shown in imDiagr

  void FillChartFormats();
  void ShowChartPreview();
  void cmbDgrTypeClick();
  void cmbDgrFormatChange();
  void rgDgrDataLineClick();
  void cbDgrLegendClick();
  void cbDgrTableClick();
  void shColMouseUp();
  void bbSetClick();

  // mrAbort writes the settings and frees the dialog; other results hide it.
  void done(int result) override;
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintColor();
};

extern TFormGrafExlOptions* FormGrafExlOptions;
TFormGrafExlOptions* GetFormGrafExlOptions();
