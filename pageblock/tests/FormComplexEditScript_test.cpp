// The pages of the page-block window as the script recorders read them: every control that a
// parameter line names is there and gives its value, and the lines follow what the user set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "foundation/EditRec.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormComplexEditScript.h"

namespace {

using Lines = std::vector<std::string>;

class PageScriptParams : public ::testing::Test {
 protected:
  void TearDown() override {
    delete FormComplexEdit;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FreeEditRec();
  }
};

TEST_F(PageScriptParams, EveryNamedControlOfTheFivePagesGivesItsValue) {
  TScriptPageParams p;
  EXPECT_FALSE(ReadPageScriptParams(0, p));  // no window yet
  GetFormComplexEdit();
  for (int page = 0; page <= 4; ++page) {
    ASSERT_TRUE(ReadPageScriptParams(page, p));
    EXPECT_EQ(p.Page, page);
    for (const TScriptParamDef& d : ScriptPageParamTable(page)) {
      if (!*d.Control || d.Kind == ScriptParamKind::SummaryName || d.Kind == ScriptParamKind::OutputName) continue;
      EXPECT_TRUE(p.Controls.Values.count(d.Control)) << page << " " << d.Control;
    }
  }
  EXPECT_TRUE(p.Controls.Values.count("cmbWorkType_4"));
  EXPECT_FALSE(ReadPageScriptParams(5, p));
}

TEST_F(PageScriptParams, TheLinesFollowWhatTheUserSet) {
  TFormComplexEdit* f = GetFormComplexEdit();
  f->cbDiap_0->setChecked(true);
  f->edDiap1_0->setText(QStringLiteral(" 7"));
  f->edDiap2_0->setText(QStringLiteral("9 "));
  f->edInpdir_0->setText(ToQt("/дом/тексты/"));
  f->cbSharfile_0->setChecked(true);
  CreateEditRec();
  EDR->SummaryShortName = "_sharf.txt";
  EDR->OutputShortName = "";
  TScriptPageParams p;
  ASSERT_TRUE(ReadPageScriptParams(0, p));
  const Lines lines = ScriptPageParamLines(p, nullptr);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("/3/входной каталог: /дом/тексты/"));
  EXPECT_TRUE(has("/11/сводный файл строк редакции (признак): 1"));
  EXPECT_TRUE(has("/16/выходной сводный файл: _sharf.txt"));
  EXPECT_TRUE(has("/18/в диапазоне строк (признак): 1"));
  EXPECT_TRUE(has("/19/диапазон строк: 7..9"));
  EXPECT_FALSE(has("/17/выходной файл записи: "));

  f->cmbWorkType_4->setCurrentIndex(2);
  f->cbReclBin_4->setChecked(true);
  ASSERT_TRUE(ReadPageScriptParams(4, p));
  const Lines files = ScriptPageParamLines(p, nullptr);
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files[0], "/1/тип операции (индекс): 2");
  EXPECT_EQ(files[11], "/12/использовать корзину (признак): 1");
}

}  // namespace
