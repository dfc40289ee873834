#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "foundation/FileIO.h"
#include "foundation/FormOptions.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormComplexEdit.h"

namespace {

class PageBlockWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    delete FormComplexEdit;
    delete FormOptions;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(PageBlockWindow, SixPagesWithTheirCaptionsAndAnyCombinationHidden) {
  TFormComplexEdit* p = GetFormComplexEdit();
  EXPECT_EQ(GetFormComplexEdit(), p);
  QTabWidget* tabs = p->pcComplexEdit;
  ASSERT_EQ(tabs->count(), 6);
  const char* names[] = {"tsConvCntx", "tsConvSymb", "tsConvCase", "tsListFile", "tsOperFile", "tsNumbSyst"};
  const char* captions[] = {"Замена контекстов", "Замена кодов",      "Замена регистра",
                            "Создание списков",  "Файловые операции", "Перевод"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tabs->widget(i)->objectName().toStdString(), names[i]);
    EXPECT_EQ(FromQt(tabs->tabText(i)), captions[i]);
  }
  p->ShowTabsOf({"tsConvCntx", "tsNumbSyst"});
  EXPECT_FALSE(tabs->isTabVisible(0));
  EXPECT_TRUE(tabs->isTabVisible(1));
  EXPECT_FALSE(tabs->isTabVisible(5));
  EXPECT_EQ(tabs->currentIndex(), 1);
  // Every tab shown again for the next configuration.
  p->ShowTabsOf({});
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(tabs->isTabVisible(i));
  ActivateComplexEditTab(3);
  EXPECT_EQ(tabs->currentIndex(), 3);
}

TEST_F(PageBlockWindow, CreatedWithTheGeneralOptionsRead) {
  WriteFileAtomic(ProgramFile("Korvix.ini"), "[Options]\r\nCBSize=11\r\n");
  HistorySize = 0;
  GetFormComplexEdit();
  EXPECT_EQ(HistorySize, 10);
}

TEST_F(PageBlockWindow, SettingsShownAgainWhileTheyAnswerIgnoreThenFreed) {
  WriteFileAtomic(ProgramFile("Korvix.ini"), "");
  TFormComplexEdit* p = GetFormComplexEdit();
  int shown = 0;
  bool protocolEnabled = false;
  QString status;
  // First showing: a wrong number, so the window answers Ignore and comes back; second: leave.
  std::function<void()> step = [&] {
    TFormOptions* f = FormOptions;
    if (!f || !f->isVisible()) {
      QTimer::singleShot(10, step);
      return;
    }
    ++shown;
    if (shown == 1) {
      protocolEnabled = f->gbOptProt->isEnabled() && f->seProt->isEnabled();
      f->seCombobox->findChild<QLineEdit*>()->setText(QString());
      f->bbInstal_0->click();
      QTimer::singleShot(10, step);
    } else {
      status = f->sbMesg->currentMessage();
      f->bbCancel_0->click();
    }
  };
  QTimer::singleShot(10, step);
  p->bbOptionsClick();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(protocolEnabled);
  EXPECT_EQ(FromQt(status), "Ошибка в числовом параметре");
  EXPECT_EQ(FormOptions, nullptr);
}

}  // namespace
