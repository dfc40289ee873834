// The chart dialog driven offscreen as a user drives it: types and formats chosen, the label
// limits of the layout, legend and data table, the placement fields checked, the colour chosen
// through the UI port, the settings kept, the hints; and the previews' pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>
#include <filesystem>

#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/RadioGroup.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "markup/FormGrafExlOptions.h"

namespace {

void Flush() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ChartDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code ec;
    std::filesystem::remove(ToFsPath(ProgramFile("Korvix.ini")), ec);
    ChartParams = TChartOptions();
    ChartTableRows = 5;
    ChartTableCols = 3;
  }
  void TearDown() override {
    if (FormGrafExlOptions) FormGrafExlOptions->done(mrAbort);
    Flush();
    EXPECT_EQ(FormGrafExlOptions, nullptr);
  }
  static TFormGrafExlOptions* Open() {
    TFormGrafExlOptions* d = GetFormGrafExlOptions();
    d->show();
    Flush();
    return d;
  }
  static std::string Text(const QString& s) { return FromQt(s); }
};

// Pixels of a colour inside a rectangle of an image.
int Count(const QImage& img, const QRect& r, QColor c) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += img.pixelColor(x, y) == c;
  return n;
}

TEST_F(ChartDialog, TypesAndFormatsFollowEachOther) {
  TFormGrafExlOptions* d = Open();
  // The defaults: xlLine with Fm5.
  EXPECT_EQ(d->cmbDgrType->currentIndex(), 3);
  EXPECT_EQ(d->cmbDgrType->count(), 15);
  EXPECT_EQ(Text(d->cmbDgrType->itemText(2)), "xlColumn  ");
  EXPECT_EQ(d->cmbDgrFormat->count(), 10);
  EXPECT_EQ(Text(d->cmbDgrFormat->currentText()), "Fm5: / XY-сетка; маркеры узлов; /");
  EXPECT_EQ(Text(d->lbDgrNameType->text()), "/ график /");

  d->cmbDgrType->setCurrentIndex(1);  // xlBar
  d->cmbDgrFormat->setCurrentIndex(8);
  d->cmbDgrType->setCurrentIndex(0);  // xlArea has five formats: Fm9 falls to Fm5
  EXPECT_EQ(d->cmbDgrFormat->count(), 5);
  EXPECT_EQ(d->cmbDgrFormat->currentIndex(), 4);
  EXPECT_EQ(Text(d->lbDgrNameType->text()), "/ области /");
  EXPECT_EQ(Text(d->cmbDgrType->toolTip()), "области");
  d->cmbDgrFormat->setCurrentIndex(2);  // xlArea Fm3 has no picture
  EXPECT_EQ(d->ChartPreviewPicture, DrawChartPreview(nullptr, d->ChartPreviewPicture.size()));
  d->cmbDgrType->setCurrentIndex(3);  // xlLine keeps Fm3
  EXPECT_EQ(d->cmbDgrFormat->currentIndex(), 2);
  EXPECT_EQ(d->ChartPreviewPicture, DrawChartPreview(ChartKindOf(4, 3), d->ChartPreviewPicture.size()));
  EXPECT_EQ(d->imDiagr->pixmap().toImage().convertToFormat(QImage::Format_RGB32), d->ChartPreviewPicture);
}

TEST_F(ChartDialog, TheLayoutLimitsTheLabelsAndLegendExcludesTheTable) {
  TFormGrafExlOptions* d = Open();
  d->seCategLabel->setValue(1);
  // By columns, 5 rows and 3 columns: category labels up to 4, data labels up to 2.
  EXPECT_EQ(d->seCategLabel->maximum(), 4);
  EXPECT_EQ(d->seDataLabel->maximum(), 2);
  EXPECT_EQ(Text(d->lbCategLabel1->text()), "(по строкам)");
  d->seCategLabel->setValue(4);
  d->rgDgrDataLine->Item(0)->click();
  EXPECT_EQ(d->seCategLabel->maximum(), 2);
  EXPECT_EQ(d->seCategLabel->value(), 2);  // lowered to the new limit
  EXPECT_EQ(d->seDataLabel->maximum(), 4);
  EXPECT_EQ(Text(d->lbDataLabel1->text()), "(по строкам)");

  EXPECT_TRUE(d->cbDgrLegend->isChecked());
  QTest::mouseClick(d->cbDgrTable, Qt::LeftButton);
  EXPECT_TRUE(d->cbDgrTable->isChecked());
  EXPECT_FALSE(d->cbDgrLegend->isChecked());
  QTest::mouseClick(d->cbDgrLegend, Qt::LeftButton);
  EXPECT_TRUE(d->cbDgrLegend->isChecked());
  EXPECT_FALSE(d->cbDgrTable->isChecked());
  QTest::mouseClick(d->cbDgrLegend, Qt::LeftButton);  // clearing changes nothing else
  EXPECT_FALSE(d->cbDgrLegend->isChecked());
  EXPECT_FALSE(d->cbDgrTable->isChecked());
}

TEST_F(ChartDialog, PlacementFieldsAreCheckedBeforeAnythingIsSet) {
  struct Case {
    QLineEdit* TFormGrafExlOptions::*field;
    const char* text;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {&TFormGrafExlOptions::edWidth, "6a0", "Ошибка в числовом параметре Width"},
      {&TFormGrafExlOptions::edLeft, "", "Ошибка в числовом параметре Left"},
      {&TFormGrafExlOptions::edTop, "-5", "Ошибка в числовом параметре Top"},
      {&TFormGrafExlOptions::edHeight, "99999999999", "Ошибка в числовом параметре Height"},
      {&TFormGrafExlOptions::edWidth, "0", "Ошибка в числовом параметре Width"},
      {&TFormGrafExlOptions::edWidth, " 640 ", ""},
  };
  for (const Case& c : cases) {
    TFormGrafExlOptions* d = Open();
    ChartParams = TChartOptions();
    d->sbMesg->clearMessage();
    (d->*c.field)->setText(ToQt(c.text));
    QTest::mouseClick(d->bbSet, Qt::LeftButton);
    if (*c.message) {
      EXPECT_EQ(Text(d->sbMesg->currentMessage()), c.message) << c.text;
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(ChartParams.ChartWidth, 600);
    } else {
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->result(), mrOk);
      EXPECT_EQ(ChartParams.ChartWidth, 640);
    }
    (d->*c.field)->setText(ToQt(c.field == &TFormGrafExlOptions::edWidth ? "600" : c.field == &TFormGrafExlOptions::edHeight ? "400" : "20"));
  }
}

TEST_F(ChartDialog, ChoicesBecomeTheChartParameters) {
  TFormGrafExlOptions* d = Open();
  d->cmbDgrType->setCurrentIndex(2);
  d->cmbDgrFormat->setCurrentIndex(2);
  d->rgDgrDataLine->Item(0)->click();
  d->seCategLabel->setValue(0);
  d->seDataLabel->setValue(2);
  QTest::mouseClick(d->cbDgrTable, Qt::LeftButton);
  QTest::mouseClick(d->cbNewSheet, Qt::LeftButton);
  d->edDgrTitle->setText(ToQt("Продажи"));
  d->ed3DTitle->setText(QStringLiteral("Z"));
  d->edLeft->setText(QStringLiteral("5"));
  d->edHeight->setText(QStringLiteral(" 300"));
  TestUi().inputs.push_back(std::string("$FF0000"));
  QTest::mouseClick(d->shCol, Qt::LeftButton);
  EXPECT_EQ(d->ChartColor, 0xFF0000u);
  EXPECT_EQ(Text(d->shCol->toolTip()), "$FF0000");
  // Cancelled, or an answer that is no colour: the colour stays.
  for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("blue")}) {
    TestUi().inputs.push_back(answer);
    QTest::mouseClick(d->shCol, Qt::LeftButton);
    EXPECT_EQ(d->ChartColor, 0xFF0000u);
  }

  QTest::mouseClick(d->bbSet, Qt::LeftButton);
  const TChartOptions& o = ChartParams;
  EXPECT_EQ(o.ChartGallery, 3);
  EXPECT_EQ(o.ChartFormat, 3);
  EXPECT_EQ(o.ChartPlotBy, 1);
  EXPECT_EQ(o.ChartCategoryLabels, 0);
  EXPECT_EQ(o.ChartSeriesLabels, 2);
  EXPECT_FALSE(o.ChartHasLegend);
  EXPECT_TRUE(o.ChartHasDataTable);
  EXPECT_FALSE(o.ChartNewSheet);
  EXPECT_EQ(o.ChartTitle, "Продажи");
  EXPECT_EQ(o.ChartCategoryTitle, "Ось X");
  EXPECT_EQ(o.ChartExtraTitle, "Z");
  EXPECT_EQ(o.ChartLeft, 5);
  EXPECT_EQ(o.ChartTop, 20);
  EXPECT_EQ(o.ChartHeight, 300);
  EXPECT_EQ(o.ChartColor, 0xFF0000u);

  // Cancelling a later dialog keeps them.
  d = Open();
  d->cmbDgrType->setCurrentIndex(0);
  QTest::mouseClick(d->bbCancel, Qt::LeftButton);
  EXPECT_EQ(ChartParams.ChartGallery, 3);
}

TEST_F(ChartDialog, SettingsReachTheIniOnlyWhenTheDialogIsFreed) {
  TFormGrafExlOptions* d = Open();
  d->cmbDgrType->setCurrentIndex(14);
  d->cmbDgrFormat->setCurrentIndex(6);
  d->edWidth->setText(QStringLiteral("700"));
  TestUi().inputs.push_back(std::string("$00FF80"));
  QTest::mouseClick(d->shCol, Qt::LeftButton);
  d->done(mrCancel);
  EXPECT_FALSE(TIniFile(ProgramFile("Korvix.ini")).SectionExists("GrafExlOptions"));
  d->done(mrAbort);
  Flush();
  {
    TIniFile ini(ProgramFile("Korvix.ini"));
    EXPECT_EQ(ini.ReadString("GrafExlOptions", "DgrType", ""), "14");
    EXPECT_EQ(ini.ReadString("GrafExlOptions", "DgrColor", ""), "$00FF80");
    EXPECT_EQ(ini.ReadString("GrafExlOptions", "DgrLegend", ""), "1");
    // A caption saved under the English interface.
    ini.WriteString("GrafExlOptions", "CategLabel1", "(by Cols)");
    ASSERT_TRUE(ini.UpdateFile());
  }
  d = Open();
  EXPECT_EQ(d->cmbDgrType->currentIndex(), 14);
  EXPECT_EQ(d->cmbDgrFormat->currentIndex(), 6);
  EXPECT_EQ(Text(d->edWidth->text()), "700");
  EXPECT_EQ(d->ChartColor, 0x00FF80u);
  EXPECT_EQ(Text(d->lbCategLabel1->text()), "(по столбцам)");
}

// The hints: the type list keeps its type's name but shows no tip; a format too long for the
// format list shows whole over it; the background's long hint goes to the status bar, in the
// interface language, and the indicator's own hint is its colour.
TEST_F(ChartDialog, HintsOfTheControls) {
  TFormGrafExlOptions* d = Open();
  const auto tipOver = [](QWidget* control) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(control, &help);
    return Text(QToolTip::text());
  };
  d->cmbDgrType->setCurrentIndex(0);
  EXPECT_EQ(Text(d->cmbDgrType->toolTip()), "области");
  EXPECT_EQ(tipOver(d->cmbDgrType), "");

  d->cmbDgrFormat->setFixedWidth(400);
  d->cmbDgrFormat->setCurrentIndex(1);
  EXPECT_EQ(tipOver(d->cmbDgrFormat), "");
  d->cmbDgrFormat->setFixedWidth(60);
  d->cmbDgrFormat->setCurrentIndex(0);
  const std::string format = Text(d->cmbDgrFormat->currentText());
  ASSERT_GT(format.size(), 10u);
  EXPECT_EQ(Text(d->toolTip()), format);
  EXPECT_EQ(tipOver(d->cmbDgrFormat), format);

  EXPECT_EQ(tipOver(d->shCol), "$C0C0C0");
  QToolTip::hideText();
  auto* lbCol = d->findChild<QLabel*>(QStringLiteral("lbCol"));
  ASSERT_TRUE(lbCol);
  QEvent enter(QEvent::Enter), leave(QEvent::Leave);
  QApplication::sendEvent(lbCol, &enter);
  EXPECT_EQ(Text(d->sbMesg->currentMessage()), "Для выбора фона сделайте Click по цветовому индикатору");
  QApplication::sendEvent(lbCol, &leave);
  EXPECT_EQ(Text(d->sbMesg->currentMessage()), "");
  TStringList russian = InterfaceGlossary;
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/Korvix.gls"));
  InterfaceLang = "EN";
  QApplication::sendEvent(lbCol, &enter);
  EXPECT_EQ(Text(d->sbMesg->currentMessage()), "Click the colour box to choose the background");
  InterfaceLang = "RU";
  InterfaceGlossary = russian;
}

TEST(ChartPreview, PixelsShowTheKindOfChart) {
  const QSize size(220, 150);
  const QColor first = PreviewSeriesColor(0);
  // The plot spans x 12..208 and y 10..138; four categories of 49 pixels each.
  const QRect lowLeft(12, 112, 48, 26), lowRight(150, 112, 58, 26), gap(58, 120, 6, 17), middle(100, 65, 20, 20);
  struct Case {
    TChartKind kind;
    bool lowLeftFilled, lowRightFilled, gapFilled;
  };
  TChartKind bar{ChartShape::Bar}, column{ChartShape::Column}, line{ChartShape::Line}, area{ChartShape::Area};
  const Case cases[] = {
      {column, true, true, false},  // bars stand on the bottom, with gaps between the categories
      {bar, true, false, true},     // bars lie from the left edge, the first series shortest at the bottom
      {line, false, false, false},  // the first series' line runs above the lower band
      {area, true, true, true},     // the first area is drawn last, over the others, from the bottom
  };
  for (const Case& c : cases) {
    const QImage img = DrawChartPreview(&c.kind, size);
    const int shape = static_cast<int>(c.kind.Shape);
    EXPECT_EQ(Count(img, lowLeft, first) > 50, c.lowLeftFilled) << shape;
    EXPECT_EQ(Count(img, lowRight, first) > 50, c.lowRightFilled) << shape;
    EXPECT_EQ(Count(img, gap, Qt::white) < gap.width() * gap.height(), c.gapFilled) << shape;
    EXPECT_GT(Count(img, img.rect(), first), 20) << shape;
  }
  TChartKind pie{ChartShape::Pie}, doughnut{ChartShape::Doughnut};
  EXPECT_GT(Count(DrawChartPreview(&pie, size), middle, Qt::white), 0);
  EXPECT_LT(Count(DrawChartPreview(&pie, size), middle, Qt::white), 40);  // only the slices' edges
  EXPECT_EQ(Count(DrawChartPreview(&doughnut, size), middle, Qt::white), middle.width() * middle.height());
  // The picture of a format without one: a frame crossed out, no series colour.
  const QImage none = DrawChartPreview(nullptr, size);
  EXPECT_EQ(Count(none, none.rect(), first), 0);
  EXPECT_LT(Count(none, QRect(108, 72, 5, 5), Qt::white), 25);  // the cross at the middle
}

}  // namespace
