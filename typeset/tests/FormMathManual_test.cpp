// The manual panel of the formula editor: the sorted list opens each article, the examples are
// drawn one line each, the example number follows the chosen example, a double click hands the
// example over, and a change of the interface language builds the manual again, once.
#include <gtest/gtest.h>

#include <QCollator>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "support/SpecTestFont.h"
#include "typeset/FormMathManual.h"

namespace {

class FormMathManual : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSpecTestFont();
    InterfaceLang = "RU";
    for (const char* name : {"_mathman.txt", "_mathman_in.txt"}) {
      const std::filesystem::path to = std::filesystem::path(ProgramDir()) / name;
      std::filesystem::copy_file(std::filesystem::path(KORVIX_DATA_DIR) / name, to,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  void TearDown() override { InterfaceLang = "RU"; }
};

std::string Text(const QString& s) { return FromQt(s); }

// An article text as the text field shows it: its lines end with LF.
std::string Shown(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Rows of the picture that hold the blue ink of the "Пример" labels, counted as separate bands.
int LabelBands(const QImage& picture) {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < picture.height(); ++y) {
    bool blue = false;
    for (int x = 0; x < std::min(picture.width(), 80) && !blue; ++x) {
      const QColor c = picture.pixelColor(x, y);
      blue = c.blue() > 150 && c.red() < 120 && c.green() < 120;
    }
    if (blue && !inBand) ++bands;
    inBand = blue;
  }
  return bands;
}

}  // namespace

TEST_F(FormMathManual, TheSortedListOpensEachItemsOwnArticle) {
  TMathManualPanel panel;
  ASSERT_EQ(panel.ListBox->count(), 125);
  ASSERT_EQ(panel.Articles.size(), 125u);
  EXPECT_EQ(panel.ManualLanguage, "RU");
  // In the alphabetical order of the interface language, as the list box sorts.
  const QCollator order;
  EXPECT_EQ(order.locale().language(), QLocale::Russian);
  for (int row = 1; row < panel.ListBox->count(); ++row)
    EXPECT_LE(order.compare(panel.ListBox->item(row - 1)->text(), panel.ListBox->item(row)->text()), 0) << row;
  // The first item of the sorted list is shown, and the articles were added in their own order.
  EXPECT_EQ(panel.Articles[0].Title, "Простые выражения");
  EXPECT_NE(Text(panel.ListBox->item(0)->text()), "Простые выражения");
  EXPECT_EQ(Text(panel.Memo->toPlainText()),
            Shown(panel.Articles[static_cast<size_t>(panel.ListBox->item(0)->data(Qt::UserRole).toInt())].Text));
  for (const char* title : {"Функция Sqrt", "Функция Space", "Токен Nabla", "Символ \"$\""}) {
    const QList<QListWidgetItem*> found = panel.ListBox->findItems(ToQt(title), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title;
    panel.ListBox->setCurrentItem(found[0]);
    const TArticle& shown = panel.Articles[static_cast<size_t>(panel.SelectedArticle)];
    EXPECT_EQ(shown.Title, title);
    EXPECT_EQ(Text(panel.Memo->toPlainText()), Shown(shown.Text));
    ASSERT_EQ(panel.cmbExmList->count(), static_cast<int>(shown.Examples.size()));
    EXPECT_EQ(Text(panel.cmbExmList->itemText(0)), shown.Examples[0]);
  }
}

TEST_F(FormMathManual, AnArticleOfSixExamplesDrawsSixLinesAndTheNumberFollowsTheChoice) {
  TMathManualPanel panel;
  const QList<QListWidgetItem*> found = panel.ListBox->findItems(ToQt("Функции"), Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  panel.ListBox->setCurrentItem(found[0]);
  ASSERT_EQ(panel.cmbExmList->count(), 6);
  EXPECT_EQ(LabelBands(panel.Picture), 6);
  if (const char* folder = std::getenv("KORVIX_FORMULA_PICTURES")) {
    panel.resize(760, 560);
    panel.grab().save(QString::fromUtf8(folder) + QStringLiteral("/manual_panel.png"));
  }
  EXPECT_EQ(panel.lbNumer->text(), QStringLiteral("1) "));
  panel.cmbExmList->setCurrentIndex(3);
  EXPECT_EQ(panel.lbNumer->text(), QStringLiteral("4) "));
  // A one-example article draws one line.
  panel.ListBox->setCurrentItem(panel.ListBox->findItems(ToQt("Функция Sqrt"), Qt::MatchExactly)[0]);
  EXPECT_EQ(LabelBands(panel.Picture), 1);
  EXPECT_EQ(panel.lbNumer->text(), QStringLiteral("1) "));
  EXPECT_EQ(panel.Image->pixmap().size(), panel.Picture.size());
}

TEST_F(FormMathManual, ADoubleClickOnTheExampleListHandsTheExampleOver) {
  TMathManualPanel panel;
  panel.ListBox->setCurrentItem(panel.ListBox->findItems(ToQt("Функция Num"), Qt::MatchExactly)[0]);
  panel.cmbExmList->setCurrentIndex(2);
  QSignalSpy chosen(&panel, &TMathManualPanel::ExampleChosen);
  QTest::mouseDClick(panel.cmbExmList, Qt::LeftButton);
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("Num(0.00123456, 4, 4, 3)"));
}

TEST_F(FormMathManual, ALanguageChangeBuildsTheManualOnce) {
  TMathManualPanel panel;
  EXPECT_FALSE(panel.RebuildIfLanguageChanged());
  InterfaceLang = "EN";
  EXPECT_TRUE(panel.RebuildIfLanguageChanged());
  EXPECT_EQ(panel.ManualLanguage, "EN");
  EXPECT_EQ(panel.ListBox->count(), 125);
  EXPECT_EQ(panel.Articles[0].Title, "Simple expressions");
  EXPECT_EQ(panel.ListBox->findItems(ToQt("Function Matrix"), Qt::MatchExactly).size(), 1);
  EXPECT_EQ(panel.cmbExmList->count(),
            static_cast<int>(panel.Articles[static_cast<size_t>(panel.SelectedArticle)].Examples.size()));
  EXPECT_FALSE(panel.RebuildIfLanguageChanged());
  InterfaceLang = "RU";
  EXPECT_TRUE(panel.RebuildIfLanguageChanged());
  EXPECT_EQ(panel.Articles[0].Title, "Простые выражения");
  EXPECT_EQ(panel.ListBox->count(), 125);
}

TEST_F(FormMathManual, AMissingManualFileIsSaidInTheTextField) {
  std::filesystem::remove(std::filesystem::path(ProgramDir()) / "_mathman.txt");
  TMathManualPanel panel;
  EXPECT_EQ(panel.ListBox->count(), 0);
  EXPECT_NE(Text(panel.Memo->toPlainText()).find("_mathman.txt"), std::string::npos);
  EXPECT_EQ(panel.cmbExmList->count(), 0);
  // The English manual is still there for the other language.
  InterfaceLang = "EN";
  EXPECT_TRUE(panel.RebuildIfLanguageChanged());
  EXPECT_EQ(panel.ListBox->count(), 125);
}
