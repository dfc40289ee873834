// The settings window of the debug trace: its fields come from and go to [ProtDebug], "Установить"
// and "Снять" switch the trace, and it opens on a double click on the debug protocol kind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "context/DebugTrace.h"
#include "foundation/IniFile.h"
#include "foundation/ModalResult.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormProtdebug.h"
#include "support/PageBlockTesting.h"

namespace {

class ProtDebugTest : public PageBlockTest {
 protected:
  void TearDown() override {
    delete FormProtdebug;
    DebugTraceOn = false;
    PageBlockTest::TearDown();
  }
};

TEST_F(ProtDebugTest, SetWritesTheFieldsAndSwitchesTheTraceOnAndRemoveKeepsTheLists) {
  {
    TIniFile ini(IniPath());
    ini.WriteString("ProtDebug", "NumTC", "1-3");
    ini.WriteString("ProtDebug", "NumLF", "5");
    ASSERT_TRUE(ini.UpdateFile());
  }
  BreakpointsOn = false;
  TFormProtdebug* w = GetFormProtdebug();
  w->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
  EXPECT_EQ(FromQt(w->edNumTC->text()), "1-3");
  EXPECT_EQ(FromQt(w->edNumLF->text()), "5");
  EXPECT_TRUE(w->edNumTC->hasFocus());  // the first field that is not empty
  EXPECT_FALSE(w->edNumDP->toolTip().isEmpty());  // breakpoints off: the field says so

  w->edNumDP->setFocus();
  QTest::keyClicks(w->edNumDP, QStringLiteral("2;4"));
  w->edNumBL->setText(QStringLiteral("1 - -1"));
  QTest::mouseClick(w->bbRunOptions, Qt::LeftButton);
  EXPECT_TRUE(DebugTraceOn);
  EXPECT_TRUE(BreakpointsOn);
  EXPECT_EQ(TraceRows.Text(), "1\r\n2\r\n3\r\n");
  EXPECT_EQ(TraceBreakRows.Text(), "2\r\n4\r\n");
  EXPECT_EQ(TraceBreakText, "2;4");
  EXPECT_EQ(TraceFileLines.Text(), "5\r\n");
  EXPECT_EQ(TraceBlockLinesText, "1 - -1");
  EXPECT_TRUE(w->edNumDP->toolTip().isEmpty());
  {
    TIniFile ini(IniPath());
    EXPECT_EQ(ini.ReadString("ProtDebug", "NumDP", ""), "2;4");
    EXPECT_EQ(ini.ReadString("ProtDebug", "NumBL", ""), "1 - -1");
  }

  QTest::mouseClick(w->bbDelOptions, Qt::LeftButton);
  EXPECT_FALSE(DebugTraceOn);
  EXPECT_EQ(TraceBreakRows.Text(), "2\r\n4\r\n");  // "Снять" keeps the lists
  QTest::mouseClick(w->bbClear, Qt::LeftButton);
  for (QLineEdit* e : {w->edNumTC, w->edNumDP, w->edNumPA, w->edNumSV, w->edNumSL, w->edNumBL, w->edNumLF})
    EXPECT_TRUE(e->text().isEmpty());
}

TEST_F(ProtDebugTest, ADoubleClickOnTheDebugProtocolKindOpensTheWindow) {
  TFormComplexEdit* page = Shown();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    opened = FormProtdebug && FormProtdebug->isVisible();
    if (FormProtdebug) QTest::mouseClick(FormProtdebug->bbCancelOptions, Qt::LeftButton);
  });
  Choose(page->cmbViewProt_0, 5);
  QTest::mouseDClick(page->cmbViewProt_0, Qt::LeftButton);
  EXPECT_TRUE(opened);
  // On any other kind the double click opens nothing.
  delete FormProtdebug;
  Choose(page->cmbViewProt_0, 0);
  QTest::mouseDClick(page->cmbViewProt_0, Qt::LeftButton);
  EXPECT_EQ(FormProtdebug, nullptr);
}

}  // namespace
