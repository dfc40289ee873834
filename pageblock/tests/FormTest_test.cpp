// The self-test window driven by its buttons, offscreen: the series and single tests over the
// data the build puts into the program folder, a failing test that leaves the window working,
// and the page block's "Тст" that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "foundation/FileIO.h"
#include "foundation/ModalResult.h"
#include "foundation/ProgramFolder.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "pageblock/FormComplexEdit.h"
#include "pageblock/FormTest.h"
#include "pageblock/RunDriver.h"
#include "support/SelfTestData.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Clicks the window's buttons and judges each run by whole lines left in the memo, by the status
// text and, in the language test, by the protocol file on disk. The fixture copies the data and
// shows a window for each test, then destroys the windows afterwards. The windows,
// KeepRussianTexts, InterfaceLang and the run's event interval outlive a single test, so whatever
// a test changes there must be put back for the next one.
class FormTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunEventInterval(std::chrono::milliseconds(0));
    CopySelfTestData();
    window = GetFormTest();
    window->show();
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  void TearDown() override {
    delete FormTest;
    // Null in tests that never open the page block, where delete does nothing.
    delete FormComplexEdit;
    // Objects released with deleteLater go only when this event is delivered; no event loop runs
    // between tests to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetRunEventInterval(std::chrono::milliseconds(50));
  }
  // Matches whole lines, so "ТЕСТ N 3.1" is not counted as "ТЕСТ N 3".
  static long Count(const Lines& lines, const std::string& text) { return std::count(lines.begin(), lines.end(), text); }
  Lines Memo() const { return SplitLines(FromQt(window->mmTest->toPlainText())); }
  TFormTest* window = nullptr;
};

TEST_F(FormTestTest, TheContextSeriesPassesAndKeepsTheTextsRussianWhileShown) {
  EXPECT_TRUE(KeepRussianTexts);
  window->seFrom->setValue(1);
  window->seTo->setValue(12);
  QTest::mouseClick(window->bbCntTest, Qt::LeftButton);
  const Lines memo = Memo();
  EXPECT_EQ(Count(memo, "Тест прошел успешно:"), 8);
  // Eight passes with seven rules of 41 backslashes: a rule stands between reports, not after the
  // last one.
  EXPECT_EQ(Count(memo, std::string(41, '\\')), 7);
  EXPECT_EQ(window->StatusText(), "Тестирование контекстной замены закончено");
  QTest::mouseClick(window->bbCancelTest, Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(KeepRussianTexts);
}

TEST_F(FormTestTest, ATestButtonReportsBothPartsOfTest3) {
  QTest::mouseClick(window->bbContextEdit[3], Qt::LeftButton);
  const Lines memo = Memo();
  EXPECT_EQ(memo.front(), "ОШИБКИ ПРИ ТЕСТИРОВАНИИ");
  EXPECT_EQ(Count(memo, "ТЕСТ N 3.1"), 1);
  EXPECT_EQ(Count(memo, "ТЕСТ N 3.2"), 1);
  EXPECT_EQ(Count(memo, "Тест прошел успешно:"), 2);
  // Both parts share one heading, which front() above has already found on the first line.
  EXPECT_EQ(Count(memo, "ОШИБКИ ПРИ ТЕСТИРОВАНИИ"), 1);
}

TEST_F(FormTestTest, AFailedTestLeavesTheWindowWorking) {
  fs::remove(ProgramFile("_tstcnt5.prt"));
  QTest::mouseClick(window->bbContextEdit[5], Qt::LeftButton);
  EXPECT_EQ(Count(Memo(), "Тест прошел успешно:"), 0);
  EXPECT_EQ(Count(Memo(), "ЭТ: Эталон _tstcnt5.prt: файл не читается"), 1);
  QTest::mouseClick(window->bbScriptEdit[12], Qt::LeftButton);
  EXPECT_EQ(Count(Memo(), "ТЕСТ N 12"), 1);
  EXPECT_EQ(Count(Memo(), "Тест прошел успешно:"), 0);
  QTest::mouseClick(window->bbContextEdit[6], Qt::LeftButton);
  EXPECT_EQ(Count(Memo(), "ТЕСТ N 6"), 1);
  // One pass after two failed runs shows that neither failure blocks the next button.
  EXPECT_EQ(Count(Memo(), "Тест прошел успешно:"), 1);
}

TEST_F(FormTestTest, ThePageBlocksTestButtonOpensTheWindowModally) {
  // SetUp showed the window without modality, and Qt applies a change of modality only to a window
  // that is hidden first.
  window->hide();
  TFormComplexEdit* page = GetFormComplexEdit();
  bool wasModal = false;
  // Queued before the click because the click does not return while the modal loop runs; the timer
  // fires inside that loop and done() ends it.
  QTimer::singleShot(0, [&] {
    wasModal = FormTest && FormTest->isVisible() && FormTest->isModal();
    FormTest->done(mrCancel);
  });
  QTest::mouseClick(page->bbTest, Qt::LeftButton);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(KeepRussianTexts);
}

// Under the English interface the window's report, the work protocol it is saved as and the
// status speak English; the run's own protocol stays Russian, so the test still passes against
// its Russian reference.
TEST_F(FormTestTest, TheReportAndTheStatusSpeakTheInterfaceLanguage) {
  // Loaded before the language is switched: if this fails the test returns at once and
  // InterfaceLang is still untouched.
  ASSERT_TRUE(InterfaceGlossary.LoadFromFile(KORVIX_DATA_DIR "/Korvix.gls"));
  InterfaceLang = "EN";
  // Returns the offending lines rather than a flag, so a failed comparison prints them. The cast
  // matters where char is signed: a byte such as 0xC0 would be negative and never reach the bound.
  const auto russian = [](const Lines& lines) {
    Lines found;
    for (const std::string& line : lines)
      for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0xC0 || c == '\xA8' || c == '\xB8') {
          found.push_back(line);
          // One such byte is enough; going on would list the same line again.
          break;
        }
    return found;
  };
  // Reads the file anew on each call, so the second use sees what the script test wrote.
  const auto protocol = [] {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(ProgramFile("_protoc.txt"), bytes));
    return SplitLines(bytes);
  };
  QTest::mouseClick(window->bbContextEdit[1], Qt::LeftButton);
  EXPECT_EQ(window->StatusText(), "Context replacement testing finished");
  EXPECT_EQ(window->MemoLines(),
            (Lines{"ERRORS FOUND IN TESTING", "/ RF - reference line,", "  TR - test result /:",
                   "===========================", "", "TEST N 1", "", "The test passed:",
                   "no differences from the reference", "", "============================",
                   "End of the test protocol", ""}));
  EXPECT_EQ(protocol(), window->MemoLines());
  // A failing test says why in English too (here the replay, which this program lacks).
  QTest::mouseClick(window->bbScriptEdit[12], Qt::LeftButton);
  EXPECT_EQ(window->StatusText(), "Script testing finished");
  EXPECT_EQ(Count(Memo(), "TR: Running scripts is not available here"), 1);
  EXPECT_EQ(russian(Memo()), Lines{});
  EXPECT_EQ(russian(protocol()), Lines{});
  // The checks after the switch are non-fatal, so this line is reached even when they fail.
  InterfaceLang = "RU";
}

}  // namespace
