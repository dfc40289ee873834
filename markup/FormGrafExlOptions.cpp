/*
 * Collects the settings of an Excel chart and shows a preview of the chosen type and format. The
 * type list fills the format list, and both indexes together select the preview, either a picture
 * file beside the program or a drawing by DrawChartPreview. The build button checks the placement
 * numbers and only then copies the controls into the global ChartParams, closing with mrOk. The
 * controls themselves are loaded from the ini file in the constructor and written back by
 * done(mrAbort), which also releases the shared instance. The table's dimensions in ChartTableRows
 * and ChartTableCols limit the label counts, so they must be set before the window is created.
 */
#include "markup/FormGrafExlOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/ControlKeys.h"
#include "foundation/FileIO.h"
#include "foundation/FormBuild.h"
#include "foundation/HintHandler.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/TextHelpers.h"
#include "foundation/Translate.h"
#include "foundation/TranslateForm.h"
#include "foundation/UiPort.h"
#include "foundation/WindowScale.h"

// Written by bbSetClick after all its checks, so cancelling or a wrong number leaves the previous
// values here.
TChartOptions ChartParams;
// The size of the table being charted. It is read when the window is built and when the data
// direction is clicked; a change in between does not move the limits of the spin boxes.
int ChartTableRows = 5;
int ChartTableCols = 5;
TFormGrafExlOptions* FormGrafExlOptions = nullptr;

namespace {

const char* const kSection = "GrafExlOptions";
// These captions are also written to the ini file and restored from it, where their English forms
// are recognised by exact comparison.
const char* const kByRows = "(по строкам)";
const char* const kByCols = "(по столбцам)";
const QSize kPreviewSize(220, 150);

// The sample data of the previews: three series of four points.
constexpr int kSeries = 3, kPoints = 4;
// The largest value is 5 and the largest sum over a point is 10 (5+3+2). The divisors 6 and 12 in
// DrawChartPreview therefore keep the tallest shapes at about 0.83 of the plot; larger samples
// would need larger divisors.
constexpr double kSample[kSeries][kPoints] = {{3, 5, 2, 4}, {2, 3, 4, 5}, {4, 2, 3, 1}};

std::string Hex(uint32_t bgr) {
  // Exactly enough for "$", six digits and the closing zero; the mask below keeps the number from
  // growing past six digits.
  char s[8];
  std::snprintf(s, sizeof s, "$%06X", static_cast<unsigned>(bgr & 0xFFFFFF));
  return s;
}

// Red sits in the lowest byte: 0x2832D2 gives red 210, green 50, blue 40.
QColor FromBgr(uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

// "$C0C0C0" or a decimal number; def for anything else.
uint32_t ReadColor(const std::string& text, uint32_t def) {
  // A lone "$" is too short for this branch, is no number either, and ends at def.
  if (text.size() > 1 && text[0] == '$') {
    bool ok = false;
    const uint32_t v = QString::fromLatin1(text.substr(1)).toUInt(&ok, 16);
    // Anything above 24 bits is cut off, so "$1C0C0C0" reads as 0xC0C0C0; a number too large for
    // 32 bits gives def instead.
    return ok ? v & 0xFFFFFF : def;
  }
  // A decimal value has the same byte order: "255" is pure red.
  if (IsDigits(text)) {
    bool ok = false;
    const uint32_t v = QString::fromLatin1(text).toUInt(&ok, 10);
    return ok ? v & 0xFFFFFF : def;
  }
  return def;
}

// Placement values larger than this are refused as no number: a chart that far away or that
// large is a typing error, and the workbook keeps its place in 32-bit fields.
constexpr long kMaxPlacement = 100000;

}  // namespace

QColor PreviewSeriesColor(int series) {
  static const QColor colors[kSeries] = {QColor(40, 70, 200), QColor(210, 50, 40), QColor(40, 160, 60)};
  // Colours repeat after the third series. The index must not be negative, since the remainder
  // would be negative too.
  return colors[series % kSeries];
}

// Draws the sample data inside a grey frame, with all heights as fractions of the plot from 0 to
// 1. A null kind means that there is no preview and gives a frame crossed out by its diagonals.
QImage DrawChartPreview(const TChartKind* kind, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  // For the 220 by 150 preview the plot is 196 by 128, from (12, 10) to (208, 138); the worked
  // numbers below use this size.
  const QRectF plot(12, 10, size.width() - 24, size.height() - 22);
  p.setPen(QPen(Qt::gray, 1));
  p.drawRect(plot);
  if (!kind) {
    p.drawLine(plot.topLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topRight());
    return img;
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  const ChartStack stack = kind->Stack;
  // The value of point k of series s as drawn: stacked values add up, percent ones fill the plot.
  const auto top = [&](int s, int k) {
    // For series 1 at point 0 the running sum is 3+2=5 and the total is 9: percent gives 5/9=0.56,
    // stacked 5/12=0.42, and unstacked just 2/6=0.33.
    double sum = 0, total = 0;
    for (int i = 0; i < kSeries; ++i) total += kSample[i][k];
    for (int i = 0; i <= s; ++i) sum += kSample[i][k];
    if (stack == ChartStack::Percent) return sum / total;
    if (stack == ChartStack::Stacked) return sum / 12.0;
    return kSample[s][k] / 6.0;
  };
  // A stacked series starts where the one below it ends: series 1 at point 0 runs from 3/12=0.25
  // to 0.42. Unstacked ones start at zero.
  const auto base = [&](int s, int k) { return stack == ChartStack::None || s == 0 ? 0.0 : top(s - 1, k); };
  const double w = plot.width(), h = plot.height();
  // Points stand in the middle of their slots, and y is counted up from the bottom edge. Point 0
  // with value 0.5 lands at (36.5, 74).
  const auto at = [&](int k, double v) { return QPointF(plot.left() + (k + 0.5) * w / kPoints, plot.bottom() - v * h); };

  switch (kind->Shape) {
    case ChartShape::Column:
    case ChartShape::Bar: {
      const bool horizontal = kind->Shape == ChartShape::Bar;
      const double slot = (horizontal ? h : w) / kPoints;
      // Unstacked series stand side by side in a slot, stacked ones share a single lane. A column
      // slot of 49 pixels gives bars of 39.2 pixels stacked, or about 13.1 each for three lanes.
      const int lanes = stack == ChartStack::None ? kSeries : 1;
      const double bar = slot * 0.8 / lanes;
      for (int s = 0; s < kSeries; ++s)
        for (int k = 0; k < kPoints; ++k) {
          // Leaves a tenth of the slot free on each side. Unstacked, series 2 at point 1 starts at
          // 49+4.9+26.1, about 80 pixels from the edge.
          const double from = slot * k + slot * 0.1 + (lanes > 1 ? bar * s : 0);
          const double v0 = base(s, k), v1 = top(s, k);
          // Horizontal bars take their slots from the bottom upwards and grow to the right, so the
          // rectangle's top edge lies one bar height above from.
          const QRectF r = horizontal ? QRectF(plot.left() + v0 * w, plot.bottom() - from - bar, (v1 - v0) * w, bar)
                                      : QRectF(plot.left() + from, plot.bottom() - v1 * h, bar, (v1 - v0) * h);
          p.fillRect(r, PreviewSeriesColor(s));
        }
      break;
    }
    case ChartShape::Area:
      // Drawn from the last series to the first, so where unstacked areas overlap, the first
      // series lies in front.
      for (int s = kSeries - 1; s >= 0; --s) {
        QPolygonF poly;
        for (int k = 0; k < kPoints; ++k) poly << at(k, top(s, k));
        // Returns along the base from right to left, which closes the outline without crossing
        // itself.
        for (int k = kPoints - 1; k >= 0; --k) poly << at(k, base(s, k));
        p.setPen(Qt::NoPen);
        p.setBrush(PreviewSeriesColor(s));
        p.drawPolygon(poly);
      }
      break;
    case ChartShape::Line:
    case ChartShape::Scatter:
    case ChartShape::Radar:
      for (int s = 0; s < kSeries; ++s) {
        QPolygonF points;
        for (int k = 0; k < kPoints; ++k) {
          if (kind->Shape == ChartShape::Radar) {
            // The first point is straight up and the next ones follow clockwise in steps of 90
            // degrees, because y grows downwards on the screen.
            const double angle = -M_PI / 2 + 2 * M_PI * k / kPoints;
            // The radius uses the plain sample value even for a stacked kind; for radar the
            // stacking only decides below whether the shape is filled. The value 5 reaches 5/6 of
            // 64, about 53 pixels.
            const double r = kSample[s][k] / 6.0 * std::min(w, h) / 2;
            points << plot.center() + QPointF(r * std::cos(angle), r * std::sin(angle));
          } else {
            points << at(k, top(s, k));
          }
        }
        // A scatter kind with neither markers nor smoothing is drawn as marks alone, one with
        // smoothing only as a curve alone. NoLine overrides the rest: it removes the line and
        // forces the marks, so something is still visible.
        const bool lines = !kind->NoLine && (kind->Shape != ChartShape::Scatter || kind->Markers || kind->Smooth);
        const bool marks = kind->Markers || kind->NoLine || (kind->Shape == ChartShape::Scatter && !kind->Smooth);
        p.setPen(QPen(PreviewSeriesColor(s), 2));
        p.setBrush(Qt::NoBrush);
        if (lines && kind->Smooth) {
          QPainterPath path(points.front());
          for (int k = 1; k < points.size(); ++k) {
            const QPointF a = points[k - 1], b = points[k];
            // Both control points lie halfway between the neighbours, each at the height of its
            // own end. The curve thus passes through every point and is level there, so the
            // segments join smoothly.
            const double mid = (a.x() + b.x()) / 2;
            path.cubicTo(QPointF(mid, a.y()), QPointF(mid, b.y()), b);
          }
          p.drawPath(path);
        } else if (lines) {
          if (kind->Shape == ChartShape::Radar) {
            // The brush was reset for this series above, so an unstacked radar stays an outline
            // and does not hide the others.
            if (kind->Stack != ChartStack::None) p.setBrush(PreviewSeriesColor(s));
            p.drawPolygon(points);
          } else {
            p.drawPolyline(points);
          }
        }
        if (marks)
          for (const QPointF& pt : points) p.fillRect(QRectF(pt.x() - 3, pt.y() - 3, 6, 6), PreviewSeriesColor(s));
      }
      break;
    case ChartShape::Pie:
    case ChartShape::Doughnut: {
      const double d = std::min(w, h) - 8;
      const QRectF circle(plot.center().x() - d / 2, plot.center().y() - d / 2, d, d);
      double total = 0;
      // A pie shows one series only, the first: 3, 5, 2 and 4, in total 14.
      for (double v : kSample[0]) total += v;
      // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock. The start
      // is therefore the top, and the negative span below makes the slices run clockwise.
      int from = 90 * 16;
      p.setPen(QPen(Qt::white, 1));
      for (int k = 0; k < kPoints; ++k) {
        // The spans are 1234, 2057, 823 and 1646, which add up to the full 5760, so rounding
        // leaves no gap.
        const int span = static_cast<int>(std::lround(kSample[0][k] / total * 360 * 16));
        // PreviewSeriesColor would give the fourth slice the colour of the first, its neighbour,
        // hence a colour of its own.
        p.setBrush(k < kSeries ? PreviewSeriesColor(k) : QColor(230, 170, 30));
        p.drawPie(circle, from, -span);
        from -= span;
      }
      // The hole is painted over the finished slices, so it must come last; its radius d/4 is half
      // of the outer one.
      if (kind->Shape == ChartShape::Doughnut) {
        p.setBrush(Qt::white);
        p.drawEllipse(plot.center(), d / 4, d / 4);
      }
      break;
    }
  }
  return img;
}

// Creates the controls, lays them out, loads the settings and only then connects the signals, so
// that loading does not redraw the preview at every step.
TFormGrafExlOptions::TFormGrafExlOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFormGrafExlOptions"));
  setWindowTitle(ToQt(TranslateStr("Параметры создания диаграммы в EXCEL")));
  setModal(true);

  cmbDgrType = Named(new QComboBox(this), "cmbDgrType");
  for (const TChartTypeInfo& t : ChartTypes()) cmbDgrType->addItem(ToQt(t.ListText));
  cmbDgrFormat = Named(new QComboBox(this), "cmbDgrFormat");
  cmbDgrFormat->setMinimumWidth(260);
  cmbDgrFormat->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  lbDgrNameType = NamedLabel(this, "lbDgrNameType", "");
  lbDgrNameType->setAlignment(Qt::AlignCenter);
  imDiagr = Named(new QLabel(this), "imDiagr");
  imDiagr->setFixedSize(kPreviewSize);
  imDiagr->setFrameShape(QFrame::Box);
  rgDgrDataLine = new TRadioGroup("rgDgrDataLine", "Расположение данных  в Таблице:", {"по строкам ", "по столбцам "}, 1, this);
  seCategLabel = Named(new QSpinBox(this), "seCategLabel");
  seDataLabel = Named(new QSpinBox(this), "seDataLabel");
  for (QSpinBox* s : {seCategLabel, seDataLabel}) {
    // Provisional limits; rgDgrDataLineClick narrows them to the table's size while the settings
    // are loaded.
    s->setRange(0, 100);
    s->setValue(1);
  }
  lbCategLabel1 = NamedLabel(this, "lbCategLabel1", kByRows);
  lbDataLabel1 = NamedLabel(this, "lbDataLabel1", kByCols);
  cbDgrLegend = Named(new QCheckBox(ToQt(TranslateStr("Отражение легенды:")), this), "cbDgrLegend");
  cbDgrTable = Named(new QCheckBox(ToQt(TranslateStr("Отражение таблицы:")), this), "cbDgrTable");
  cbNewSheet = Named(new QCheckBox(ToQt(TranslateStr("На новом листе книги:")), this), "cbNewSheet");
  edDgrTitle = Named(new QLineEdit(this), "edDgrTitle");
  edCategTitle = Named(new QLineEdit(this), "edCategTitle");
  edValueTitle = Named(new QLineEdit(this), "edValueTitle");
  ed3DTitle = Named(new QLineEdit(this), "ed3DTitle");
  edLeft = Named(new QLineEdit(this), "edLeft");
  edTop = Named(new QLineEdit(this), "edTop");
  edWidth = Named(new QLineEdit(this), "edWidth");
  edHeight = Named(new QLineEdit(this), "edHeight");
  shCol = Named(new QPushButton(this), "shCol");
  shCol->setFixedSize(48, 24);
  shCol->setFlat(true);
  shCol->setAutoFillBackground(true);
  bbSet = Named(new QPushButton(ToQt(TranslateStr("Построить диаграмму")), this), "bbSet");
  bbSet->setDefault(true);
  bbCancel = Named(new QPushButton(ToQt(TranslateStr("Выйти")), this), "bbCancel");
  sbMesg = Named(new QStatusBar(this), "sbMesg");
  sbMesg->setSizeGripEnabled(false);
  ShowStatusTipsIn(this, sbMesg);

  auto* lay = new QGridLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(NamedLabel(this, "lbDgrType", "Тип диаграммы:"));
  left->addWidget(cmbDgrType);
  left->addWidget(NamedLabel(this, "lbDgrFormat", "Формат изображения:"));
  left->addWidget(cmbDgrFormat);
  left->addWidget(lbDgrNameType);
  left->addWidget(imDiagr, 0, Qt::AlignHCenter);
  left->addWidget(rgDgrDataLine);
  auto* labels = new QGridLayout;
  labels->addWidget(NamedLabel(this, "lbCategLabel", "Метка по категориям:"), 0, 0);
  labels->addWidget(seCategLabel, 0, 1);
  labels->addWidget(lbCategLabel1, 0, 2);
  labels->addWidget(NamedLabel(this, "lbDataLabel", "Метка по данным:"), 1, 0);
  labels->addWidget(seDataLabel, 1, 1);
  labels->addWidget(lbDataLabel1, 1, 2);
  left->addLayout(labels);
  left->addStretch();
  lay->addLayout(left, 0, 0);

  auto* right = new QVBoxLayout;
  for (QCheckBox* c : {cbDgrLegend, cbDgrTable, cbNewSheet}) {
    c->setLayoutDirection(Qt::RightToLeft);  // the caption before the box
    right->addWidget(c, 0, Qt::AlignLeft);
  }
  const std::pair<const char*, QLineEdit*> titles[] = {
      {"Заголовок диаграммы:", edDgrTitle},
      {"Подпись оси категорий (горизонтальная ось):", edCategTitle},
      {"Подпись оси значений (вертикальная ось):", edValueTitle},
      {"Дополнительная подпись для 3D-диаграммы:", ed3DTitle},
  };
  for (const auto& [caption, edit] : titles) {
    right->addWidget(new QLabel(ToQt(TranslateStr(caption)), this));
    right->addWidget(edit);
  }
  right->addWidget(NamedLabel(this, "lbPlace", "Расположение диаграммы на листе (в пикселах):"));
  auto* place = new QGridLayout;
  const std::pair<const char*, QLineEdit*> places[] = {{"Left", edLeft}, {"Top", edTop}, {"Width", edWidth}, {"Height", edHeight}};
  int i = 0;
  for (const auto& [caption, edit] : places) {
    // Two pairs of caption and field in a row: the fourth pair, i=3, goes to row 1, columns 2 and
    // 3.
    place->addWidget(new QLabel(QLatin1StringView(caption), this), i / 2, (i % 2) * 2);
    place->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  right->addLayout(place);
  auto* colour = new QHBoxLayout;
  QLabel* lbCol = NamedLabel(this, "lbCol", "Фон подложки       диаграммы:");
  // The indicator's own hint is its colour, so the way to change it is told beside it.
  SetHint(lbCol, "|Для выбора фона сделайте Click по цветовому индикатору");
  colour->addWidget(lbCol);
  colour->addWidget(shCol);
  colour->addStretch();
  right->addLayout(colour);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bbSet);
  buttons->addWidget(bbCancel);
  right->addLayout(buttons);
  lay->addLayout(right, 0, 1);
  lay->addWidget(sbMesg, 1, 0, 1, 2);

  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    // The type must come first, because the format list depends on it. FillChartFormats selects a
    // format by itself, and the saved one then replaces it, limited to the formats this type has.
    cmbDgrType->setCurrentIndex(std::clamp(ini.ReadInteger(kSection, "DgrType", 3), 0, cmbDgrType->count() - 1));
    FillChartFormats();
    cmbDgrFormat->setCurrentIndex(std::clamp(ini.ReadInteger(kSection, "DgrFormat", 4), 0, cmbDgrFormat->count() - 1));
    rgDgrDataLine->SetItemIndex(std::clamp(ini.ReadInteger(kSection, "DgrDataLine", 1), 0, 1));
    // Called before the label counts are set, so that they are held to the current table. With 5
    // rows and data by columns, a saved category count of 7 becomes 4.
    rgDgrDataLineClick();
    seCategLabel->setValue(ini.ReadInteger(kSection, "CategLabel", 1));
    seDataLabel->setValue(ini.ReadInteger(kSection, "DataLabel", 1));
    cbDgrLegend->setChecked(ini.ReadBool(kSection, "DgrLegend", true));
    cbDgrTable->setChecked(ini.ReadBool(kSection, "DgrTable", false));
    cbNewSheet->setChecked(ini.ReadBool(kSection, "NewSheet", true));
    edDgrTitle->setText(ToQt(ini.ReadString(kSection, "DgrTitle", "Диаграмма")));
    edCategTitle->setText(ToQt(ini.ReadString(kSection, "CategTitle", "Ось X")));
    edValueTitle->setText(ToQt(ini.ReadString(kSection, "ValueTitle", "Ось Y")));
    ed3DTitle->setText(ToQt(ini.ReadString(kSection, "X3DTitle", "")));
    // A caption saved while the interface was English turns back into Russian.
    const auto caption = [&](const char* key, const char* def) {
      std::string s = ini.ReadString(kSection, key, def);
      if (InterfaceLang == "RU" && s == "(by Rows)") s = kByRows;
      if (InterfaceLang == "RU" && s == "(by Cols)") s = kByCols;
      return ToQt(s);
    };
    // The saved texts replace the captions that rgDgrDataLineClick has just set.
    lbCategLabel1->setText(caption("CategLabel1", kByRows));
    lbDataLabel1->setText(caption("DataLabel1", kByCols));
    edLeft->setText(ToQt(ini.ReadString(kSection, "DgrLeft", "20")));
    edTop->setText(ToQt(ini.ReadString(kSection, "DgrTop", "20")));
    edWidth->setText(ToQt(ini.ReadString(kSection, "DgrWidth", "600")));
    edHeight->setText(ToQt(ini.ReadString(kSection, "DgrHeight", "400")));
    ChartColor = ReadColor(ini.ReadString(kSection, "DgrColor", "$C0C0C0"), 0xC0C0C0);
  }
  PaintColor();
  cmbDgrType->installEventFilter(this);
  cmbDgrFormat->installEventFilter(this);

  connect(cmbDgrType, &QComboBox::currentIndexChanged, this, [this] {
    // The formats are refilled first, since the preview reads the indexes of both lists.
    FillChartFormats();
    cmbDgrTypeClick();
  });
  connect(cmbDgrFormat, &QComboBox::currentIndexChanged, this, [this] { cmbDgrFormatChange(); });
  connect(rgDgrDataLine->Buttons, &QButtonGroup::idClicked, this, [this] { rgDgrDataLineClick(); });
  connect(cbDgrLegend, &QCheckBox::clicked, this, [this] { cbDgrLegendClick(); });
  connect(cbDgrTable, &QCheckBox::clicked, this, [this] { cbDgrTableClick(); });
  connect(shCol, &QPushButton::clicked, this, [this] { shColMouseUp(); });
  connect(bbSet, &QPushButton::clicked, this, [this] { bbSetClick(); });
  connect(bbCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  if (ScaleWindows) ScaleForm(this, ScaleLarge);
  // Draws the first preview, as the settings were loaded before the signals were connected.
  cmbDgrFormatChange();
  InstallLayoutKeys(this);
}

TFormGrafExlOptions::~TFormGrafExlOptions() {
  if (FormGrafExlOptions == this) FormGrafExlOptions = nullptr;
}

// Colours the indicator and puts the value in its tip. It must be called after every change of
// ChartColor, which nothing else reflects on the screen.
void TFormGrafExlOptions::PaintColor() {
  shCol->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(FromBgr(ChartColor).name()));
  shCol->setToolTip(ToQt(Hex(ChartColor)));
}

void TFormGrafExlOptions::FillChartFormats() {
  const int type = cmbDgrType->currentIndex();
  // Remembered before the list is cleared, because ChartFormatAfterTypeChange derives the new
  // selection from the old one.
  const int p = cmbDgrFormat->currentIndex();
  // Clearing and refilling would otherwise emit index changes and draw previews from a half-filled
  // list. The caller therefore has to refresh the preview itself.
  const QSignalBlocker block(cmbDgrFormat);
  cmbDgrFormat->clear();
  if (type < 0 || type >= static_cast<int>(ChartTypes().size())) return;
  const TChartTypeInfo& t = ChartTypes()[static_cast<size_t>(type)];
  for (int f = 0; f < static_cast<int>(t.Formats.size()); ++f) cmbDgrFormat->addItem(ToQt(ChartFormatText(type, f)));
  // A negative answer selects the first format.
  cmbDgrFormat->setCurrentIndex(std::max(0, ChartFormatAfterTypeChange(p, type)));
  lbDgrNameType->setText(ToQt(TranslateStr(t.Label)));
}

void TFormGrafExlOptions::ShowChartPreview() {
  const int type = cmbDgrType->currentIndex(), format = cmbDgrFormat->currentIndex();
  const std::string file = ChartPreviewFile(type, format);
  // A picture shipped beside the program is shown as it is; otherwise the preview is drawn.
  if (!ChartPreviewPicture.load(ToQt(ProgramFile(file)))) {
    // A load that fails leaves no usable picture, so it is replaced by a drawing. ChartKindOf
    // counts from 1 while the lists count from 0: type 3 with format 4 is asked for as (4, 5).
    const bool none = file == kNoChartPreview;
    ChartPreviewPicture = DrawChartPreview(none ? nullptr : ChartKindOf(type + 1, format + 1), kPreviewSize);
  }
  // A shipped picture of other proportions is fitted into the frame without distortion.
  imDiagr->setPixmap(QPixmap::fromImage(ChartPreviewPicture.scaled(kPreviewSize, Qt::KeepAspectRatio)));
}

void TFormGrafExlOptions::cmbDgrTypeClick() {
  const int type = cmbDgrType->currentIndex();
  // The list may have no selection, index -1; then the old hint stays and only the preview is
  // refreshed.
  if (type >= 0 && type < static_cast<int>(ChartTypes().size()))
    cmbDgrType->setToolTip(ToQt(TranslateStr(std::string(ChartTypes()[static_cast<size_t>(type)].HintName))));
  ShowChartPreview();
}

void TFormGrafExlOptions::cmbDgrFormatChange() {
  const std::string s = TranslateStr(FromQt(cmbDgrFormat->currentText()));
  // An estimate of what fits: 20 pixels are set aside and 6 allowed for a character. A box 260
  // pixels wide holds 40, so a text of 41 gets the tip.
  const bool longer = static_cast<int>(s.size()) > (cmbDgrFormat->width() - 20) / 6;
  setToolTip(longer ? ToQt(s) : QString());
  ShowChartPreview();
}

void TFormGrafExlOptions::rgDgrDataLineClick() {
  const bool byCols = rgDgrDataLine->ItemIndex() == 1;
  // By columns the category labels are counted in rows, the series labels in columns.
  seCategLabel->setMaximum(std::max(0, (byCols ? ChartTableRows : ChartTableCols) - 1));
  seDataLabel->setMaximum(std::max(0, (byCols ? ChartTableCols : ChartTableRows) - 1));
  lbCategLabel1->setText(ToQt(TranslateStr(byCols ? kByRows : kByCols)));
  lbDataLabel1->setText(ToQt(TranslateStr(byCols ? kByCols : kByRows)));
}

void TFormGrafExlOptions::cbDgrLegendClick() {
  // The legend and the data table exclude each other, though both may be off. The boxes are
  // connected through clicked, which setChecked does not emit, so the two handlers do not call
  // each other.
  if (cbDgrLegend->isChecked()) cbDgrTable->setChecked(false);
}

void TFormGrafExlOptions::cbDgrTableClick() {
  if (cbDgrTable->isChecked()) cbDgrLegend->setChecked(false);
}

void TFormGrafExlOptions::shColMouseUp() {
  uint32_t c = ChartColor;
  // The dialog works on a copy, so cancelling it keeps the present colour.
  if (!Ui().ChooseColor(TranslateStr("Фон подложки диаграммы"), c)) return;
  ChartColor = c & 0xFFFFFF;
  PaintColor();
}

void TFormGrafExlOptions::bbSetClick() {
  // The order is relied on below: indexes 0 and 1 are positions and may be 0, 2 and 3 are sizes
  // and may not. The names begin with a space because they are appended to the message.
  const std::pair<QLineEdit*, const char*> fields[] = {{edLeft, " Left"}, {edTop, " Top"}, {edWidth, " Width"}, {edHeight, " Height"}};
  long values[4] = {};
  int i = 0;
  for (const auto& [edit, name] : fields) {
    const std::string text = FromQt(edit->text().trimmed());
    // Nine digits at most, 999999999, fit a 32-bit long, so std::stol cannot throw for being out
    // of range.
    const bool digits = IsDigits(text) && text.size() <= 9;
    values[i] = digits ? std::stol(text) : -1;
    // A size of 0 would make no chart at all.
    if (!digits || values[i] > kMaxPlacement || (i >= 2 && values[i] == 0)) {
      sbMesg->showMessage(ToQt(TranslateStr(std::string("Ошибка в числовом параметре") + name)));
      // Stops at the first wrong field with the window still open and ChartParams untouched.
      return;
    }
    ++i;
  }
  TChartOptions& o = ChartParams;
  // The chart settings count from 1, the lists from 0. For the data direction this makes 1 by rows
  // and 2 by columns.
  o.ChartGallery = cmbDgrType->currentIndex() + 1;
  o.ChartFormat = cmbDgrFormat->currentIndex() + 1;
  o.ChartPlotBy = rgDgrDataLine->ItemIndex() + 1;
  o.ChartCategoryLabels = seCategLabel->value();
  o.ChartSeriesLabels = seDataLabel->value();
  o.ChartHasLegend = cbDgrLegend->isChecked();
  o.ChartHasDataTable = cbDgrTable->isChecked();
  o.ChartTitle = FromQt(edDgrTitle->text());
  o.ChartCategoryTitle = FromQt(edCategTitle->text());
  o.ChartValueTitle = FromQt(edValueTitle->text());
  o.ChartExtraTitle = FromQt(ed3DTitle->text());
  o.ChartNewSheet = cbNewSheet->isChecked();
  o.ChartLeft = static_cast<int>(values[0]);
  o.ChartTop = static_cast<int>(values[1]);
  o.ChartWidth = static_cast<int>(values[2]);
  o.ChartHeight = static_cast<int>(values[3]);
  o.ChartColor = ChartColor;
  sbMesg->clearMessage();
  // Hides the window without freeing it; the controls are saved later, on mrAbort.
  done(mrOk);
}

// On mrAbort the controls are saved as they stand, including changes made before a cancel and
// placement texts that were never checked. Other results only close the dialog.
void TFormGrafExlOptions::done(int result) {
  QDialog::done(result);
  if (result != mrAbort) return;
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    ini.WriteInteger(kSection, "DgrType", cmbDgrType->currentIndex());
    ini.WriteInteger(kSection, "DgrFormat", cmbDgrFormat->currentIndex());
    ini.WriteInteger(kSection, "DgrDataLine", rgDgrDataLine->ItemIndex());
    ini.WriteInteger(kSection, "CategLabel", seCategLabel->value());
    ini.WriteInteger(kSection, "DataLabel", seDataLabel->value());
    ini.WriteBool(kSection, "DgrLegend", cbDgrLegend->isChecked());
    ini.WriteBool(kSection, "DgrTable", cbDgrTable->isChecked());
    ini.WriteBool(kSection, "NewSheet", cbNewSheet->isChecked());
    ini.WriteString(kSection, "DgrTitle", FromQt(edDgrTitle->text()));
    ini.WriteString(kSection, "CategTitle", FromQt(edCategTitle->text()));
    ini.WriteString(kSection, "ValueTitle", FromQt(edValueTitle->text()));
    ini.WriteString(kSection, "X3DTitle", FromQt(ed3DTitle->text()));
    // Saved as displayed, possibly in English, which is why the constructor turns them back for
    // the Russian interface.
    ini.WriteString(kSection, "CategLabel1", FromQt(lbCategLabel1->text()));
    ini.WriteString(kSection, "DataLabel1", FromQt(lbDataLabel1->text()));
    ini.WriteString(kSection, "DgrLeft", FromQt(edLeft->text()));
    ini.WriteString(kSection, "DgrTop", FromQt(edTop->text()));
    ini.WriteString(kSection, "DgrWidth", FromQt(edWidth->text()));
    ini.WriteString(kSection, "DgrHeight", FromQt(edHeight->text()));
    // Written in the "$" form that ReadColor accepts.
    ini.WriteString(kSection, "DgrColor", Hex(ChartColor));
  }
  if (FormGrafExlOptions == this) FormGrafExlOptions = nullptr;
  deleteLater();
}

// Escape arrives here, so it ends with the same result as the exit button instead of QDialog's own
// rejected code.
void TFormGrafExlOptions::reject() { done(mrCancel); }

void TFormGrafExlOptions::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Repeated whenever the window becomes active, and only for the English interface.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && InterfaceLang == "EN") TranslateForm(this);
}

bool TFormGrafExlOptions::eventFilter(QObject* watched, QEvent* event) {
  // Null for an object that is no widget; such events go straight to the base class.
  auto* w = qobject_cast<QWidget*>(watched);
  // The type list keeps the type's name as its hint but never shows it.
  if (w == cmbDgrType && event->type() == QEvent::ToolTip) return true;
  // A drop-down list too narrow for its text shows the whole text as its tip.
  if (w && qobject_cast<QComboBox*>(w) && ShowTruncatedTextTip(w, event)) return true;
  return QDialog::eventFilter(watched, event);
}

TFormGrafExlOptions* GetFormGrafExlOptions() {
  // Created without a parent, so the window lives until done(mrAbort) schedules its deletion.
  if (!FormGrafExlOptions) FormGrafExlOptions = new TFormGrafExlOptions;
  return FormGrafExlOptions;
}
